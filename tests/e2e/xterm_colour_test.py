"""The field's colour as a real xterm shows it, read back from the screen.

Debian's xterm starts with TERM=xterm, an entry of 8 colours, and says what
it is in XTERM_VERSION. With that hint the field must be the PC's brown
(the 256-colour table's #af5f00), not ANSI yellow; without it, ANSI colours
stay. Runs xterm on a private Xvfb display; skipped where either is missing.

The X server runs with -noreset: by default it resets when its last client
leaves, and a capture made during that reset finds no display. Each case
waits for the probe to say its frame is written into the window, then reads
that window until xterm has drawn it.
"""

import os
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import time
from collections import Counter

SKIP = 77
DEADLINE_S = 120  # a bound for a failure only: the test goes on as soon as the colours show

# What an emulator or multiplexer around the test run says of itself; the
# xterm started here must not inherit it.
OUTER_HINTS = ["COLORTERM", "XTERM_VERSION", "VTE_VERSION", "KONSOLE_VERSION", "MLTERM", "KITTY_WINDOW_ID",
               "ALACRITTY_WINDOW_ID", "ALACRITTY_LOG", "WT_SESSION", "TERM_PROGRAM", "TMUX", "STY"]


def window_colours(display, window):
    """The colours of the window, counted over every fourth pixel."""
    data = subprocess.run(["xwd", "-id", window, "-silent", "-display", display], check=True,
                          capture_output=True).stdout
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


def wait_drawn(ready, xterm, deadline):
    """The window id the probe reports once its frame is written; None if xterm ends first."""
    message = b""
    while not message.endswith(b"\n"):
        if xterm.poll() is not None or time.monotonic() > deadline:
            return None
        readable, _, _ = select.select([ready], [], [], 1.0)  # wakes to see whether xterm is still there
        if readable:
            message += os.read(ready, 256)
    words = message.split()
    return words[1].decode() if len(words) == 2 and words[0] == b"drawn" else None


def check_case(display, probe, label, env_args, expected):
    environment = {k: v for k, v in os.environ.items() if k not in OUTER_HINTS}
    workdir = tempfile.mkdtemp(prefix="leso-xterm-")
    fifo = os.path.join(workdir, "ready")
    os.mkfifo(fifo)
    # Opened for reading and writing, so the open does not wait for the probe
    # and a read never sees an end of file before it writes.
    ready = os.open(fifo, os.O_RDWR | os.O_NONBLOCK)
    xterm = subprocess.Popen(["xterm", "-display", display, "-geometry", "80x25+0+0", "-e", "env", *env_args, probe,
                              fifo], env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + DEADLINE_S
        window = wait_drawn(ready, xterm, deadline)
        if window is None:
            print(f"FAIL {label}: the probe never reported its frame drawn (xterm exit {xterm.poll()})")
            return False
        while True:
            counts = window_colours(display, window)
            shown = {colour: counts[colour] for colour in expected}
            if all(n > 500 for n in shown.values()):
                print(f"{label}: " + ", ".join(f"#{c:06x} in {n} samples" for c, n in shown.items()))
                return True
            if xterm.poll() is not None or time.monotonic() > deadline:
                top = ", ".join(f"#{c:06x}" for c, _ in counts.most_common(5))
                print(f"FAIL {label}: expected " + ", ".join(f"#{c:06x}" for c in expected) + f"; the window shows {top}")
                return False
            # xterm paints what the pty brought it on its own time; each look is a
            # round trip to the server, the next one a little later.
            time.sleep(0.05)
    finally:
        xterm.kill()
        xterm.wait()
        os.close(ready)
        os.unlink(fifo)
        os.rmdir(workdir)


def main():
    probe = sys.argv[1]
    missing = [tool for tool in ("Xvfb", "xterm", "xwd") if shutil.which(tool) is None]
    if missing:
        print("skipped: not installed: " + " ".join(missing))
        return SKIP
    # Xvfb writes its display number to the pipe once it takes clients.
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "640x480x24", "-nolisten", "tcp",
                               "-noreset"],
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
