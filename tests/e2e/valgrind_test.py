"""The program from start to exit under valgrind, in a pty of its own: the
start takes over its signals although valgrind keeps one for itself, and
the run ends with no memory error."""

import fcntl
import os
import pty
import select
import shutil
import signal
import struct
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_harness import run  # noqa: E402


def read_until(fd, needle, seen, timeout=120.0):
    """Reads the pty until `needle` has appeared; returns all bytes so far."""
    deadline = time.time() + timeout
    while needle not in seen:
        left = deadline - time.time()
        if left <= 0:
            raise AssertionError("timed out waiting for %r; got %r" % (needle, seen[-400:]))
        ready, _, _ = select.select([fd], [], [], left)
        if not ready:
            continue
        try:
            chunk = os.read(fd, 65536)
        except OSError:  # the pty closed: the program is gone
            chunk = b""
        if not chunk:
            raise AssertionError("output ended before %r; got %r" % (needle, seen[-400:]))
        seen += chunk
    return seen


def test_start_and_exit_under_valgrind(binary):
    valgrind = shutil.which("valgrind")
    assert valgrind, "valgrind is not installed"
    log = os.path.join(tempfile.mkdtemp(prefix="leso-valgrind-"), "log")
    pid, fd = pty.fork()
    if pid == 0:
        os.environ.update({"TERM": "xterm-256color", "LANG": "C.UTF-8", "SDL_AUDIODRIVER": "dummy"})
        os.execv(valgrind, [valgrind, "--quiet", "--error-exitcode=99", "--log-file=" + log,
                            binary, "--mute"])
    try:
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        seen = read_until(fd, "Текстовая ролевая игра".encode(), b"")
        os.write(fd, b"\x03")  # Ctrl+C: the break, then any key leaves
        seen = read_until(fd, b"Hit any key to return to system", seen)
        os.write(fd, b"q")
        while True:  # read on until the pty closes, so that the exit is never held up
            ready, _, _ = select.select([fd], [], [], 120)
            try:
                if not ready or not os.read(fd, 65536):
                    break
            except OSError:
                break
        _, status = os.waitpid(pid, 0)
        pid = 0
    finally:
        if pid:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
        os.close(fd)
    with open(log) as f:
        report = f.read()
    assert os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0, (status, report)
    assert "не удалось" not in report and "ERROR SUMMARY" not in report, report


if __name__ == "__main__":
    run([test_start_and_exit_under_valgrind])
