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
        # The log of the terminal's output may lag behind its screen: wait
        # for the bell in it rather than count it at once.
        game.wait_for(lambda: game.output().count(BELL) >= 1, "the paste's bell")
        time.sleep(0.3)  # the player pauses: what follows is a burst of its own
        game.literal("кzzz")
        game.wait_for(lambda: game.output().count(BELL) >= 2, "the second burst's bell")
        game.line("")
        game.wait_text("[n]начать игру", row=6)
        # The menu comes after both bursts in the output: the log has them all.
        game.wait_for(lambda: "начать игру".encode() in game.output(), "the menu in the output log")
        # One bell for each burst; without the burst rule the paste alone rings 2,004.
        assert game.output().count(BELL) == 2, "%d bells for two bursts" % game.output().count(BELL)

if __name__ == "__main__":
    run([test_a_paste_past_the_limit_rings_once])
