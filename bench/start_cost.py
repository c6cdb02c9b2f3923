#!/usr/bin/env python3
"""What the start costs: from exec to the title drawn, the game beside an
ncurses program that draws the same title (bench/title_anchor.cpp).

    python3 bench/start_cost.py BUILD [runs]

- instructions: each program once under callgrind in a pseudo-terminal
  (xterm-256color), from exec until the title's "ENTER" prompt has been read
  from the terminal, then a SIGTERM and the hand-back of the terminal (both
  programs hand it back, so both counts include it);
- time: spawn to the title's "ENTER" read from the terminal, the two
  programs in turn, median of `runs` (20 by default) each, and the game's
  median over the anchor's.
The game runs with --mute, so that the sound device plays no part.
"""

import os
import pty
import re
import select
import signal
import statistics
import sys
import tempfile
import time


def environment():
    env = {k: v for k, v in os.environ.items() if not k.startswith('SSH_') and not k.startswith('SDL_')}
    env.update({'TERM': 'xterm-256color', 'LANG': 'C.UTF-8'})
    return env


def until_title(command):
    """Spawns the command in a pty of 80x25; returns its pid, the pty, and the
    seconds from the fork to the title's prompt read."""
    start = time.monotonic()
    pid, fd = pty.fork()
    if pid == 0:
        import fcntl
        import struct
        import termios
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack('HHHH', 25, 80, 0, 0))
        os.execve(command[0], command, environment())
    seen = b''
    deadline = time.monotonic() + 120
    while b'ENTER' not in seen:
        if time.monotonic() > deadline:
            sys.exit('start_cost: no title from %s' % command[0])
        if select.select([fd], [], [], 1)[0]:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                chunk = b''
            if not chunk:
                sys.exit('start_cost: %s ended before its title' % command[0])
            seen += chunk
    return pid, fd, time.monotonic() - start


def end(pid, fd):
    os.kill(pid, signal.SIGTERM)
    while True:
        try:
            if not os.read(fd, 65536):
                break
        except OSError:
            break
    os.waitpid(pid, 0)
    os.close(fd)


def instructions(command):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, 'callgrind.out')
        pid, fd, _ = until_title(['/usr/bin/valgrind', '--tool=callgrind', '-q', '--callgrind-out-file=' + out] +
                                 command)
        end(pid, fd)
        with open(out) as f:
            match = re.search(r'^(?:summary|totals): (\d+)', f.read(), re.M)
        return int(match.group(1))


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    build = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) == 3 else 20
    programs = {
        'game': [os.path.abspath(os.path.join(build, 'lesogoryevka')), '--mute'],
        'ncurses anchor': [os.path.abspath(os.path.join(build, 'bench', 'title_anchor'))],
    }
    print('exec to the title (xterm-256color), instructions under callgrind, the hand-back included:')
    for name, command in programs.items():
        print('  %-15s %.2f M' % (name, instructions(command) / 1e6))
    times = {name: [] for name in programs}
    for _ in range(runs):
        for name, command in programs.items():
            pid, fd, seconds = until_title(command)
            times[name].append(seconds)
            end(pid, fd)
    print('spawn to the title, median of %d runs each, in turn:' % runs)
    for name in programs:
        print('  %-15s %.2f ms' % (name, statistics.median(times[name]) * 1e3))
    print('  the game over the anchor: %.2fx' %
          (statistics.median(times['game']) / statistics.median(times['ncurses anchor'])))


if __name__ == '__main__':
    main()
