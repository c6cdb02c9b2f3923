"""A paste past the line's limit rings the bell once, not once per byte;
the next burst of refused keys rings it again."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_harness import TmuxGame, run  # noqa: E402

BELL = b"\x07"
LIMIT = 255  # the longest line a read takes


def test_a_paste_past_the_limit_rings_once(binary):
    with TmuxGame(binary) as game:
        game.wait_text("ЛЕСОГОРЬЕВКА", row=7)
        game.line("")
        game.wait_text("Введите ваше имя", row=6)
        game.log_output()
        game.literal("я" * (LIMIT - 1) + "конец" + "x" * 2000)  # 2,004 keys refused
        # Backspace after the paste takes the last letter the limit let in:
        # once it has, every pasted key has been read.
        game.keys("BSpace")
        game.wait_for(lambda: "як" not in "".join(game.text()) and "яяя" in "".join(game.text()),
                      "the paste read to its end")
        first = game.output().count(BELL)
        time.sleep(0.3)  # the player pauses: what follows is a burst of its own
        game.literal("кzzz")
        game.wait_for(lambda: game.output().count(BELL) >= 2, "the second burst's bell")
        game.line("")
        game.wait_text("[n]начать игру", row=6)
        assert first == 1, "%d bells for one paste" % first
        assert game.output().count(BELL) == 2, game.output().count(BELL)


if __name__ == "__main__":
    run([test_a_paste_past_the_limit_rings_once])
