"""Keys typed before the game is up, as over a slow SSH login: the terminal
is still cooked, so each Enter waits in it as a line feed. The game reads
them as they were typed, and they take the player past the title."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_program import PtyProgram  # noqa: E402
from tmux_harness import run  # noqa: E402

ENV = {"TERM": "xterm-256color", "LANG": "C.UTF-8", "PATH": "/usr/bin:/bin"}


def test_early_enters_move_past_the_title(binary):
    cases = [
        # typed before the game is up, then what must follow on the screen
        (b"\r\r", "[n]начать игру"),          # past the title and an empty name
        (b"\r\r", "Введите ваше имя"),
        (b"\rIvan\rn\r", "Сделано ходов"),   # the whole way into the village
    ]
    for typed, expected in cases:
        game = PtyProgram([binary, "--mute"], ENV, typed=typed)
        try:
            game.wait_for(expected.encode())
            assert b"Redo from start" not in game.output, "refused: %r" % game.output[-400:]
        finally:
            game.end()


if __name__ == "__main__":
    run([test_early_enters_move_past_the_title])
