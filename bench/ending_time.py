#!/usr/bin/env python3
"""Wall time from the last key of the duel to the program's exit, per ending.

    python3 bench/ending_time.py build/lesogoryevka [runs]

Plays whole games in a pseudo-terminal: walks to the governor and answers
every bout the same way until the duel ends. The governor's draws follow the
time of day, so runs end in victory or in death; the figures of each ending
are reported against the length of its tune (6.124 s and 2.441 s: the tune's
ticks up to the return of its last play).
"""

import os
import pty
import select
import sys
import time

PATH = ["", "Тест", "n", "w", "d", "d", "d"] + ["s"] * 4 + ["d"] * 51 + ["w"] * 4 + ["a"] * 5
TICK = 2048 / 1193180
NOMINAL = {"victory": (49 * 73 - 9) * TICK, "death": (3 * 299 + 525) * TICK}
MARKS = {"victory": "Ты выиграл!".encode(), "death": "Ты полёг смертью храбрых".encode()}


def read_until(fd, predicate, timeout):
    seen = b""
    deadline = time.time() + timeout
    while time.time() < deadline:
        ready = select.select([fd], [], [], 0.02)[0]
        if ready:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                return seen, True
            if not chunk:
                return seen, True
            seen += chunk
            if predicate(seen):
                return seen, False
    return seen, False


def one_game(binary):
    pid, fd = pty.fork()
    if pid == 0:
        os.environ.update({"TERM": "xterm-256color", "LANG": "C.UTF-8"})
        os.execv(binary, [binary])
    out, _ = read_until(fd, lambda s: "ENTER".encode() in s, 5)
    for line in PATH:
        os.write(fd, line.encode() + b"\r")
        time.sleep(0.005)
    out, _ = read_until(fd, lambda s: "бьёте".encode() in s, 10)
    ending = None
    while ending is None:
        os.write(fd, b"g\r")
        time.sleep(0.01)
        os.write(fd, b"t\r")
        last_key = time.time()
        out, gone = read_until(fd, lambda s: any(m in s for m in MARKS.values()) or "бьёте".encode() in s, 5)
        for name, mark in MARKS.items():
            if mark in out:
                ending = name
        if gone:
            break
    # Drain until the program has gone.
    while True:
        done, _ = os.waitpid(pid, os.WNOHANG)
        if done:
            break
        if not gone:
            _, gone = read_until(fd, lambda s: False, 0.005)
        else:
            time.sleep(0.002)
    elapsed = time.time() - last_key
    os.close(fd)
    return ending, elapsed


def main():
    binary = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 6
    results = {"victory": [], "death": []}
    for _ in range(runs):
        ending, elapsed = one_game(binary)
        if ending:
            results[ending].append(elapsed)
    for name, times in results.items():
        if not times:
            print("%-8s no run ended this way" % name)
            continue
        mean = sum(times) / len(times)
        print("%-8s runs %d: last key to exit %.3f s (min %.3f, max %.3f); tune %.3f s; ratio %.3f"
              % (name, len(times), mean, min(times), max(times), NOMINAL[name], mean / NOMINAL[name]))


if __name__ == "__main__":
    main()
