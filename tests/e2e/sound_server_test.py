"""The sound path against a private sound server that goes away: killed or
stopped in the middle of a tune, the tune keeps its time in silence and the
program exits when it would have ended; stopped at a prompt, the game still
exits at once and hands the terminal back; killed and started again between
tunes, or started only after the program, the next tune sounds whole.
PulseAudio always, PipeWire where it can run here. And on the ALSA path,
what libasound says comes after the game in one line, in full in the file
LESOGORYEVKA_SOUND_LOG names.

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
from tmux_harness import TmuxGame, assert_terminal_handed_back  # noqa: E402
from tune_samples import RATE, spans_of, tone_lengths, tune_seconds  # noqa: E402

GUARD = 30.0  # stops a hanging test; never a speed check
# Past the tune's end, an exit later than this is a hang, not a slow machine.
HANG = 10.0
# Each sound path: the server it plays into and the SDL driver it asks for
# (None: SDL's own choice, which is PulseAudio where it answers).
PATHS = {"pulseaudio": ("pulseaudio", None), "pipewire": ("pipewire", "pipewire"), "alsa": ("pulseaudio", "alsa")}


class TuneProbe:
    def __init__(self, binary, servers, path, opens=True):
        env = {k: v for k, v in servers.env.items() if not k.startswith(("SDL_", "SSH_"))}
        driver = PATHS[path][1]
        if driver:
            env["SDL_AUDIODRIVER"] = driver
        # The sound servers' client libraries, loaded by SDL at run time, keep
        # blocks of a connection whose server was killed (libpulse and
        # libpipewire both): under the sanitizers the probe is checked for
        # memory errors, not for their leaks.
        env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")
        self.process = subprocess.Popen([binary], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True, bufsize=1)
        ready = self.line("ready")
        expected = path if opens else "none"
        assert ready.split()[1] == expected, "the probe opened %r, not %s" % (ready, expected)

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
        """Ends the input; when the device was released, and when the probe
        had exited."""
        self.process.stdin.close()
        closed = int(self.line("closed").split()[1])
        assert self.process.wait(timeout=GUARD) == 0
        return closed, time.monotonic_ns()


def sounding(recording):
    """Waits until the recording holds sound (the tune has begun); when."""
    deadline = time.monotonic() + GUARD
    while time.monotonic() < deadline:
        data = recording.data
        if any(data[i:i + 4] != b"\0\0\0\0" for i in range(0, len(data) - 3, 4)):
            return time.monotonic_ns()
        time.sleep(0.02)
    raise AssertionError("the tune never sounded")


def gone_mid_tune(probe_binary, servers, path, sig, tune="victory"):
    """Kills (SIGKILL) or stops (SIGSTOP) the server once the tune sounds.
    Returns how long the tune lasted from its first sound to the last play's
    return, and when the device was released and when the probe had exited,
    from the tune's end, in seconds."""
    server = PATHS[path][0]
    # The recording keeps the null sink awake, as a real device is.
    recording = servers.recorder(server)
    probe = TuneProbe(probe_binary, servers, path)
    probe.play(tune)
    heard = sounding(recording)
    if sig == signal.SIGKILL:
        servers.end(server, sig)
        recording.stop()
    else:
        servers.send(server, sig)
    returned = int(probe.line("played").split()[3])
    closed, exited = probe.close()
    if sig != signal.SIGKILL:  # the probe is gone: the server can end now
        servers.end(server, signal.SIGKILL)
        recording.stop()
    end = heard / 1e9 + tune_seconds(tune)
    return (returned - heard) / 1e9, closed / 1e9 - end, exited / 1e9 - end


def restarted_between_tunes(probe_binary, servers, path, tune="victory", late=False):
    """Kills the server at a prompt and starts it again (late: ends it before
    the probe starts, and starts it once the probe has found no device),
    then plays the tune. Returns the tones recorded and those cut inside the
    tune, with what the probe says of its device. The first and the last are
    left to the joins' benchmark: a new stream may drop its first samples,
    and the recorder's end races the device's close."""
    server = PATHS[path][0]
    if late:
        servers.end(server)
    probe = TuneProbe(probe_binary, servers, path, opens=not late)
    if not late:
        servers.end(server, signal.SIGKILL)
    servers.start(server)
    recording = servers.recorder(server)
    probe.play(tune)
    probe.line("played")
    probe.play("driver")
    device = probe.line("driver")
    probe.close()
    spans = spans_of(recording.stop())
    # A stream new to a restarted PipeWire 1.4 (Debian 13) can begin with a
    # few samples apart from the first tone (6 seen); no tone is that short.
    while len(spans) > 1 and spans[0][1] - spans[0][0] < RATE // 1000:
        spans.pop(0)
    lengths = [s[1] - s[0] for s in spans]
    ideal = tone_lengths(tune)
    inside = range(1, len(ideal) - 1)
    cut = [k for k in inside if k < len(lengths) and abs(lengths[k] - ideal[k]) > 2]
    return len(spans), len(ideal), cut, device, lengths


def test_killed_mid_tune(probe_binary, servers, path):
    lasted, released, _ = gone_mid_tune(probe_binary, servers, path, signal.SIGKILL)
    seconds = tune_seconds("victory")
    # The tune kept its time from its first sound: not cut short, and no hang.
    assert lasted > seconds - 0.5, "the tune ended early: %.2f s of %.2f" % (lasted, seconds)
    assert released < HANG, "the program hung after the server died"
    print("  %s killed mid-tune: the device was released %+.2f s from the tune's end" % (path, released))


def test_stopped_mid_tune(probe_binary, servers, path):
    # A stopped server keeps its connections and never answers: SDL's close
    # of the device would wait for it for ever, so the program leaves it.
    lasted, released, exited = gone_mid_tune(probe_binary, servers, path, signal.SIGSTOP)
    seconds = tune_seconds("victory")
    assert lasted > seconds - 0.5, "the tune ended early: %.2f s of %.2f" % (lasted, seconds)
    assert exited < HANG, "the program hung after the server stopped"
    print("  %s stopped mid-tune: released %+.2f s, exited %+.2f s from the tune's end" % (path, released, exited))


def test_restarted_between_tunes(probe_binary, servers, path):
    count, expected, cut, device, lengths = restarted_between_tunes(probe_binary, servers, path)
    assert count == expected, "%d of %d tones sounded (%s): %s" % (count, expected, device, lengths)
    assert not cut, "tones cut (%s): %s" % (device, [(k, lengths[k]) for k in cut])
    print("  %s restarted at a prompt: the next tune sounded all its %d tones" % (path, count))


def test_started_after_the_program(probe_binary, servers, path):
    count, expected, _, device, lengths = restarted_between_tunes(probe_binary, servers, path, late=True)
    assert device.split()[1] == path, "the tune went to %r" % device
    # The process's first open of the device may take longer than a tune
    # waits for it (on a busy machine, the server's client library loading
    # its plugins): the tune then sounds from where it is once the device is
    # up. What sounds is the tune's end, whole.
    ideal = tone_lengths("victory")[-count:] if count else []
    cut = [k for k in range(1, count - 1) if abs(lengths[k] - ideal[k]) > 2]
    assert count > expected // 2, "%d of %d tones sounded (%s): %s" % (count, expected, device, lengths)
    assert not cut, "tones cut (%s): %s" % (device, [(k, lengths[k]) for k in cut])
    print("  %s started after the program: its first tune sounded %d of its %d tones" % (path, count, expected))


def stream_open(servers):
    done = subprocess.run(["pactl", "list", "short", "sink-inputs"], env=servers.env, capture_output=True, text=True)
    return done.returncode == 0 and done.stdout.strip() != ""


def test_stopped_at_a_prompt(game, servers, path):
    # The real game: on PulseAudio its stream stays open at a prompt, and
    # the server is stopped there. The game leaves the device to SDL and
    # exits at once, the terminal handed back and its last screen kept.
    env = {name: None for name in ("PULSE_SERVER", "PULSE_RUNTIME_PATH", "SDL_AUDIODRIVER")}
    env["XDG_RUNTIME_DIR"] = servers.runtime
    with TmuxGame(game, env=env) as program:
        program.wait_text("ENTER")
        program.line("")
        program.wait_text("Введите ваше имя")
        program.line("Тест")
        program.wait_text("[n]начать игру")
        program.wait_for(lambda: stream_open(servers), "the game's stream on the server", GUARD)
        servers.send(PATHS[path][0], signal.SIGSTOP)
        asked = time.monotonic()
        program.line("e")
        status, stty = program.wait_exit(timeout=HANG)
        took = time.monotonic() - asked
        assert status == 0, status
        assert_terminal_handed_back(program, stty)
        assert "[n]начать игру" in "\n".join(program.text()), "the last screen is gone"
    print("  %s stopped at a prompt: the game exited %.2f s after its last key" % (path, took))


def test_alsa_messages_after_the_game(game, servers, path):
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
    print("  %s: after the game %r; %d lines in the log" % (path, after.strip(), full.count("\n")))


def main():
    probe_binary, game = (os.path.abspath(a) for a in sys.argv[1:3])
    paths = [path for path, (server, _) in PATHS.items() if not missing_tools(server)]
    if "pulseaudio" not in paths:
        print("SKIP: PulseAudio is not installed here (tools/setup.sh installs it)")
        sys.exit(77)
    tests = (test_killed_mid_tune, test_stopped_mid_tune, test_restarted_between_tunes,
             test_started_after_the_program)
    cases = [(path, test, probe_binary) for test in tests for path in paths if path != "alsa"]
    cases.append(("pulseaudio", test_stopped_at_a_prompt, game))
    cases.append(("alsa", test_alsa_messages_after_the_game, game))
    failed = 0
    for path, test, binary in cases:
        with tempfile.TemporaryDirectory(prefix="leso-sound-") as runtime:
            servers = SoundServers(runtime)
            began = time.time()
            try:
                servers.start(PATHS[path][0])
                test(binary, servers, path)
                print("PASS %s %s (%.1f s)" % (test.__name__, path, time.time() - began))
            except Exception as e:  # report every failure, then go on
                failed += 1
                print("FAIL %s %s: %s" % (test.__name__, path, e))
            finally:
                servers.end(None)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
