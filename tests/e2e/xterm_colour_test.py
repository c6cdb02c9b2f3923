"""The field's colour as a real xterm shows it, read back from the screen.

Debian's xterm starts with TERM=xterm, an entry of 8 colours, and says what
it is in XTERM_VERSION. With that hint the field must be the PC's brown
(the 256-colour table's #af5f00), not ANSI yellow; without it, ANSI colours
stay. Runs xterm on a private Xvfb display; skipped where either is missing.
"""

import os
import shutil
import struct
import subprocess
import sys
import time
from collections import Counter

SKIP = 77
DEADLINE_S = 120  # a bound for a failure only: the test goes on as soon as the colours show

# What an emulator or multiplexer around the test run says of itself; the
# xterm started here must not inherit it.
OUTER_HINTS = ["COLORTERM", "XTERM_VERSION", "VTE_VERSION", "KONSOLE_VERSION", "MLTERM", "KITTY_WINDOW_ID",
               "ALACRITTY_WINDOW_ID", "ALACRITTY_LOG", "WT_SESSION", "TERM_PROGRAM", "TMUX", "STY"]


def screen_colours(display):
    """The colours of the root window, counted over every fourth pixel."""
    data = subprocess.run(["xwd", "-root", "-silent", "-display", display], check=True, capture_output=True).stdout
    header = struct.unpack(">25I", data[:100])
    header_size, width, height = header[0], header[4], header[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = header[7], header[11], header[12], header[19]
    if bits_per_pixel != 32:
        raise RuntimeError(f"unexpected {bits_per_pixel} bits per pixel")
    start = header_size + ncolors * 12
    fmt = "<I" if byte_order == 0 else ">I"
    counts = Counter()
    for y in range(0, height, 2):
        row = start + y * bytes_per_line
        for x in range(0, width, 2):
            (value,) = struct.unpack_from(fmt, data, row + 4 * x)
            counts[value & 0xFFFFFF] += 1
    return counts


def check_case(display, probe, label, env_args, expected):
    environment = {k: v for k, v in os.environ.items() if k not in OUTER_HINTS}
    xterm = subprocess.Popen(["xterm", "-display", display, "-geometry", "80x25+0+0", "-e", "env", *env_args, probe],
                             env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + DEADLINE_S
        while True:
            counts = screen_colours(display)
            shown = {colour: counts[colour] for colour in expected}
            if all(n > 500 for n in shown.values()):
                print(f"{label}: " + ", ".join(f"#{c:06x} in {n} samples" for c, n in shown.items()))
                return True
            if xterm.poll() is not None or time.monotonic() > deadline:
                top = ", ".join(f"#{c:06x}" for c, _ in counts.most_common(5))
                print(f"FAIL {label}: expected " + ", ".join(f"#{c:06x}" for c in expected) + f"; the screen shows {top}")
                return False
            time.sleep(0.2)
    finally:
        xterm.kill()
        xterm.wait()


def main():
    probe = sys.argv[1]
    missing = [tool for tool in ("Xvfb", "xterm", "xwd") if shutil.which(tool) is None]
    if missing:
        print("skipped: not installed: " + " ".join(missing))
        return SKIP
    # Xvfb writes its display number to the pipe once it takes clients.
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "640x480x24", "-nolisten", "tcp"],
                              pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    try:
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            print("FAIL: Xvfb did not start")
            return 1
        display = ":" + number
        cases = [
            # The PC's brown and yellow through the 256-colour table.
            ("xterm as it starts (XTERM_VERSION set)", [], [0xAF5F00, 0xFFFF5F]),
            # xterm's own ANSI 3 and bold ANSI 3.
            ("xterm without its XTERM_VERSION", ["-u", "XTERM_VERSION"], [0xCDCD00, 0xFFFF00]),
        ]
        ok = all([check_case(display, probe, label, env_args, expected) for label, env_args, expected in cases])
        return 0 if ok else 1
    finally:
        server.kill()
        server.wait()


if __name__ == "__main__":
    sys.exit(main())
