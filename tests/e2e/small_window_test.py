"""Windows smaller than the game's screen: 80x24, the stock size of most
terminal emulators, a tmux pane of 80x23 under a status line, and 71x20,
kitty's stock window. The game plays there with the player and the line
being typed in view at every step; a window below 71x20 gets a notice that
Ctrl+C leaves; and after the game the shell's prompt starts under the kept
final screen."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from duel_test import DEATH, VICTORY  # noqa: E402
from play_test import GREEN, start_game  # noqa: E402
from tmux_harness import TmuxGame, assert_terminal_handed_back, parse_styled_line, pc_colour, run  # noqa: E402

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
    with TmuxGame(binary, width=70, height=20) as game:
        game.wait_text("Нужно окно 71×20, сейчас 70×20.")
        game.wait_text("Ctrl+C завершает игру.")
        game.literal("ey")  # dropped: the game cannot be seen
        game.keys("C-c")
        status, stty = game.wait_exit()
        assert status == 0, status
        assert_terminal_handed_back(game, stty)


# Out of the start house and east along row 8 to the map's right edge, down
# to its bottom row and back, then to the governor's door and in to him.
WALK = (["w", "d", "d", "d"] + ["s"] * 4 + ["d"] * 71 + ["s"] * 14 + ["w"] * 14 + ["a"] * 20
        + ["w"] * 4 + ["a"] * 5)


def styled_rows(game):
    raw = game.tmux("capture-pane", "-p", "-e", "-t", "0")
    return [parse_styled_line(line) for line in raw.split("\n")]


def player_on_screen(game):
    return any(c.ch == "@" and pc_colour(c.fg, c.bold) == GREEN for row in styled_rows(game) for c in row)


def wait_for_typed(game, prompt, typed):
    """The prompt and the line typed so far on one row, the cursor after it."""
    line = prompt + typed

    def shown():
        rows = game.text()
        row, col, visible = game.cursor()
        return visible and row <= len(rows) and (" " * 80 + rows[row - 1] + " " * 80)[:80 + col - 1].endswith(line)
    game.wait_for(shown, "the typed line %r before the cursor" % line)


def play_to_an_ending(game):
    game.wait_text("ЛЕСОГОРЬЕВКА")
    game.wait_text("ENTER?")
    game.line("")
    game.wait_text("Введите ваше имя")
    game.literal("Иван")
    game.wait_text("Иван")
    game.keys("Enter")
    game.wait_text("[n]начать игру")
    game.line("n")
    wait_for_typed(game, "команда? ", "")
    for moves, key in enumerate(WALK, start=1):
        assert player_on_screen(game), "no player before move %d:\n%s" % (moves, "\n".join(game.text()))
        game.literal(key)
        wait_for_typed(game, "команда? ", key)
        game.keys("Enter")
        if moves < len(WALK):
            wait_for_typed(game, "команда? ", "")  # the move is made, or refused
    game.wait_text("Голова - g")
    for _ in range(80):
        screen = "\n".join(game.text())
        if VICTORY in screen or DEATH in screen:
            break
        game.wait_text("Введите по чему вы бьёте? ")
        game.literal("n")
        wait_for_typed(game, "Введите по чему вы бьёте? ", "n")
        game.keys("Enter")
        game.wait_text("Введите ,что вы защищаете? ")
        game.literal("g")
        wait_for_typed(game, "Введите ,что вы защищаете? ", "g")
        game.keys("Enter")
        # The health row stays in view, unless the bout ended the duel.
        game.wait_for(lambda: any(t in "\n".join(game.text()) for t in ("Здоровье врага", VICTORY, DEATH)),
                      "the bout's end")
    status, stty = game.wait_exit(timeout=20)
    assert status == 0, status
    assert_terminal_handed_back(game, stty)
    # A screen as tall as the window scrolls by one line for the shell's
    # prompt: the ending's first row may be just above the window.
    screen = game.tmux("capture-pane", "-p", "-t", "0", "-S", "-1")
    assert VICTORY in screen or DEATH in screen, screen


def test_plays_to_an_ending_in_a_tmux_pane_under_a_status_line(binary):
    with TmuxGame(binary, height=23) as game:
        play_to_an_ending(game)


def test_plays_to_an_ending_in_kittys_stock_window(binary):
    with TmuxGame(binary, width=71, height=20) as game:
        play_to_an_ending(game)


if __name__ == "__main__":
    run([test_plays_in_80_by_24_and_shows_the_player_on_row_25,
         test_the_prompt_starts_under_the_last_screen,
         test_a_smaller_window_tells_the_size_and_ctrl_c_leaves,
         test_plays_to_an_ending_in_a_tmux_pane_under_a_status_line,
         test_plays_to_an_ending_in_kittys_stock_window])
