"""Runs the real program in a private tmux server and reads its screen back.

Each test gets its own server socket, an 80x25 window with the status line
off, and a clean-up that kills the server whatever happens.
"""

import os
import re
import shlex
import subprocess
import sys
import tempfile
import time

# The PC text palette, to name the colour that tmux reports for a cell.
PC_PALETTE = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
    (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
    (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF),
]

# ANSI colour n (0-7) as the PC colour it stands for; bright ones are +8.
ANSI_TO_PC = [0, 4, 2, 6, 1, 5, 3, 7]


def xterm_256_rgb(n):
    if n < 16:
        base = ANSI_TO_PC[n % 8] + (8 if n >= 8 else 0)
        return PC_PALETTE[base]
    if n < 232:
        n -= 16
        levels = [0, 95, 135, 175, 215, 255]
        return (levels[n // 36], levels[(n // 6) % 6], levels[n % 6])
    grey = 8 + 10 * (n - 232)
    return (grey, grey, grey)


def nearest_pc(rgb):
    return min(range(16), key=lambda i: sum((a - b) ** 2 for a, b in zip(PC_PALETTE[i], rgb)))


class Cell:
    __slots__ = ("ch", "fg", "bg", "bold", "blink")

    def __init__(self, ch, fg, bg, bold, blink):
        self.ch, self.fg, self.bg, self.bold, self.blink = ch, fg, bg, bold, blink


def parse_styled_line(line):
    """Turns one line of `capture-pane -e` into cells with PC colour numbers.

    fg/bg are None for the terminal's default colour.
    """
    cells = []
    fg = bg = None
    bold = blink = False
    i = 0
    while i < len(line):
        m = re.match(r"\x1b\[([0-9;:]*)m", line[i:])
        if m:
            params = [int(p) if p else 0 for p in re.split("[;:]", m.group(1))] or [0]
            k = 0
            while k < len(params):
                p = params[k]
                if p == 0:
                    fg = bg = None
                    bold = blink = False
                elif p == 1:
                    bold = True
                elif p == 22:
                    bold = False
                elif p == 5:
                    blink = True
                elif p == 25:
                    blink = False
                elif 30 <= p <= 37:
                    fg = ("ansi", p - 30)
                elif 90 <= p <= 97:
                    fg = ("ansi", p - 90 + 8)
                elif 40 <= p <= 47:
                    bg = ("ansi", p - 40)
                elif 100 <= p <= 107:
                    bg = ("ansi", p - 100 + 8)
                elif p == 39:
                    fg = None
                elif p == 49:
                    bg = None
                elif p in (38, 48) and k + 1 < len(params):
                    if params[k + 1] == 5 and k + 2 < len(params):
                        value = ("rgb", xterm_256_rgb(params[k + 2]))
                        k += 2
                    elif params[k + 1] == 2 and k + 4 < len(params):
                        value = ("rgb", tuple(params[k + 2:k + 5]))
                        k += 4
                    else:
                        value = None
                    if p == 38:
                        fg = value
                    else:
                        bg = value
                k += 1
            i += m.end()
            continue
        m = re.match(r"\x1b[^a-zA-Z]*[a-zA-Z]", line[i:])
        if m:
            i += m.end()
            continue
        cells.append(Cell(line[i], fg, bg, bold, blink))
        i += 1
    return cells


def pc_colour(value, bold=False):
    """The PC colour number of a parsed colour, with 8-colour bold as bright."""
    if value is None:
        return None
    kind, v = value
    if kind == "ansi":
        pc = ANSI_TO_PC[v % 8] + (8 if v >= 8 else 0)
        if bold and pc < 8:
            pc += 8
        return pc
    return nearest_pc(v)


class TmuxGame:
    """The program under test in a detached tmux window of 80x25."""

    def __init__(self, binary, env=None, term="tmux-256color", width=80, height=25, args=()):
        self.socket = "leso-e2e-%d-%d" % (os.getpid(), int(time.time() * 1000) % 100000)
        self.workdir = tempfile.mkdtemp(prefix="leso-e2e-")
        self.status_file = os.path.join(self.workdir, "status")
        self.stty_file = os.path.join(self.workdir, "stty")
        environment = {"TERM": term, "LANG": "C.UTF-8", "LC_ALL": "", "SDL_AUDIODRIVER": "dummy"}
        environment.update(env or {})
        exports = " ".join(
            ("%s=%s" % (k, shlex.quote(v))) if v is not None else "" for k, v in environment.items())
        unsets = " ".join("-u %s" % k for k, v in environment.items() if v is None)
        # The wrapper records the exit status and the terminal modes after the
        # program has handed the terminal back, then keeps the pane open.
        script = (
            "env %s %s %s; echo $? > %s; stty -a > %s 2>&1; sleep 600"
            % (unsets, exports, " ".join(shlex.quote(a) for a in [binary, *args]),
               self.status_file, self.stty_file))
        self.tmux("-f", "/dev/null", "new-session", "-d", "-x", str(width), "-y", str(height),
                  "sh", "-c", script)
        self.tmux("set", "-g", "status", "off")
        self.tmux("resize-window", "-x", str(width), "-y", str(height))

    def tmux(self, *args, check=True):
        return subprocess.run(["tmux", "-L", self.socket] + list(args), check=check,
                              capture_output=True, text=True).stdout

    def close(self):
        self.tmux("kill-server", check=False)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # Input
    def keys(self, *keys):
        self.tmux("send-keys", "-t", "0", *keys)

    def literal(self, text):
        self.tmux("send-keys", "-t", "0", "-l", text)

    def line(self, text):
        if text:
            self.literal(text)
        self.keys("Enter")

    # Output
    def text(self):
        return self.tmux("capture-pane", "-p", "-t", "0").split("\n")[:25]

    def row(self, row):
        """The row's text; blanks at its end, which tmux trims, come back as one."""
        rows = self.text()
        return (rows[row - 1] if row - 1 < len(rows) else "") + " "

    def cells(self, row):
        raw = self.tmux("capture-pane", "-p", "-e", "-t", "0", "-S", str(row - 1), "-E", str(row - 1))
        return parse_styled_line(raw.rstrip("\n"))

    def cell(self, row, col):
        cells = self.cells(row)
        return cells[col - 1] if col - 1 < len(cells) else Cell(" ", None, None, False, False)

    def cursor(self):
        x, y, flag = self.tmux("display", "-p", "-t", "0",
                               "#{cursor_x},#{cursor_y},#{cursor_flag}").strip().split(",")
        return int(y) + 1, int(x) + 1, flag == "1"

    def alternate_on(self):
        return self.tmux("display", "-p", "-t", "0", "#{alternate_on}").strip() == "1"

    def pane_pid(self):
        return int(self.tmux("display", "-p", "-t", "0", "#{pane_pid}").strip())

    def log_output(self):
        """From now on the program's raw output is also appended to a file."""
        self.output_file = os.path.join(self.workdir, "output")
        open(self.output_file, "wb").close()
        self.tmux("pipe-pane", "-t", "0", "-o", "cat >> %s" % shlex.quote(self.output_file))

    def output(self):
        with open(self.output_file, "rb") as f:
            return f.read()

    def wait_output(self, needle, start=0, timeout=10.0):
        """Waits for bytes in the logged output; returns where they begin."""
        self.wait_for(lambda: needle in self.output()[start:], "output %r" % needle, timeout)
        return self.output().index(needle, start)

    def wait_for(self, predicate, what, timeout=10.0):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if predicate():
                return
            time.sleep(0.05)
        screen = "\n".join(self.text())
        raise AssertionError("timed out waiting for %s; screen:\n%s" % (what, screen))

    def wait_text(self, needle, row=None, timeout=10.0):
        def found():
            return needle in (self.row(row) if row else "\n".join(r + " " for r in self.text()))
        self.wait_for(found, repr(needle) + (" on row %d" % row if row else ""), timeout)

    def exited(self):
        return os.path.exists(self.stty_file) and os.path.getsize(self.stty_file) > 0

    def wait_exit(self, timeout=15.0):
        self.wait_for(lambda: os.path.exists(self.stty_file) and os.path.getsize(self.stty_file) > 0,
                      "the program to exit", timeout)
        with open(self.status_file) as f:
            status = int(f.read().strip())
        with open(self.stty_file) as f:
            stty = f.read()
        return status, stty


def assert_terminal_handed_back(game, stty):
    """Cooked mode, echo, visible cursor, normal screen."""
    for mode in ("icanon", "echo", "isig", "icrnl", "opost"):
        assert re.search(r"(^|\s)%s(\s|$)" % mode, stty), "mode %s not restored:\n%s" % (mode, stty)
    assert not game.alternate_on(), "still on the alternate screen"
    assert game.cursor()[2], "cursor left hidden"


def run(tests):
    """Runs test functions given the binary path; exits non-zero on a failure."""
    binary = os.path.abspath(sys.argv[1])
    failed = 0
    for test in tests:
        start = time.time()
        try:
            test(binary)
            print("PASS %s (%.1f s)" % (test.__name__, time.time() - start))
        except Exception as e:  # report every failure, then go on
            failed += 1
            print("FAIL %s: %s" % (test.__name__, e))
    sys.exit(1 if failed else 0)
