"""--record FILE: a game kept as an asciicast v2 recording replays, in
Debian's asciinema, to the screen the player was left with.

usage: recording_test.py GAME_BINARY
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from play_test import command, start_game  # noqa: E402
from tmux_harness import TmuxGame, pc_colour  # noqa: E402

SKIP = 77


def looks(game):
    """Each row as it looks: the characters, and the colour of every one
    that is not blank."""
    rows = []
    for row in range(1, 26):
        rows.append([(c.ch, pc_colour(c.fg, c.bold) if c.ch != " " else None) for c in game.cells(row)])
    for cells in rows:  # trailing blanks are as good as none
        while cells and cells[-1][0] == " ":
            cells.pop()
    return rows


def read_cast(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    assert lines[-1] == "", "the recording ends with a whole line"
    header = json.loads(lines[0])
    events = [json.loads(line) for line in lines[1:-1]]
    return header, events


def test_a_recording_replays_to_the_final_screen(binary):
    folder = tempfile.mkdtemp(prefix="leso-record-")
    try:
        path = os.path.join(folder, "game.cast")
        with TmuxGame(binary, args=["--record", path]) as game:
            start_game(game, name="Ёжик")
            for line, moves in (("w", 1), ("d", 2), ("x", 3), ("a", 4)):
                command(game, line, moves)
            game.line("e")
            game.wait_text("ты уверен(y/n)?")
            game.line("y")
            status, _ = game.wait_exit()
            assert status == 0
            played = looks(game)
        header, events = read_cast(path)
        assert header["version"] == 2 and (header["width"], header["height"]) == (80, 25), header
        assert {e[1] for e in events} <= {"o", "m"}, {e[1] for e in events}
        times = [e[0] for e in events]
        assert times == sorted(times) and times[-1] > 0, "events in the order and time they were shown"
        markers = [e[2] for e in events if e[1] == "m"]
        assert markers[0] == "name Ёжик" and markers[-1] == "moves 5", markers
        # The replay, in a terminal of the recording's size.
        with TmuxGame(shutil.which("asciinema"), args=["cat", path]) as replay:
            status, _ = replay.wait_exit()
            assert status == 0, "asciinema cat ended with %d" % status
            replayed = looks(replay)
        for row, (want, got) in enumerate(zip(played, replayed), 1):
            assert want == got, "row %d:\n played   %r\n replayed %r" % (row, want, got)
        # A recording is never written over.
        refused = subprocess.run([binary, "--record", path], capture_output=True, text=True,
                                 stdin=subprocess.DEVNULL)
        assert refused.returncode != 0
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    if not shutil.which("asciinema") or not shutil.which("tmux"):
        print("SKIP: no asciinema or tmux (tools/setup.sh installs them)")
        sys.exit(SKIP)
    binary = os.path.abspath(sys.argv[1])
    try:
        test_a_recording_replays_to_the_final_screen(binary)
        print("PASS test_a_recording_replays_to_the_final_screen")
    except Exception as e:
        print("FAIL test_a_recording_replays_to_the_final_screen: %s" % e)
        sys.exit(1)


if __name__ == "__main__":
    main()
