"""Private PulseAudio and PipeWire servers with null sinks, under a runtime
directory of their own, for the sound tests and bench/sound_bench.py to play
into and record from. Each server runs in a process group of its own, whose
id is kept in the runtime directory: ending one ends that group and nothing
else, so a desktop user's own sound server is never touched.

    python3 tests/e2e/sound_servers.py start|stop [pulseaudio|pipewire]...

(with XDG_RUNTIME_DIR set to a directory of the measurer's own) starts or
ends them from a shell; tools/sound_servers.sh does the same.
"""

import os
import shutil
import signal
import struct
import subprocess
import sys
import threading
import time

GUARD = 20.0  # stops a hanging start; never a speed check
TOOLS = {
    "pulseaudio": ["pulseaudio", "pactl", "parec"],
    "pipewire": ["pipewire", "pw-cli", "pw-record", "wireplumber", "wpctl", "dbus-run-session"],
}
PULSE_SINK = "null"
PIPEWIRE_SINK = "pwnull"
RATE = 48000

# Records a server's null sink as mono floats at the device's rate. parec
# needs a small latency, or it loses its last part when stopped; pw-record
# asks for the game's own quantum: a smaller one would set the whole
# graph's pace, and so change what is measured.
RECORDERS = {
    "pulseaudio": ["parec", "-d", PULSE_SINK + ".monitor", "--format=float32le", "--rate=%d" % RATE,
                   "--channels=1", "--latency-msec=1", "--raw"],
    "pipewire": ["pw-record", "--target", PIPEWIRE_SINK, "-P", "{ stream.capture.sink=true }", "--format", "f32",
                 "--rate", str(RATE), "--channels", "1", "--latency", "1024", "-"],
}


def missing_tools(name):
    return [tool for tool in TOOLS[name] if shutil.which(tool) is None]


class SoundServers:
    """The servers under one runtime directory; `env` finds them."""

    def __init__(self, runtime):
        self.runtime = runtime
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        os.chmod(runtime, 0o700)
        self.env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
        for name in ("PULSE_SERVER", "PULSE_RUNTIME_PATH", "PIPEWIRE_REMOTE", "PIPEWIRE_RUNTIME_DIR"):
            self.env.pop(name, None)
        self.groups_file = os.path.join(runtime, "leso-sound-servers.pgids")
        self.children = {}  # the groups' leaders started here, to be reaped here

    def answers(self, name):
        command = ["pactl", "info"] if name == "pulseaudio" else ["wpctl", "inspect", "@DEFAULT_AUDIO_SINK@"]
        try:
            done = subprocess.run(command, env=self.env, capture_output=True, text=True, timeout=5)
        except (OSError, subprocess.TimeoutExpired):
            return False
        if name == "pipewire":  # the session manager has taken up the null sink
            return done.returncode == 0 and PIPEWIRE_SINK in done.stdout
        return done.returncode == 0

    def groups(self):
        try:
            with open(self.groups_file) as f:
                return [(line.split()[0], int(line.split()[1])) for line in f if line.strip()]
        except OSError:
            return []

    def _spawn(self, name, argv):
        log = open(os.path.join(self.runtime, "%s.log" % os.path.basename(argv[0])), "ab")
        # A session of its own: its pid is its group's id.
        # The session manager keeps what it learnt (which sink streams go
        # to) under XDG_STATE_HOME: each run starts afresh.
        env = dict(self.env, XDG_STATE_HOME=os.path.join(self.runtime, "state"))
        process = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                   start_new_session=True)
        log.close()
        self.children[process.pid] = process
        with open(self.groups_file, "a") as f:
            f.write("%s %d\n" % (name, process.pid))
        return process

    def _wait(self, done, what):
        deadline = time.monotonic() + GUARD
        while not done():
            if time.monotonic() > deadline:
                raise AssertionError("%s did not come up (logs in %s)" % (what, self.runtime))
            time.sleep(0.05)

    def start(self, name):
        if name == "pulseaudio":
            self._spawn(name, ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                               "-L", "module-null-sink sink_name=%s" % PULSE_SINK,
                               "-L", "module-native-protocol-unix", "-L", "module-always-sink"])
            self._wait(lambda: self.answers(name), "PulseAudio")
            subprocess.run(["pactl", "set-default-sink", PULSE_SINK], env=self.env, check=True)
            return
        self._spawn(name, ["pipewire"])
        self._wait(lambda: subprocess.run(["pw-cli", "info", "0"], env=self.env, capture_output=True).returncode == 0,
                   "PipeWire")
        subprocess.run(["pw-cli", "create-node", "adapter",
                        "{ factory.name=support.null-audio-sink node.name=%s media.class=Audio/Sink "
                        "object.linger=true audio.position=[MONO] audio.rate=%d }" % (PIPEWIRE_SINK, RATE)],
                       env=self.env, check=True, capture_output=True)
        self._spawn(name, ["dbus-run-session", "wireplumber"])
        self._wait(lambda: self.answers(name), "PipeWire's session manager")

    def send(self, name, sig):
        """Sends the named server's groups a signal (SIGSTOP: as if it hung)."""
        for owner, group in self.groups():
            if owner == name:
                os.killpg(group, sig)

    def end(self, name, sig=signal.SIGTERM):
        """Ends the named server's groups (SIGKILL: as if it crashed) and
        returns once none of their processes is left. A stopped server is
        let go on first, so that it can end."""
        kept = []
        ended = []
        for owner, group in self.groups():
            (ended if owner == name or name is None else kept).append((owner, group))
        for _, group in ended:
            for each in (signal.SIGCONT, sig):
                try:
                    os.killpg(group, each)
                except ProcessLookupError:
                    pass
        for _, group in ended:
            if group in self.children:  # a leader not reaped would stand for its group
                self.children.pop(group).wait()
            deadline = time.monotonic() + GUARD
            while time.monotonic() < deadline:
                try:
                    os.killpg(group, 0)
                except ProcessLookupError:
                    break
                time.sleep(0.02)
        with open(self.groups_file, "w") as f:
            f.writelines("%s %d\n" % pair for pair in kept)

    def recorder(self, name):
        """A recording of the server's null sink, from now on: stop() it
        for the samples."""
        return Recording(RECORDERS[name], self.env)


class Recording:
    """Reads the recorder's output as it comes: a recorder whose pipe is
    full stops recording (and no longer answers its end)."""

    def __init__(self, argv, env):
        self.process = subprocess.Popen(argv, env=env, stdout=subprocess.PIPE)
        self.chunks = []
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        while True:
            chunk = os.read(self.process.stdout.fileno(), 1 << 16)
            if not chunk:
                return
            self.chunks.append(chunk)

    @property
    def data(self):
        return b"".join(self.chunks)

    def stop(self):
        """The samples recorded, as floats."""
        self.process.terminate()
        self.process.wait(timeout=GUARD)
        self.reader.join(timeout=GUARD)
        data = self.data
        count = len(data) // 4
        return struct.unpack("<%df" % count, data[:count * 4])


def main():
    action = sys.argv[1] if len(sys.argv) > 1 else "start"
    names = sys.argv[2:] or ["pulseaudio", "pipewire"]
    servers = SoundServers(os.environ.get("XDG_RUNTIME_DIR") or "/run/user/%d" % os.getuid())
    for name in names:
        if action == "stop":
            servers.end(name)
            continue
        lacking = missing_tools(name)
        if lacking:
            sys.exit("sound_servers: %s is missing" % ", ".join(lacking))
        if not servers.answers(name):
            servers.start(name)
    if action == "start":
        print("PulseAudio (sink %s) and PipeWire (sink %s) answer under XDG_RUNTIME_DIR=%s"
              % (PULSE_SINK, PIPEWIRE_SINK, servers.runtime))


if __name__ == "__main__":
    main()
