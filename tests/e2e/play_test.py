"""A player's session in a real terminal: title, name, menu, walking, the
backpack, the exit question, and the terminal handed back in good order."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_harness import TmuxGame, assert_terminal_handed_back, pc_colour, run  # noqa: E402

GREEN, BROWN, YELLOW, LIGHT_RED = 2, 6, 14, 12


def start_game(game, name="Иван"):
    game.wait_text("ЛЕСОГОРЬЕВКА", row=7)
    game.line("")
    game.wait_text("Введите ваше имя", row=6)
    game.line(name)
    game.wait_text("[n]начать игру", row=6)
    game.line("n")
    game.wait_text("Сделано ходов", row=23)


def command(game, line, moves_after):
    game.line(line)
    game.wait_text("Сделано ходов %d " % moves_after, row=23)


def test_title_name_and_turn_loop(binary):
    with TmuxGame(binary) as game:
        game.wait_text("Текстовая ролевая игра", row=5)
        assert game.row(1).startswith("- - - -"), game.row(1)
        assert pc_colour(game.cell(7, 33).fg) == 11, "title in light cyan"
        start_game(game)
        # The village: the field in brown, the player green in the start house.
        assert game.row(2).startswith("*" * 49 + "#" * 10), game.row(2)
        assert game.row(4).startswith("&&#    \\&&&"), game.row(4)
        assert pc_colour(game.cell(10, 10).fg) == BROWN
        at = game.cell(5, 6)
        assert at.ch == "@" and pc_colour(at.fg, at.bold) == GREEN, (at.ch, at.fg)
        assert pc_colour(game.cell(10, 10).bg) in (0, None) and game.cell(10, 10).bg is not None, \
            "background painted black, not left to the terminal's theme"
        # The prompt, with the cursor after "? " while a line is read.
        assert game.row(23).startswith("команда? "), game.row(23)
        assert game.cursor()[:2] == (23, 10), game.cursor()
        # Cyrillic and editing keys: a word typed, edited and erased with Esc
        # is no command; it costs a move and redraws the map.
        game.literal("приветw")
        game.keys("Home", "Right", "C-e")
        game.wait_text("команда? п ", row=23)
        game.keys("Escape")
        game.literal("зз")
        game.keys("BSpace", "BSpace", "Enter")
        game.wait_text("Сделано ходов 1 ", row=23)
        # Leave the house through its door: w, d, d (onto the door), d.
        command(game, "w", 2)
        command(game, "d", 3)
        game.line("d")  # onto the door: the map is not drawn, two "@" stand
        game.wait_for(lambda: game.row(4)[6:8] == "@@", "two @ after the door entry")
        command(game, "d", 5)
        assert game.row(4)[8] == "@" and game.row(4)[7] == "\\", game.row(4)
        # The exit question, answered with a capital Y: play goes on.
        game.line("e")
        game.wait_text("ты уверен(y/n)? ", row=23)
        command(game, "Y", 6)
        game.line("e")
        game.wait_text("ты уверен(y/n)? ", row=23)
        game.line("y")
        status, stty = game.wait_exit()
        assert status == 0, status
        assert_terminal_handed_back(game, stty)
        # The last screen stays: the village is still there after the stop.
        assert game.row(2).startswith("*" * 49 + "#" * 10), game.text()


def test_walk_to_the_porridge_and_open_the_backpack(binary):
    with TmuxGame(binary) as game:
        start_game(game, "Маша")
        moves = 0
        for line in ["w", "d", "d", "d"] + ["s"] * 14 + ["d"] * 61:
            game.line(line)
            moves += 1
        game.wait_text("Взял тарелку манной каши", row=1)
        assert game.cell(18, 70).ch == "@"
        game.line("i")
        game.wait_text("У тебя есть тарелка манной каши", row=5)
        assert game.row(23).startswith("Ты хочешь её съесть(y/n)?? "), game.row(23)
        game.line("y")
        game.wait_text("Для выхода нажми ENTER", row=23)
        game.line("")
        game.wait_text("Сделано ходов %d " % (moves + 1), row=23)
        command(game, "a", moves + 2)  # step off the plate's cell to see it
        cell = game.cell(18, 70)
        assert cell.ch == "*" and pc_colour(cell.fg) == BROWN, "the plate is gone from the map"
        game.line("e")
        game.wait_text("ты уверен(y/n)? ", row=23)
        game.line("y")
        status, stty = game.wait_exit()
        assert status == 0
        assert_terminal_handed_back(game, stty)


def test_c_locale_still_shows_cyrillic(binary):
    with TmuxGame(binary, env={"LANG": None, "LC_ALL": None, "LC_CTYPE": None}) as game:
        game.wait_text("Текстовая ролевая игра", row=5)
        game.line("")
        game.wait_text("Введите ваше имя", row=6)
        game.line("Фёдор")
        game.wait_text("[n]начать игру", row=6)
        game.line("h")
        game.wait_text("именем Фёдор", row=5)


def test_eight_colour_terminal_shows_bright_as_bold(binary):
    with TmuxGame(binary, term="screen") as game:
        game.wait_text("Текстовая ролевая игра", row=5)
        cell = game.cell(5, 27)
        assert pc_colour(cell.fg, cell.bold) == YELLOW, (cell.fg, cell.bold)


if __name__ == "__main__":
    run([test_title_name_and_turn_loop, test_walk_to_the_porridge_and_open_the_backpack,
         test_c_locale_still_shows_cyrillic, test_eight_colour_terminal_shows_bright_as_bold])
