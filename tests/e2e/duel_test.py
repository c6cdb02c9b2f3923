"""The walk to the governor, the duel, and the ending screen that stays after
the program has stopped."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from play_test import start_game  # noqa: E402
from tmux_harness import TmuxGame, assert_terminal_handed_back, run  # noqa: E402

# From the start cell (5, 6) out of the start house, along row 8 under the
# governor's house, up to its door and in to the governor at (4, 55).
PATH_TO_GOVERNOR = ["w", "d", "d", "d"] + ["s"] * 4 + ["d"] * 51 + ["w"] * 4 + ["a"] * 5

VICTORY = "Ты выиграл!"
DEATH = "Ты полёг смертью храбрых"


def test_duel_to_the_end(binary):
    with TmuxGame(binary) as game:
        start_game(game, "Богатырь")
        for line in PATH_TO_GOVERNOR:
            game.line(line)
        game.wait_text("Голова - g", row=1)
        assert "Туловище - t" in game.row(2) and "Ноги - n" in game.row(3)
        # A wrong letter repeats the attack question alone.
        game.wait_text("Введите по чему вы бьёте? ", row=7)
        game.line("G")
        game.line("g")
        game.wait_text("Введите ,что вы защищаете? ", row=8)
        game.line("t")
        game.wait_text("Здоровье врага", row=23)
        # Keep fighting until one side falls. Guarded blows cost nothing, so
        # the number of bouts is open; the governor's luck decides.
        last_key = time.time()
        for _ in range(80):
            screen = "\n".join(game.text())
            if VICTORY in screen or DEATH in screen:
                break
            game.line("n")
            game.line("g")
            last_key = time.time()
            time.sleep(0.2)
        status, stty = game.wait_exit(timeout=20)
        ended = time.time()
        assert status == 0, status
        assert_terminal_handed_back(game, stty)
        screen = "\n".join(game.text())
        assert VICTORY in game.row(10) or DEATH in game.row(1), screen
        print("  last key to exit: about %.1f s (%s)" % (ended - last_key,
                                                        "victory" if VICTORY in screen else "death"))


if __name__ == "__main__":
    run([test_duel_to_the_end])
