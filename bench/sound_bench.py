#!/usr/bin/env python3
"""Figures of the sound path, per backend.

    python3 bench/sound_bench.py build [parts...]

parts (all by default): start idle rss aliasing return joins load

- start: spawn to the full title (the title's "ENTER" prompt read from the
  pseudo-terminal), median and worst of 20 runs, on each sound path: no
  device, SDL's disk driver, an SSH session, and PulseAudio when reachable.
- idle: wake-ups per second of all the game's threads at the name prompt,
  once the device has opened and settled, per path.
- rss: peak resident memory of a whole game that ends in the duel and its
  tune, per path (VmHWM, read while the game runs until it exits), beside
  a bare SDL program that opens the device as the game does and plays a
  square for a quarter second.
- aliasing: the strongest alias of every note of the frequency table.
- return: how long after its last tone had sounded each play returned,
  in ticks, per backend: the disk driver (its file watched as it grows; a
  sample counts as sounded when its buffer lands in the file plus its place
  in the buffer at the sample rate), PulseAudio and ALSA into PulseAudio (the null sink's
  monitor recorded here; a sample counts as sounded when the recording
  delivers it).
- joins: both tunes on every path, recorded from the device (the disk
  driver's file, the null sinks' monitors), every tone's start and end
  against the ideal timeline, the joins between plays included.
- load: 20 tunes per path (the disk driver and each sound server) with
  every core busy: cut tones, and the same distance from the ideal timeline.
- servers: on private servers of its own, per path (PulseAudio, ALSA into
  PulseAudio, PipeWire's own), 5 tunes with the server killed once the tune
  sounds (when the device was released, from the tune's end), 5 with it
  stopped (SIGSTOP) once the tune sounds (when the program had exited, from
  the tune's end) and 5 with it killed and started again at a prompt (the
  next tune's tones recorded).

PulseAudio is used when `pactl info` answers (a null sink named "null" as
the default sink), PipeWire when `pw-cli info 0` does (a null audio sink
named "pwnull"); both are found through XDG_RUNTIME_DIR as usual.
"""

import os
import pty
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time

from ending_time import read_until  # the same pty reading as the endings' benchmark

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from sound_servers import RECORDERS, SoundServers, missing_tools  # noqa: E402
from tune_samples import RATE, TICK, spans_of, timeline_figures  # noqa: E402
from sound_server_test import PATHS, gone_mid_tune, restarted_between_tunes  # noqa: E402

DUEL_PATH = ["", "Тест", "n", "w", "d", "d", "d"] + ["s"] * 4 + ["d"] * 51 + ["w"] * 4 + ["a"] * 5
MARKS = ["Ты выиграл!".encode(), "Ты полёг смертью храбрых".encode()]


def base_env():
    env = {k: v for k, v in os.environ.items() if not k.startswith("SSH_") and not k.startswith("SDL_")}
    env.update({"TERM": "xterm-256color", "LANG": "C.UTF-8"})
    return env


def pulse_running():
    try:
        return subprocess.run(["pactl", "info"], capture_output=True, timeout=5).returncode == 0
    except (OSError, subprocess.TimeoutExpired):
        return False


def pipewire_running():
    try:
        return subprocess.run(["pw-cli", "info", "0"], capture_output=True, timeout=5).returncode == 0
    except (OSError, subprocess.TimeoutExpired):
        return False


def paths():
    no_device = base_env()
    no_device.pop("XDG_RUNTIME_DIR", None)  # no sound server to find
    result = {"no device": no_device}
    disk = dict(no_device, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE="/dev/null")
    result["disk"] = disk
    result["ssh"] = dict(no_device, SSH_CLIENT="10.0.0.1 50000 22")
    if pulse_running():
        result["pulseaudio"] = dict(base_env(), SDL_AUDIODRIVER="pulseaudio")
        result["alsa"] = dict(base_env(), SDL_AUDIODRIVER="alsa")  # into PulseAudio
    if pipewire_running():
        result["pipewire"] = dict(base_env(), SDL_AUDIODRIVER="pipewire")
    result["dummy"] = dict(no_device, SDL_AUDIODRIVER="dummy")
    return result


def spawn(binary, env):
    start = time.monotonic()
    pid, fd = pty.fork()
    if pid == 0:
        os.execve(binary, [binary], env)
    return pid, fd, start


def start_time(binary, env, runs=20):
    times = []
    for _ in range(runs):
        pid, fd, start = spawn(binary, env)
        _, gone = read_until(fd, lambda s: b"ENTER" in s, 5)
        times.append(time.monotonic() - start)
        os.kill(pid, signal.SIGTERM)
        os.waitpid(pid, 0)
        os.close(fd)
    return statistics.median(times), max(times)


def whole_game_rss(binary, env):
    pid, fd, _ = spawn(binary, env)
    read_until(fd, lambda s: b"ENTER" in s, 5)
    peak = high_water(pid, 0)
    for line in DUEL_PATH:
        os.write(fd, line.encode() + b"\r")
        time.sleep(0.005)
    read_until(fd, lambda s: "бьёте".encode() in s, 10)
    ending = None
    gone = False
    while ending is None and not gone:
        os.write(fd, b"g\r")
        time.sleep(0.01)
        os.write(fd, b"t\r")
        out, gone = read_until(fd, lambda s: any(m in s for m in MARKS) or "бьёте".encode() in s, 5)
        ending = next((m for m in MARKS if m in out), None)
        peak = high_water(pid, peak)
    peak = high_water(pid, peak)
    while True:
        done, _ = os.waitpid(pid, os.WNOHANG)
        if done:
            break
        peak = high_water(pid, peak)
        read_until(fd, lambda s: False, 0.02)
    os.close(fd)
    return peak / 1024.0, "victory" if ending == MARKS[0] else "death"


def high_water(pid, peak):
    """The game's own peak RSS in KiB (the forked interpreter before exec does not count)."""
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return max(peak, int(line.split()[1]))
    except OSError:
        pass
    return peak


class Recorder:
    """Reads float samples from a pipe, with the monotonic time of each chunk."""

    def __init__(self, open_stream):
        self.chunks = []
        self.thread = threading.Thread(target=self.run, args=(open_stream,), daemon=True)
        self.thread.start()

    def run(self, open_stream):
        stream = open_stream()
        while True:
            data = os.read(stream, 1 << 16)
            if not data:
                break
            self.chunks.append((time.monotonic_ns(), data))

    def samples_and_times(self, sounded_at_arrival):
        """Samples, and a function from a sample's index to when it sounded."""
        raw = b"".join(d for _, d in self.chunks)
        count = len(raw) // 4
        samples = struct.unpack("<%df" % count, raw[: count * 4])
        bounds = []  # (first sample, sample count, arrival)
        at = 0
        carry = 0
        for arrival, data in self.chunks:
            n = (len(data) + carry) // 4
            carry = (len(data) + carry) % 4
            bounds.append((at, n, arrival))
            at += n

        def time_of(index):
            for first, n, arrival in bounds:
                if first <= index < first + n:
                    if sounded_at_arrival:  # delivered as it was played
                        return arrival - (first + n - 1 - index) * 1e9 / RATE
                    return arrival + (index - first + 1) * 1e9 / RATE  # played out from arrival
            return None

        return samples, time_of


def run_probe(build, tune, env, recorder_factory, sounded_at_arrival, settle=0.3, prefix=()):
    recorder = recorder_factory()
    probe = subprocess.run(list(prefix) + [os.path.join(build, "bench", "tune_return_probe"), tune], env=env,
                           capture_output=True, text=True, timeout=60)
    time.sleep(settle)
    lines = probe.stdout.splitlines()
    returns = [int(line.split()[1]) for line in lines if line.startswith("return ")]
    hold = next((line for line in lines if line.startswith("hold ")), "")
    header = lines[0] + " " + hold if lines else probe.stderr
    global idle
    idle = next((line for line in lines if line.startswith("idle")), "")
    samples, time_of = recorder.samples_and_times(sounded_at_arrival)
    return header, returns, samples, time_of


idle = ""


def last_tones(spans, tune):
    if tune == "victory":
        return [spans[7 * k + 6] for k in range(7)] if len(spans) == 49 else None
    return [spans[2], spans[3]] if len(spans) == 4 else None


class FileRecorder(Recorder):
    """Watches the disk driver's file grow: when each write landed."""

    def __init__(self, path):
        self.path = path
        self.chunks = []
        self.stop = False
        self.thread = threading.Thread(target=self.watch, daemon=True)
        self.thread.start()

    def watch(self):
        size = 0
        growth = []
        while not self.stop:
            try:
                now = os.path.getsize(self.path)
            except OSError:
                now = 0
            if now > size:
                growth.append((time.monotonic_ns(), now - size))
                size = now
            time.sleep(0.0002)
        with open(self.path, "rb") as f:
            data = f.read()
        at = 0
        for arrival, n in growth:
            self.chunks.append((arrival, data[at:at + n]))
            at += n

    def samples_and_times(self, sounded_at_arrival):
        self.stop = True
        self.thread.join()
        return Recorder.samples_and_times(self, sounded_at_arrival)


def file_recorder(path):
    def start():
        if os.path.exists(path):
            os.remove(path)
        return FileRecorder(path)
    return start


PAREC = RECORDERS["pulseaudio"]
PW_RECORD = RECORDERS["pipewire"]


def parec_recorder(command=PAREC):
    def start():
        process = subprocess.Popen(command, stdout=subprocess.PIPE)
        recorder = Recorder(lambda: process.stdout.fileno())
        recorder.process = process
        time.sleep(0.3)
        return recorder
    return start


def return_figures(build, name, env, factory, at_arrival, tune):
    header, returns, samples, time_of = run_probe(build, tune, env, factory, at_arrival)
    spans = spans_of(samples)
    tones = last_tones(spans, tune)
    if tones is None or len(returns) != len(tones):
        print("  %-22s %s: %d tones recorded, %d returns: %s" % (name, tune, len(spans), len(returns), header))
        return
    late = [(r - time_of(t[1] - 1)) / 1e9 / TICK for r, t in zip(returns, tones)]
    print("  %-22s %-7s %s; return after the last tone sounded, ticks: %s" %
          (name, tune, header, " ".join("%+.2f" % x for x in late)))
    # The silence after a play's last tone, up to the next play's first one.
    nominal = 37 * TICK * RATE if tune == "death" else 9 * TICK * RATE
    joins = [spans[spans.index(t) + 1][0] - t[1] for t in tones[:-1]]
    print("  %-22s %-7s joins between plays, samples (nominal %.1f): %s; %s" %
          ("", "", nominal, " ".join(str(j) for j in joins), idle))


def part_return(build):
    print("play's return after its last tone had sounded (ticks; the rule allows up to +2, and from -2):")
    path = "/tmp/sound_bench_disk.raw"
    for tune in ("death", "victory"):
        env = dict(base_env(), SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=path)
        return_figures(build, "disk", env, file_recorder(path), False, tune)
    os.remove(path)
    if pulse_running():
        for tune in ("death", "victory"):
            for driver in ("pulseaudio", "alsa"):
                env = dict(base_env(), SDL_AUDIODRIVER=driver)
                factory = parec_recorder()
                holder = {}

                def make():
                    holder["r"] = factory()
                    return holder["r"]
                return_figures(build, driver + (" into pulseaudio" if driver == "alsa" else ""), env, make, True, tune)
                holder["r"].process.terminate()
    else:
        print("  pulseaudio not reachable: skipped")
    if pipewire_running():
        for tune in ("death", "victory"):
            factory = parec_recorder(PW_RECORD)
            holder = {}

            def make():
                holder["r"] = factory()
                return holder["r"]
            return_figures(build, "pipewire", dict(base_env(), SDL_AUDIODRIVER="pipewire"), make, True, tune)
            holder["r"].process.terminate()
    else:
        print("  pipewire not reachable: skipped")


def servers():
    found = [("disk", None)]
    if pulse_running():
        found += [("pulseaudio", PAREC), ("alsa", PAREC)]
    if pipewire_running():
        found.append(("pipewire", PW_RECORD))
    return found


def record_tune(build, driver, command, tune, prefix=()):
    """The samples of one tune as the device played them."""
    if command is None:  # the disk driver: its file, paced as a device
        path = "/tmp/sound_bench_join.%d.raw" % os.getpid()
        env = dict(base_env(), SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=path)
        _, _, samples, _ = run_probe(build, tune, env, file_recorder(path), False, settle=0, prefix=prefix)
        os.remove(path)
        return samples
    factory = parec_recorder(command)
    holder = {}

    def make():
        holder["r"] = factory()
        return holder["r"]
    _, _, samples, _ = run_probe(build, tune, dict(base_env(), SDL_AUDIODRIVER=driver), make, True, prefix=prefix)
    holder["r"].process.terminate()
    holder["r"].process.wait()
    return samples


def tune_series(build, driver, command, runs, prefix=()):
    figures = []
    for k in range(runs):
        tune = "victory" if k % 2 == 0 else "death"
        figures.append((tune,) + timeline_figures(record_tune(build, driver, command, tune, prefix), tune))
    complete = [f for f in figures if f[3] is not None]
    cut = sum(f[2] for f in figures)
    worst = max((f[3] for f in complete), default=None)
    print("  %-10s %2d tunes (victory and death in turn): %d cut tones, %d with a tone missing or split; "
          "worst tone start or end off the ideal timeline: %s samples"
          % (driver, runs, cut, len(figures) - len(complete), "-" if worst is None else worst))
    for k, f in enumerate(figures):
        if f[3] is None or f[3] > 1:
            # Which boundary: tone n's start is 2n, its end 2n + 1.
            print("    tune %d (%s): %d tones, first boundaries off (index, samples): %s" % (k + 1, f[0], f[1], f[4]))


def part_joins(build, runs=10):
    print("every tone's start and end against the ideal timeline, joins between plays included (quiet machine):")
    for driver, command in servers():
        tune_series(build, driver, command, runs)


class Load:
    """Every core busy with a bounded spin, each ended by its pid."""

    def __init__(self, seconds):
        spin = "import time\nend = time.monotonic() + %d\nwhile time.monotonic() < end: pass" % seconds
        self.hogs = [subprocess.Popen([sys.executable, "-c", spin]) for _ in range(os.cpu_count() or 2)]

    def end(self):
        for hog in self.hogs:
            hog.terminate()
            hog.wait()


def part_load(build, runs=20):
    print("with every core busy (%d spinning processes):" % (os.cpu_count() or 2))
    for driver, command in servers():
        load = Load(seconds=runs * 12)
        # The recording must not be what the load starves: this process and
        # the recorder it starts run in real time where that is allowed, the
        # game as an ordinary program.
        prefix = ()
        try:
            os.sched_setscheduler(0, os.SCHED_RR, os.sched_param(30))
            prefix = ("chrt", "--other", "0")
        except (PermissionError, AttributeError):
            print("  (the recording runs at ordinary priority: it may lose samples of its own)")
        try:
            tune_series(build, driver, command, runs, prefix)
        finally:
            if prefix:
                os.sched_setscheduler(0, os.SCHED_OTHER, os.sched_param(0))
            load.end()


def switches(pid):
    """Context switches of every thread of a process so far."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/status" % (pid, task)) as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def resident_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def part_idle(binary, settle=3.0, window=3.0):
    print("at the name prompt, after %.1f s: wake-ups of all the game's threads (over %.0f s) and memory:"
          % (settle, window))
    for name, env in paths().items():
        pid, fd, _ = spawn(binary, env)
        read_until(fd, lambda s: b"ENTER" in s, 5)
        os.write(fd, b"\r")
        read_until(fd, lambda s: False, settle)  # the device opens and settles meanwhile
        before = switches(pid)
        read_until(fd, lambda s: False, window)
        rate = (switches(pid) - before) / window
        resident = resident_kib(pid) / 1024.0
        os.kill(pid, signal.SIGTERM)
        os.waitpid(pid, 0)
        os.close(fd)
        print("  %-12s %5.1f wake-ups per second, %5.1f MiB resident" % (name, rate, resident))


def square_rss(build, env):
    """Peak memory of a bare SDL program that plays a square, in MiB."""
    process = subprocess.Popen([os.path.join(build, "bench", "sdl_square_probe")], env=env,
                               stdout=subprocess.PIPE, text=True)
    peak = 0
    while process.poll() is None:
        peak = high_water(process.pid, peak)
        time.sleep(0.002)
    process.communicate()
    return peak / 1024.0


def part_start(binary):
    print("spawn to the full title (20 runs):")
    for name, env in paths().items():
        median, worst = start_time(binary, env)
        print("  %-12s median %5.1f ms, worst %5.1f ms" % (name, median * 1000, worst * 1000))


def part_rss(binary):
    build = os.path.dirname(binary)
    print("peak RSS of a whole game (to the end of the duel and its tune), and of a bare SDL program"
          " that plays a square:")
    silent = None
    for name, env in paths().items():
        rss, ending = whole_game_rss(binary, env)
        if silent is None:
            silent = rss  # the first path has no sound: the game's own
        floor = ""
        if name in ("pulseaudio", "pipewire", "disk", "dummy"):
            floor = "; the sound path's part %4.1f MiB; bare SDL square %5.1f MiB" % (rss - silent,
                                                                                      square_rss(build, env))
        print("  %-12s %5.1f MiB (%s)%s" % (name, rss, ending, floor))


def part_aliasing(build):
    out = subprocess.run([os.path.join(build, "bench", "tune_return_probe"), "aliasing"], capture_output=True,
                         text=True).stdout.splitlines()
    print("aliasing, all 84 notes:", out[-1])


def part_servers(build, runs=5):
    print("a server that goes away, on private servers (%d tunes per path and case):" % runs)
    probe = os.path.join(build, "tests", "tune_probe")
    for path, (server, _) in PATHS.items():
        if missing_tools(server):
            print("  %-10s %s is missing: skipped" % (path, server))
            continue
        released, exited, tones = [], [], []
        for k in range(3 * runs):
            tune = "victory" if k % 2 == 0 else "death"
            with tempfile.TemporaryDirectory(prefix="leso-sound-") as runtime:
                servers = SoundServers(runtime)
                try:
                    servers.start(server)
                    if k < runs:
                        released.append(gone_mid_tune(probe, servers, path, signal.SIGKILL, tune)[1])
                    elif k < 2 * runs:
                        exited.append(gone_mid_tune(probe, servers, path, signal.SIGSTOP, tune)[2])
                    else:
                        count, expected, cut, _, _ = restarted_between_tunes(probe, servers, path, tune)
                        tones.append("%d/%d%s" % (count, expected, " (%d cut)" % len(cut) if cut else ""))
                finally:
                    servers.end(None)
        print("  %-10s killed mid-tune: released %s s from the tune's end; stopped mid-tune: exited %s s from "
              "the tune's end; restarted at a prompt, then a tune: tones recorded %s"
              % (path, " ".join("%+.2f" % r for r in released), " ".join("%+.2f" % r for r in exited),
                 " ".join(tones)))


def main():
    build = os.path.abspath(sys.argv[1])
    binary = os.path.join(build, "lesogoryevka")
    parts = sys.argv[2:] or ["start", "idle", "rss", "aliasing", "return", "joins", "load", "servers"]
    for part in parts:
        {"start": lambda: part_start(binary), "idle": lambda: part_idle(binary), "rss": lambda: part_rss(binary),
         "aliasing": lambda: part_aliasing(build), "return": lambda: part_return(build),
         "joins": lambda: part_joins(build), "load": lambda: part_load(build),
         "servers": lambda: part_servers(build)}[part]()


if __name__ == "__main__":
    main()
