"""Windows of 24 rows, the stock size of most terminal emulators: the game
plays there, with the view following the player onto the last row; smaller
windows get a notice that Ctrl+C leaves; and after the game the shell's
prompt starts under the kept final screen."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from play_test import command, start_game  # noqa: E402
from tmux_harness import TmuxGame, assert_terminal_handed_back, run  # noqa: E402

MAP_ROW_2 = "*" * 49 + "#" * 10


def leave(game):
    game.line("e")
    game.wait_text("ты уверен(y/n)? ")
    game.line("y")
    status, stty = game.wait_exit()
    assert status == 0, status
    assert_terminal_handed_back(game, stty)


def test_plays_in_80_by_24_and_shows_the_player_on_row_25(binary):
    with TmuxGame(binary, height=24) as game:
        start_game(game)  # rows 1 to 24 while row 25 is blank
        assert game.row(2).startswith(MAP_ROW_2), game.row(2)
        assert game.cursor()[:2] == (23, 10), game.cursor()
        moves = 0
        for line in ["w", "d", "d", "d"] + ["s"] * 21:  # out of the house and down to row 25
            game.line(line)
            moves += 1
        game.wait_text("Сделано ходов %d " % moves)
        # Rows 2 to 25: the player on the window's last row, the prompt and
        # the cursor one row higher than the grid has them.
        rows = game.text()
        assert rows[23][8] == "@", "\n".join(rows)
        assert rows[0].startswith("&&######"), rows[0]
        assert game.row(22).startswith("команда? "), game.row(22)
        assert game.cursor()[:2] == (22, 10), game.cursor()
        leave(game)
        # The player stood on the window's last row: the window scrolled by
        # one line and the prompt starts under the final screen.
        assert game.cursor()[:2] == (24, 1), game.cursor()
        rows = game.text()
        assert rows[0].startswith("&&#    \\&&&") and rows[22][8] == "@", "\n".join(rows)


def test_the_prompt_starts_under_the_last_screen(binary):
    with TmuxGame(binary) as game:
        start_game(game)
        leave(game)
        rows = game.text()
        last = max(i for i, r in enumerate(rows) if r.strip()) + 1
        assert last < 25, "\n".join(rows)
        assert game.cursor()[:2] == (last + 1, 1), (game.cursor(), last)
        assert rows[1].startswith(MAP_ROW_2), "\n".join(rows)


def test_a_smaller_window_tells_the_size_and_ctrl_c_leaves(binary):
    with TmuxGame(binary, height=23) as game:
        game.wait_text("Нужно окно 80×24, сейчас 80×23.")
        game.wait_text("Ctrl+C завершает игру.")
        game.literal("ey")  # dropped: the game cannot be seen
        game.keys("C-c")
        status, stty = game.wait_exit()
        assert status == 0, status
        assert_terminal_handed_back(game, stty)


if __name__ == "__main__":
    run([test_plays_in_80_by_24_and_shows_the_player_on_row_25,
         test_the_prompt_starts_under_the_last_screen,
         test_a_smaller_window_tells_the_size_and_ctrl_c_leaves])
