#!/usr/bin/env python3
"""Instructions per step turn, counted by callgrind (repeatable whatever else
the machine is doing).

    python3 bench/step_cost.py BUILD [STEPS]

Runs BUILD/bench/turn_bench --steps 0 and --steps STEPS (100 by default, well before hunger ends the walk)
under callgrind, both on xterm-256color, and prints the difference per step:
the turn from the line read to the terminal brought up to date, the map
redrawn and the presenter's comparison included, with the start-up and the
walk out of the house left out.
"""

import os
import re
import subprocess
import sys
import tempfile


def instructions(command):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, 'callgrind.out')
        subprocess.run(['valgrind', '--tool=callgrind', '--callgrind-out-file=' + out] + command,
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(out) as f:
            text = f.read()
    match = re.search(r'^(?:summary|totals): (\d+)', text, re.M)
    if not match:
        sys.exit('step_cost: no total in the callgrind output')
    return int(match.group(1))


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    bench = os.path.join(sys.argv[1], 'bench', 'turn_bench')
    steps = int(sys.argv[2]) if len(sys.argv) == 3 else 100
    base = instructions([bench, '--steps', '0'])
    walked = instructions([bench, '--steps', str(steps)])
    print('instructions per step turn (xterm-256color, callgrind, %d steps): %.0f' % (steps, (walked - base) / steps))


if __name__ == '__main__':
    main()
