"""The terminal is handed back in good order on every way out: the stops of
the game, Ctrl+C, signals, a vanished terminal; and bad input never breaks
the screen."""

import os
import pty
import random
import select
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_harness import TmuxGame, assert_terminal_handed_back, run  # noqa: E402


def game_pid(game):
    """The program's pid: the child of the wrapper shell of the pane."""
    shell = game.pane_pid()
    deadline = time.time() + 5
    while time.time() < deadline:
        out = subprocess.run(["pgrep", "-P", str(shell)], capture_output=True, text=True).stdout.split()
        for pid in out:
            with open("/proc/%s/comm" % pid) as f:
                if f.read().strip() != "sleep":
                    return int(pid)
        time.sleep(0.05)
    raise AssertionError("program not found")


def test_not_a_terminal(binary):
    result = subprocess.run([binary], stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=10)
    assert result.returncode == 1, result.returncode
    assert result.stdout == "", result.stdout
    assert result.stderr.count("\n") == 1 and result.stderr.strip(), repr(result.stderr)


def test_signals_hand_the_terminal_back(binary):
    # ALRM as from `timeout -s ALRM`, XCPU as from `ulimit -t`, and one that
    # nothing in the program expects.
    for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT, signal.SIGALRM, signal.SIGXCPU, signal.SIGUSR1):
        with TmuxGame(binary) as game:
            game.wait_text("Текстовая ролевая игра", row=5)
            os.kill(game_pid(game), sig)
            status, stty = game.wait_exit()
            assert status == 128 + sig, (sig, status)
            assert_terminal_handed_back(game, stty)


def test_break_with_ctrl_c_and_from_outside(binary):
    for how in ("keys", "signal"):
        with TmuxGame(binary) as game:
            game.wait_text("Текстовая ролевая игра", row=5)
            game.literal("12")
            if how == "keys":
                game.keys("C-c")
            else:
                # The signal overtakes keys still in the pty: it goes once they are shown.
                game.wait_text("12", row=17)
                os.kill(game_pid(game), signal.SIGINT)
            game.wait_text("Hit any key to return to system")
            assert "12*Break*" in game.row(17), game.row(17)
            game.literal("x")
            status, stty = game.wait_exit()
            assert status == 0, status
            assert_terminal_handed_back(game, stty)
            assert "Hit any key to return to system" in "\n".join(game.text())


def break_at_the_name_and_leave(game):
    """At the name prompt, Ctrl+C and a key end the program in good order."""
    game.wait_text("Введите ваше имя", row=6)
    game.keys("C-c")
    game.wait_text("Hit any key to return to system")
    game.literal("q")
    status, stty = game.wait_exit()
    assert status == 0, status
    assert_terminal_handed_back(game, stty)


def test_a_refused_stop_gives_the_terminal_back_to_the_game(binary):
    """The pane's shell leads its session and the game is in its process
    group, which is orphaned (as under `tmux new-session game` or `ssh -t`):
    the system discards the stop, and the game takes the terminal back and
    plays on, Enter and all."""
    with TmuxGame(binary) as game:
        game.wait_text("ЛЕСОГОРЬЕВКА", row=7)
        game.log_output()
        os.kill(game_pid(game), signal.SIGTSTP)
        leave = game.wait_output(b"\x1b[?1049l")
        game.wait_output(b"\x1b[?1049h", leave)
        game.line("")
        break_at_the_name_and_leave(game)


def test_garbage_input_keeps_the_game_sound(binary):
    rng = random.Random(866)
    with TmuxGame(binary) as game:
        game.wait_text("Текстовая ролевая игра", row=5)
        chunks = [
            b"\x1b[999;999;999X", b"\x1b[1;5D\x1b[1;5C\x1b[1;5F", b"\xff\xfe\xc3(\xe2\x82", b"\x1bO",
            b"\x1b[" + b"9" * 300, bytes(range(1, 32)).replace(b"\x03", b"").replace(b"\r", b""),
            bytes(rng.randrange(256) for _ in range(400)).replace(b"\x03", b"").replace(b"\r", b""),
        ]
        for chunk in chunks:
            game.tmux("send-keys", "-t", "0", "-H", *("%02x" % b for b in chunk))
        game.literal("ы" * 3000)  # a paste far beyond the line limit
        time.sleep(0.5)
        game.keys("Escape")
        time.sleep(0.2)
        game.line("")
        break_at_the_name_and_leave(game)


def test_vanished_terminal_ends_the_program(binary):
    pid, master = pty.fork()
    if pid == 0:
        os.environ.update({"TERM": "xterm-256color", "LANG": "C.UTF-8", "SDL_AUDIODRIVER": "dummy"})
        os.execv(binary, [binary])
    # Let it draw its title, then hang up the terminal.
    deadline = time.time() + 5
    seen = b""
    while time.time() < deadline and "Текстовая".encode() not in seen:
        if select.select([master], [], [], 0.1)[0]:
            try:
                seen += os.read(master, 65536)
            except OSError:
                break
    os.close(master)
    started = time.time()
    while time.time() - started < 3:
        done, _ = os.waitpid(pid, os.WNOHANG)
        if done:
            break
        time.sleep(0.02)
    else:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        raise AssertionError("still running 3 s after the terminal hung up")
    print("  ended %.2f s after the hang-up" % (time.time() - started))


def test_small_window_waits_for_the_size(binary):
    with TmuxGame(binary, width=80, height=19) as game:
        game.wait_text("71×20", timeout=5)
        screen = "\n".join(game.text())
        assert "80×19" in screen, screen
        game.tmux("resize-window", "-x", "80", "-y", "20")
        game.wait_text("Текстовая ролевая игра", row=5)


if __name__ == "__main__":
    run([test_not_a_terminal, test_signals_hand_the_terminal_back, test_break_with_ctrl_c_and_from_outside,
         test_a_refused_stop_gives_the_terminal_back_to_the_game,
         test_garbage_input_keeps_the_game_sound, test_vanished_terminal_ends_the_program,
         test_small_window_waits_for_the_size])
