"""A program on an 80x25 pseudo-terminal of its own, its output read as it
comes, for the tests that need a bare terminal rather than tmux."""

import fcntl
import os
import pty
import select
import signal
import struct
import termios
import time

GUARD = 20.0  # stops a hanging test; never a speed check


class PtyProgram:
    """Runs `argv` with `env` on a fresh pty. With `typed`, those bytes are
    typed into the still cooked terminal first, and the program starts only
    once the line discipline holds every one of them (their echo is back)."""

    def __init__(self, argv, env, typed=b"", rows=25, cols=80):
        go_read, go_write = os.pipe()
        self.pid, self.master = pty.fork()
        if self.pid == 0:
            os.close(go_write)
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
            os.read(go_read, 1)
            os.execvpe(argv[0], argv, env)
        os.close(go_read)
        self.output = b""
        if typed:
            os.write(self.master, typed)
            self.wait_until(lambda: self.output.count(b"\r\n") >= typed.count(b"\r"), "the echo")
        os.write(go_write, b"g")
        os.close(go_write)

    def wait_for(self, needle):
        self.wait_until(lambda: needle in self.output, repr(needle))

    def wait_until(self, done, what):
        deadline = time.monotonic() + GUARD
        while not done():
            ready, _, _ = select.select([self.master], [], [], max(deadline - time.monotonic(), 0))
            if not ready:
                raise AssertionError("no %s; output so far: %r" % (what, self.output[-400:]))
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                chunk = b""
            if not chunk:
                raise AssertionError("the program ended before %s: %r" % (what, self.output[-400:]))
            self.output += chunk

    def end(self):
        try:
            os.kill(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        os.waitpid(self.pid, 0)
        os.close(self.master)
