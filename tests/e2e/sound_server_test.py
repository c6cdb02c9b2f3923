"""The sound path against a private sound server that goes away: killed in
the middle of a tune, the tune keeps its time in silence and the program
exits when it would have ended; killed and started again between tunes, the
next tune sounds whole. PulseAudio always, PipeWire where it can run here.
And on the
ALSA path, what libasound says comes after the game in one line, in full in
the file LESOGORYEVKA_SOUND_LOG names.

    sound_server_test.py TUNE_PROBE GAME

TUNE_PROBE plays the ending tunes as the game does (tests/sound/tune_probe.cpp).
Exits 77 when no server can be started here."""

import os
import select
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_program import PtyProgram  # noqa: E402
from sound_servers import SoundServers, missing_tools  # noqa: E402
from tune_samples import spans_of, tone_lengths, tune_seconds  # noqa: E402

GUARD = 30.0  # stops a hanging test; never a speed check
# Past the tune's end, an exit later than this is a hang, not a slow machine.
HANG = 10.0
DRIVERS = {"pulseaudio": None, "pipewire": "pipewire"}  # PulseAudio is SDL's own choice


class TuneProbe:
    def __init__(self, binary, servers, name):
        env = {k: v for k, v in servers.env.items() if not k.startswith(("SDL_", "SSH_"))}
        if DRIVERS[name]:
            env["SDL_AUDIODRIVER"] = DRIVERS[name]
        self.process = subprocess.Popen([binary], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True, bufsize=1)
        ready = self.line("ready")
        assert ready.split()[1] == name, "the probe opened %r, not %s" % (ready, name)

    def line(self, word):
        deadline = time.monotonic() + GUARD + HANG
        while True:
            ready, _, _ = select.select([self.process.stdout], [], [], max(deadline - time.monotonic(), 0))
            assert ready, "no %r line from the probe" % word
            text = self.process.stdout.readline()
            assert text, "the probe ended before its %r line" % word
            if text.startswith(word + " "):
                return text.strip()

    def play(self, tune):
        self.process.stdin.write(tune + "\n")

    def close(self):
        self.process.stdin.close()
        closed = int(self.line("closed").split()[1])
        assert self.process.wait(timeout=GUARD) == 0
        return closed


def sounding(recording):
    """Waits until the recording holds sound (the tune has begun)."""
    deadline = time.monotonic() + GUARD
    while time.monotonic() < deadline:
        data = recording.data
        if any(data[i:i + 4] != b"\0\0\0\0" for i in range(0, len(data) - 3, 4)):
            return
        time.sleep(0.02)
    raise AssertionError("the tune never sounded")


def test_killed_mid_tune(probe_binary, servers, name):
    # The recording keeps the null sink awake, as a real device is.
    recording = servers.recorder(name)
    probe = TuneProbe(probe_binary, servers, name)
    probe.play("victory")
    sounding(recording)
    heard = time.monotonic_ns()
    servers.end(name, signal.SIGKILL)
    killed = time.monotonic_ns()
    recording.stop()
    played = probe.line("played").split()
    start, returned = int(played[2]), int(played[3])
    closed = probe.close()
    seconds = tune_seconds("victory")
    # The tune kept its time from its first sound: not cut short, and no hang.
    lasted = (returned - heard) / 1e9
    assert lasted > seconds - 0.5, "the tune ended early: %.2f s of %.2f" % (lasted, seconds)
    assert (closed - heard) / 1e9 < seconds + HANG, "the program hung after the server died"
    print("  %s killed mid-tune (first sound %.2f s after the first play began, the server gone %.2f s later): "
          "the device was released %+.2f s from the tune's end" % (
              name, (heard - start) / 1e9, (killed - heard) / 1e9, (closed - heard) / 1e9 - seconds))


def test_restarted_between_tunes(probe_binary, servers, name):
    probe = TuneProbe(probe_binary, servers, name)
    servers.end(name, signal.SIGKILL)
    servers.start(name)
    recording = servers.recorder(name)
    probe.play("victory")
    probe.line("played")
    probe.play("driver")
    device = probe.line("driver")
    probe.close()
    spans = spans_of(recording.stop())
    lengths = [s[1] - s[0] for s in spans]
    ideal = tone_lengths("victory")
    assert len(spans) == len(ideal), "%d of %d tones sounded (%s): %s" % (len(spans), len(ideal), device, lengths)
    # The first tone may lose the samples a new stream drops at its start.
    cut = [k for k, (got, want) in enumerate(zip(lengths, ideal)) if abs(got - want) > (200 if k == 0 else 2)]
    assert not cut, "tones cut: %s" % [(k, lengths[k], ideal[k]) for k in cut]
    print("  %s restarted at a prompt: the next tune sounded all its %d tones" % (name, len(spans)))


def test_alsa_messages_after_the_game(game, servers, name):
    # SDL's ALSA driver into the server through ALSA's pulse plugin: libasound
    # lists the cards it cannot find at every open.
    log = os.path.join(servers.runtime, "sound.log")
    env = {k: v for k, v in servers.env.items() if not k.startswith(("SDL_", "SSH_"))}
    env.update(TERM="xterm-256color", LANG="C.UTF-8", SDL_AUDIODRIVER="alsa", LESOGORYEVKA_SOUND_LOG=log)
    program = PtyProgram([game], env)
    try:
        program.wait_for("ENTER".encode())
        os.write(program.master, b"\r")
        program.wait_for("Введите ваше имя".encode())
        os.write(program.master, "Тест\r".encode())
        program.wait_for("[n]начать игру".encode())
        os.write(program.master, b"e\r")
        program.wait_until(lambda: program.output.count(b"lesogoryevka:") and program.output.endswith(b"\n"),
                           "the line after the game")
        _, status = os.waitpid(program.pid, 0)
        program.pid = None
    finally:
        if program.pid is not None:
            program.end()
    assert os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0, status
    after = program.output[program.output.index(b"lesogoryevka:"):].decode()
    assert after.count("\n") == 1 and "звук (alsa): ALSA:" in after, repr(after)
    with open(log) as f:
        full = f.read()
    assert full.count("\n") > 1 and "cannot find card" in full, full[:400]
    print("  %s via ALSA: after the game %r; %d lines in the log" % (name, after.strip(), full.count("\n")))


def main():
    probe_binary, game = (os.path.abspath(a) for a in sys.argv[1:3])
    names = [name for name in ("pulseaudio", "pipewire") if not missing_tools(name)]
    if "pulseaudio" not in names:
        print("SKIP: PulseAudio is not installed here (tools/setup.sh installs it)")
        sys.exit(77)
    failed = 0
    cases = [(name, test_killed_mid_tune, probe_binary) for name in names]
    cases += [(name, test_restarted_between_tunes, probe_binary) for name in names]
    cases += [("pulseaudio", test_alsa_messages_after_the_game, game)]
    for name, test, binary in cases:
        with tempfile.TemporaryDirectory(prefix="leso-sound-") as runtime:
            servers = SoundServers(runtime)
            began = time.time()
            try:
                servers.start(name)
                test(binary, servers, name)
                print("PASS %s %s (%.1f s)" % (test.__name__, name, time.time() - began))
            except Exception as e:  # report every failure, then go on
                failed += 1
                print("FAIL %s %s: %s" % (test.__name__, name, e))
            finally:
                servers.end(None)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
