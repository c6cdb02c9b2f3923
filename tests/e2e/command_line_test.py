"""The command line: help and version without a terminal, the refusals, and
--mute, which must keep the sound device closed through a whole tune."""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from duel_test import PATH_TO_GOVERNOR  # noqa: E402
from play_test import start_game  # noqa: E402
from tmux_harness import TmuxGame, run  # noqa: E402


def run_plain(binary, *args, stdout=subprocess.PIPE):
    """Runs the program with no terminal at all: pipes on every stream."""
    return subprocess.run([binary, *args], stdin=subprocess.DEVNULL, stdout=stdout,
                          stderr=subprocess.PIPE, timeout=60)


def test_help_and_version_without_a_terminal(binary):
    version = run_plain(binary, "--version")
    expected = f"lesogoryevka {os.environ['LESO_PROJECT_VERSION']}\n".encode()
    assert (version.returncode, version.stdout, version.stderr) == (0, expected, b""), version
    for option in ("--help", "-h"):
        usage = run_plain(binary, option)
        assert usage.returncode == 0 and usage.stderr == b"", usage
        text = usage.stdout.decode()
        assert text.startswith("Usage: lesogoryevka"), text
        for listed in ("--mute", "--help", "--version"):
            assert listed in text, (listed, text)
    # Playing still needs a terminal, muted or not.
    for args in ([], ["--mute"]):
        result = run_plain(binary, *args)
        assert result.returncode == 1 and result.stdout == b"" and result.stderr, (args, result)


def test_refusals_exit_2_with_one_line(binary):
    cases = [
        (["--bogus"], "unknown option '--bogus'"),
        (["--mute", "stray"], "unexpected argument 'stray'"),
        (["--help", "-q"], "unknown option '-q'"),
        (["line\nbreak"], "unexpected argument 'line\\x0Abreak'"),
    ]
    for args, what in cases:
        result = run_plain(binary, *args)
        err = result.stderr.decode()
        assert result.returncode == 2, (args, result)
        assert result.stdout == b"", (args, result)
        assert err.count("\n") == 1 and err.endswith("\n"), (args, err)
        assert what in err and "see --help" in err, (args, err)


def test_version_to_a_full_disk_fails(binary):
    with open("/dev/full", "wb") as full:
        result = run_plain(binary, "--version", stdout=full)
    assert result.returncode == 1, result
    assert b"standard output" in result.stderr, result


def fight_to_an_ending(game):
    """Walks to the governor and fights until the program ends, waiting for
    each answer to be taken (the cursor moves to the next question)."""
    for line in PATH_TO_GOVERNOR:
        game.line(line)
    game.wait_text("Введите по чему вы бьёте? ", row=7)
    for _ in range(200):
        if game.exited():
            return
        game.line("n")
        game.wait_for(lambda: game.cursor()[0] == 8, "the defence question")
        game.line("g")
        game.wait_for(lambda: game.exited() or game.cursor()[0] == 7, "the next bout or the end", timeout=60)
    raise AssertionError("the duel did not end")


def play_with_disk_audio(binary, args):
    """Plays to an ending tune with SDL's disk driver; True when it wrote its file."""
    workdir = tempfile.mkdtemp(prefix="leso-mute-")
    audio = os.path.join(workdir, "audio.raw")
    env = {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": audio, "SDL_DISKAUDIODELAY": "0",
           "SSH_CONNECTION": None, "SSH_TTY": None, "SSH_CLIENT": None}
    with TmuxGame(binary, env=env, args=args) as game:
        start_game(game, "Тихон")
        fight_to_an_ending(game)
        status, _ = game.wait_exit(timeout=60)
        assert status == 0, status
    opened = os.path.exists(audio)
    if opened:
        os.remove(audio)
    os.rmdir(workdir)
    return opened


def test_mute_opens_no_sound_device(binary):
    # Without --mute the same run writes the tune to the disk driver's file,
    # so its absence under --mute means the device was never opened.
    assert play_with_disk_audio(binary, []), "the sounding run wrote no audio file"
    assert not play_with_disk_audio(binary, ["--mute"]), "--mute opened the sound device"


if __name__ == "__main__":
    run([test_help_and_version_without_a_terminal, test_refusals_exit_2_with_one_line,
         test_version_to_a_full_disk_fails, test_mute_opens_no_sound_device])
