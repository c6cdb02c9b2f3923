"""Keys typed before the game is up, as over a slow SSH login: the terminal
is still cooked, so each Enter waits in it as a line feed. The game reads
them as they were typed, and they take the player past the title."""

import fcntl
import os
import pty
import select
import signal
import struct
import sys
import termios
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_harness import run  # noqa: E402

GUARD = 20.0  # stops a hanging test; never a speed check


class EarlyKeys:
    """The game on a fresh pty, started only once `typed` waits in it."""

    def __init__(self, binary, typed):
        go_read, go_write = os.pipe()
        self.pid, self.master = pty.fork()
        if self.pid == 0:
            os.close(go_write)
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            os.read(go_read, 1)
            env = {"TERM": "xterm-256color", "LANG": "C.UTF-8", "PATH": "/usr/bin:/bin"}
            os.execve(binary, [binary, "--mute"], env)
        os.close(go_read)
        self.output = b""
        os.write(self.master, typed)
        # The echo of every Enter: the line discipline holds every byte.
        self.wait_until(lambda: self.output.count(b"\r\n") >= typed.count(b"\r"), "the echo")
        os.write(go_write, b"g")
        os.close(go_write)

    def wait_for(self, needle):
        self.wait_until(lambda: needle in self.output, repr(needle))

    def wait_until(self, done, what):
        deadline = time.monotonic() + GUARD
        while not done():
            left = deadline - time.monotonic()
            ready, _, _ = select.select([self.master], [], [], max(left, 0))
            if not ready:
                raise AssertionError("no %s; output so far: %r" % (what, self.output[-400:]))
            try:
                chunk = os.read(self.master, 4096)
            except OSError:
                chunk = b""
            if not chunk:
                raise AssertionError("the game ended before %s: %r" % (what, self.output[-400:]))
            self.output += chunk

    def close(self):
        try:
            os.kill(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        os.waitpid(self.pid, 0)
        os.close(self.master)


def test_early_enters_move_past_the_title(binary):
    cases = [
        # typed before the game is up, then what must follow on the screen
        (b"\r\r", "[n]начать игру"),          # past the title and an empty name
        (b"\r\r", "Введите ваше имя"),
        (b"\rIvan\rn\r", "Сделано ходов"),   # the whole way into the village
    ]
    for typed, expected in cases:
        game = EarlyKeys(binary, typed)
        try:
            game.wait_for(expected.encode())
            assert b"Redo from start" not in game.output, "refused: %r" % game.output[-400:]
        finally:
            game.close()


if __name__ == "__main__":
    run([test_early_enters_move_past_the_title])
