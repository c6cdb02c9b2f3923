"""The SSH hosting recipe (packaging/ssh/) on a private sshd on 127.0.0.1.

A player plays into the village and leaves; commands, subsystems and
forwards get nothing, nor does a client without a key unless its account
has the empty password; a killed or frozen client's game ends; 50 sessions
at once all reach the title. It prints how long the killed and the frozen
client's games took to end and the memory per session. Run as root, the
recipe's own script makes the test accounts; otherwise sshd runs as the
current user with the Match on that user. Everything started is ended by
pid at the end.

The recipe drops a frozen client after about a minute; here the alive
probes are shorter so that the case stays short. LESO_SSH_RECIPE_ALIVE=1
keeps the recipe's own values, to measure them.

usage: ssh_hosting_test.py GAME_BINARY
"""

import grp
import os
import pwd
import re
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from play_test import start_game  # noqa: E402
from pty_program import PtyProgram  # noqa: E402
from tmux_harness import TmuxGame  # noqa: E402

RECIPE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging", "ssh")
SKIP = 77
GUARD = 30.0  # stops a hanging wait; never a speed check
TITLE = "ЛЕСОГОРЬЕВКА".encode()
# The test's alive probes: 2 s apart, 2 unanswered allowed.
TEST_ALIVE = (2, 2)
SESSIONS = 50
BATCH = 8  # below the recipe's PerSourceMaxStartups: every client here comes from 127.0.0.1


def descendants(root_pid):
    """Pids below root_pid, from /proc."""
    parents = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        parents[int(entry)] = int(stat[stat.rindex(")") + 2:].split()[1])
    found, frontier = [], [root_pid]
    while frontier:
        parent = frontier.pop()
        children = [p for p, pp in parents.items() if pp == parent]
        found += children
        frontier += children
    return found


def exe_of(pid):
    try:
        return os.readlink("/proc/%d/exe" % pid)
    except OSError:
        return None


def processes_of(uid):
    """The account's processes that still run (not the ones that ended and
    wait for their parent)."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/status" % entry) as f:
                status = dict(line.split(":", 1) for line in f.read().splitlines() if ":" in line)
        except OSError:
            continue
        if int(status["Uid"].split()[0]) == uid and not status["State"].strip().startswith("Z"):
            found.append(int(entry))
    return found


def wchan_of(pid):
    try:
        with open("/proc/%d/wchan" % pid) as f:
            return f.read()
    except OSError:
        return "?"


def cmdline_of(pid):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            return f.read()
    except OSError:
        return b""


def pss_kib(pid):
    try:
        with open("/proc/%d/smaps_rollup" % pid) as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def environ_of(pid):
    with open("/proc/%d/environ" % pid, "rb") as f:
        return dict(item.split(b"=", 1) for item in f.read().split(b"\0") if b"=" in item)


def wait_gone(pid, timeout, before=lambda: None):
    """Seconds from before() until pid ends (None when it outlives the
    timeout); waits on a pidfd opened before before() runs."""
    try:
        fd = os.pidfd_open(pid)
    except ProcessLookupError:
        return 0.0  # gone already
    try:
        start = time.monotonic()
        before()
        ready, _, _ = select.select([fd], [], [], timeout)
        return time.monotonic() - start if ready else None
    finally:
        os.close(fd)


def sshd_can_hand_over_a_pty():
    """As a user, sshd gives the session's pty to the group tty, which needs
    that group unless new ptys already belong to it."""
    try:
        tty_gid = grp.getgrnam("tty").gr_gid
    except KeyError:
        return True
    master, slave = os.openpty()
    gid = os.fstat(slave).st_gid
    os.close(master)
    os.close(slave)
    return gid == tty_gid or tty_gid in os.getgroups()


def any_sshd_running():
    sshd = os.path.realpath(Server.sshd_path())
    return any(exe_of(int(p)) == sshd for p in os.listdir("/proc") if p.isdigit())


def kill_quietly(pid):
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Server:
    """A private sshd with the recipe's settings, and a test account."""

    def __init__(self, game_binary):
        self.dir = tempfile.mkdtemp(prefix="leso-ssh-")
        os.chmod(self.dir, 0o755)
        self.sshd = None
        self.agent = None
        self.user = None
        self.open_user = None  # an account with an empty password, made only as root
        self.watch_user = None  # the watchers' account, made only as root
        self.made_users = []
        self.made_privsep = False
        self.log = []
        # The game where the test account can run it, whatever the checkout's permissions.
        self.game = os.path.join(self.dir, "lesogoryevka")
        shutil.copy(game_binary, self.game)
        os.chmod(self.game, 0o755)
        self.key = os.path.join(self.dir, "client_key")
        subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", self.key], check=True)
        host_key = os.path.join(self.dir, "host_key")
        subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", host_key], check=True)
        with open(self.key + ".pub") as f:
            public_key = f.read()

        # The recipe's scripts and banner where the test accounts can read them.
        self.session = os.path.join(self.dir, "play-session")
        shutil.copy(os.path.join(RECIPE, "play-session"), self.session)
        os.chmod(self.session, 0o755)
        self.banner = os.path.join(self.dir, "banner")
        shutil.copy(os.path.join(RECIPE, "banner"), self.banner)
        os.chmod(self.banner, 0o644)

        def add_account(name, *options):
            done = subprocess.run([os.path.join(RECIPE, "add-play-account"), *options,
                                   "--home", os.path.join(self.dir, name), name],
                                  check=True, capture_output=True, text=True)
            self.made_users.append(name)
            return done.stdout

        if os.geteuid() == 0:
            suffix = os.getpid() % 100000
            self.user = "lesossh%d" % suffix
            add_account(self.user)
            self.open_user = "lesosshopen%d" % suffix
            assert "EMPTY PASSWORD" in add_account(self.open_user, "--empty-password")
            self.watch_user = "lesosshwatch%d" % suffix
            add_account(self.watch_user, "--watcher")
            for user in (self.user, self.watch_user):
                with open(os.path.join(self.dir, user, ".ssh", "authorized_keys"), "w") as f:
                    f.write("restrict,pty " + public_key)
            self.games_dirs = {u: os.path.join(self.dir, u, "games") for u in (self.user, self.open_user)}
            own = ["UsePAM no"]  # no PAM stack of this machine in the way
            if not os.path.isdir("/run/sshd"):
                os.makedirs("/run/sshd", 0o755)
                self.made_privsep = True
        else:
            self.user = pwd.getpwuid(os.getuid()).pw_name
            keys = os.path.join(self.dir, "authorized_keys")
            with open(keys, "w") as f:
                f.write(public_key)
            self.games_dirs = {self.user: os.path.join(self.dir, "games")}
            os.mkdir(self.games_dirs[self.user])
            # The keys sit in a temporary directory below the world-writable /tmp.
            own = ["UsePAM no", "StrictModes no", "AuthorizedKeysFile %s" % keys]

        with open(os.path.join(RECIPE, "lesogoryevka.conf")) as f:
            recipe = f.read()
        for needed in ("Match User play\n", "Match User watch\n", "Match User play,watch\n",
                       "/usr/games/lesogoryevka", "/usr/lib/lesogoryevka/play-session",
                       "/var/lib/lesogoryevka/play/games", "/etc/ssh/lesogoryevka-banner"):
            assert needed in recipe, needed
        self.alive = tuple(int(re.search(r"ClientAlive%s (\d+)" % k, recipe).group(1))
                           for k in ("Interval", "CountMax"))
        self.per_address = int(re.search(r"--per-address (\d+)", recipe).group(1))
        if os.environ.get("LESO_SSH_RECIPE_ALIVE") != "1":
            self.alive = TEST_ALIVE
            recipe = re.sub(r"ClientAliveInterval \d+", "ClientAliveInterval %d" % TEST_ALIVE[0], recipe)
            recipe = re.sub(r"ClientAliveCountMax \d+", "ClientAliveCountMax %d" % TEST_ALIVE[1], recipe)
        recipe = (recipe.replace("/usr/games/lesogoryevka", self.game)
                  .replace("/usr/lib/lesogoryevka/play-session", self.session)
                  .replace("/etc/ssh/lesogoryevka-banner", self.banner))
        play_block = recipe[recipe.index("Match User play\n"):recipe.index("Match User watch\n")]
        watch_block = recipe[recipe.index("Match User watch\n"):recipe.index("Match User play,watch\n")]
        shared = recipe[recipe.index("Match User play,watch\n"):]
        head = recipe[:recipe.index("Match User play\n")]
        blocks = [play_block.replace("Match User play", "Match User %s" % self.user)
                  .replace("/var/lib/lesogoryevka/play/games", self.games_dirs[self.user])]
        if self.watch_user:
            blocks.append(watch_block.replace("Match User watch", "Match User %s" % self.watch_user)
                          .replace("/var/lib/lesogoryevka/play/games", self.games_dirs[self.user]))
        if self.open_user:
            # The play block for the open account, with the empty password allowed
            # ahead of the shared block's refusal.
            block = (play_block.replace("Match User play", "Match User %s" % self.open_user)
                     .replace("/var/lib/lesogoryevka/play/games", self.games_dirs[self.open_user]))
            blocks.append(block + "\tPasswordAuthentication yes\n\tPermitEmptyPasswords yes\n\n")
        users = [u for u in (self.user, self.open_user, self.watch_user) if u]
        blocks.append(shared.replace("Match User play,watch", "Match User %s" % ",".join(users)))
        recipe = head + "".join(blocks)
        self.port = free_port()
        self.config = os.path.join(self.dir, "sshd_config")
        with open(self.config, "w") as f:
            f.write("\n".join([
                "Port %d" % self.port,
                "ListenAddress 127.0.0.1",
                "HostKey %s" % host_key,
                "PidFile none",
                "AllowUsers %s" % " ".join(users),
                "LogLevel VERBOSE",
                # Offered, so that only the forced command keeps it away.
                "Subsystem sftp internal-sftp",
                # A sanitizer build's leak check at exit stops the game with
                # ptrace, and the SIGCONT that a hang-up sends the session
                # can cancel that stop: a game that ended by its connection's
                # end then spins for ever in the check. The other tests check
                # the game for leaks.
                "SetEnv ASAN_OPTIONS=detect_leaks=0",
            ] + own) + "\n" + recipe)
        with open(host_key + ".pub") as f:
            host_public = f.read().split()
        self.known_hosts = os.path.join(self.dir, "known_hosts")
        with open(self.known_hosts, "w") as f:
            f.write("[127.0.0.1]:%d %s %s\n" % (self.port, host_public[0], host_public[1]))

    def effective(self, user):
        """sshd's own reading of the settings for an account."""
        out = subprocess.run([self.sshd_path(), "-T", "-f", self.config,
                              "-C", "user=%s,host=localhost,addr=127.0.0.1" % user],
                             check=True, capture_output=True, text=True).stdout
        settings = {}
        for line in out.splitlines():
            key, _, value = line.partition(" ")
            settings.setdefault(key, []).append(value)
        return settings

    @staticmethod
    def sshd_path():
        return shutil.which("sshd") or "/usr/sbin/sshd"

    def start(self):
        subprocess.run([self.sshd_path(), "-t", "-f", self.config], check=True)
        command = [self.sshd_path(), "-D", "-e", "-f", self.config]
        self.sshd = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.PIPE, text=True)
        listening = threading.Event()

        def drain():
            for line in self.sshd.stderr:
                self.log.append(line)
                if "Server listening" in line:
                    listening.set()
            listening.set()
        threading.Thread(target=drain, daemon=True).start()
        listening.wait(GUARD)
        assert self.sshd.poll() is None, "sshd did not start:\n" + "".join(self.log)
        # An agent whose forwarding the client asks for.
        self.agent_socket = os.path.join(self.dir, "agent")
        self.agent = subprocess.Popen(["ssh-agent", "-D", "-a", self.agent_socket],
                                      stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL)

    def ssh(self, *args, user=None, key=True, source=None):
        login = ["-i", self.key, "-o", "IdentitiesOnly=yes"] if key else [
            "-o", "PubkeyAuthentication=no", "-o", "PreferredAuthentications=none,password,keyboard-interactive"]
        bind = ["-b", source] if source else []
        return ["ssh", "-F", "/dev/null", "-p", str(self.port), *login, *bind, "-o", "BatchMode=yes",
                "-o", "UserKnownHostsFile=%s" % self.known_hosts, "-o", "StrictHostKeyChecking=yes",
                "-o", "LogLevel=ERROR", *args, "%s@127.0.0.1" % (user or self.user)]

    def games(self):
        return [p for p in self.program_runs() if b"--watch" not in cmdline_of(p)]

    def watchers(self):
        return [p for p in self.program_runs() if b"--watch" in cmdline_of(p)]

    def program_runs(self):
        return [p for p in descendants(self.sshd.pid) if exe_of(p) == self.game]

    def session_of(self, pid):
        """pid and its ancestors up to, not with, the listening sshd."""
        chain = []
        while pid != self.sshd.pid and pid > 1:
            chain.append(pid)
            with open("/proc/%d/stat" % pid) as f:
                stat = f.read()
            pid = int(stat[stat.rindex(")") + 2:].split()[1])
        return chain

    def end_sessions(self):
        """Every session's processes gone: the accounts can go."""
        for pid in reversed(descendants(self.sshd.pid)):
            wait_gone(pid, GUARD, lambda: kill_quietly(pid))

    def close(self):
        if self.sshd:
            self.end_sessions()
            self.sshd.terminate()
            self.sshd.wait()
        if self.agent:
            self.agent.terminate()
            self.agent.wait()
        for user in self.made_users:
            if subprocess.run(["userdel", user], capture_output=True).returncode != 0:
                print("could not remove the test account %s" % user)
        # Another sshd (another run of this test, say) may need it still.
        if self.made_privsep and not any_sshd_running():
            os.rmdir("/run/sshd")
        shutil.rmtree(self.dir, ignore_errors=True)


def client_env(**extra):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "xterm-256color", "LANG": "C.UTF-8",
           "HOME": os.environ.get("HOME", "/root")}
    env.update(extra)
    return env


def new_game(server, before):
    """The one game that started since `before` (a set of pids)."""
    deadline = time.monotonic() + GUARD
    while time.monotonic() < deadline:
        fresh = [p for p in server.games() if p not in before]
        if fresh:
            return fresh[0]
        time.sleep(0.05)
    raise AssertionError("no game process for the new session")


def test_settings_for_the_accounts(server):
    for user in (server.user, server.open_user, server.watch_user):
        if user:
            check_settings(server, server.effective(user), empty_password=user == server.open_user)


def check_settings(server, s, empty_password):
    password = "yes" if empty_password else "no"
    expected = {
        "disableforwarding": "yes", "allowtcpforwarding": "no", "allowstreamlocalforwarding": "no",
        "allowagentforwarding": "no", "x11forwarding": "no", "permittunnel": "no",
        "permitopen": "none", "permitlisten": "none", "permituserrc": "no", "permittty": "yes",
        "permituserenvironment": "no", "maxsessions": "1", "passwordauthentication": password,
        "permitemptypasswords": password, "kbdinteractiveauthentication": "no",
        "unusedconnectiontimeout": "60",
    }
    for key, value in expected.items():
        assert s.get(key) == [value], "%s: %s" % (key, s.get(key))
    assert sorted(s["acceptenv"]) == ["LANG", "LC_*"], s["acceptenv"]
    assert server.game in s["forcecommand"][0]
    assert s["clientaliveinterval"] == [str(server.alive[0])], s["clientaliveinterval"]
    assert s["persourcemaxstartups"] != ["none"] and s["maxstartups"] != ["10:30:100"], "no start-up limits"


def test_play_to_the_village_and_leave(server):
    # Everything a hostile client may ask for besides the game: an agent,
    # X11, the sound library's variables.
    env = {"SSH_AUTH_SOCK": server.agent_socket, "DISPLAY": "127.0.0.1:9",
           "SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": os.path.join(server.dir, "sound")}
    before = set(server.games())
    command = server.ssh("-t", "-A", "-X", "-o", "SendEnv=SDL_* LANG",
                         "-o", "SetEnv=SDL_AUDIODRIVER=disk")
    with TmuxGame(command[0], env=env, args=command[1:]) as game:
        game.wait_text("ЛЕСОГОРЬЕВКА", row=7)
        pid = new_game(server, before)
        environment = environ_of(pid)
        for name in (b"SSH_AUTH_SOCK", b"DISPLAY", b"SDL_AUDIODRIVER", b"SDL_DISKAUDIOFILE"):
            assert name not in environment, "%s reached the game" % name.decode()
        assert environment.get(b"LANG") == b"C.UTF-8", environment.get(b"LANG")
        assert not any(b"SDL" in k for k in environment), sorted(environment)
        start_game(game)
        game.line("e")
        game.wait_text("ты уверен(y/n)?")
        game.line("y")
        status, _ = game.wait_exit()
        assert status == 0, "ssh ended with %d" % status
    assert wait_gone(pid, GUARD) is not None, "the game outlived its session"
    assert not os.path.exists(os.path.join(server.dir, "sound")), "the sound library was loaded"


def test_no_command_subsystem_or_forward(server):
    target = socket.socket()
    target.bind(("127.0.0.1", 0))
    target.listen(4)
    target.setblocking(False)
    port = target.getsockname()[1]
    cases = [
        ("a command", server.ssh("-T"), ["echo", "REACHED-$((6*7))"], 1),
        ("a shell without a terminal", server.ssh("-T"), [], 1),
        ("a subsystem", server.ssh("-T", "-s"), ["sftp"], 1),
        ("a local forward", server.ssh("-W", "127.0.0.1:%d" % port), [], 255),
        ("a remote forward", server.ssh("-N", "-o", "ExitOnForwardFailure=yes",
                                        "-R", "0:127.0.0.1:%d" % port), [], 255),
    ]
    for what, command, remote, expected in cases:
        done = subprocess.run(command + remote, stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=GUARD, env=client_env(SSH_AUTH_SOCK=server.agent_socket))
        assert done.returncode == expected, "%s: status %d, %r" % (what, done.returncode, done.stderr)
        assert b"REACHED-42" not in done.stdout, what
        assert done.stdout == b"", "%s: %r" % (what, done.stdout)
        if expected == 1 and what != "a subsystem":  # a subsystem's stderr is not passed on
            assert b"only plays lesogoryevka" in done.stderr, "%s: %r" % (what, done.stderr)
    # With a terminal, a command given is not run either: the game is.
    client = PtyProgram(server.ssh("-t") + ["echo REACHED-$((6*7))"], client_env())
    try:
        client.wait_for(TITLE)
        assert b"REACHED-42" not in client.output
    finally:
        client.end()
    try:
        target.accept()
        raise AssertionError("a forward reached the target")
    except BlockingIOError:
        pass
    finally:
        target.close()


def test_only_an_open_account_plays_without_a_key(server):
    denied = subprocess.run(server.ssh("-T", key=False), stdin=subprocess.DEVNULL, capture_output=True,
                            timeout=GUARD, env=client_env())
    assert denied.returncode == 255 and b"Permission denied" in denied.stderr, denied
    if not server.open_user:
        print("  (not root: no open account to try)")
        return
    client = PtyProgram(server.ssh("-t", user=server.open_user, key=False), client_env())
    try:
        client.wait_for(TITLE)
    finally:
        client.end()


def ended_client_game(server, how):
    """Seconds from the client's kill or stop until its game has ended."""
    before = set(server.games())
    client = PtyProgram(server.ssh("-t"), client_env())
    try:
        client.wait_for(TITLE)
        pid = new_game(server, before)
        return wait_gone(pid, alive_timeout(server) + GUARD, lambda: os.kill(client.pid, how))
    finally:
        client.end()


def openssh_major():
    version = subprocess.run([Server.sshd_path(), "-V"], capture_output=True, text=True).stderr
    found = re.search(r"OpenSSH_(\d+)", version)
    return int(found.group(1)) if found else 0


def alive_timeout(server):
    """When sshd drops a client that answers no probe, as measured: OpenSSH
    9.2 after 2 x ClientAliveInterval x (ClientAliveCountMax + 1), not after
    the Interval x CountMax its manual gives; OpenSSH 10 after Interval x
    (CountMax + 1)."""
    interval, count = server.alive
    return (1 if openssh_major() >= 10 else 2) * interval * (count + 1)


def seconds(took):
    return "%.3f s" % took if took is not None else "never"


def test_a_killed_client_ends_its_game(server):
    took = ended_client_game(server, signal.SIGKILL)
    print("  killed client: its game ended %s after the kill" % seconds(took))
    assert took is not None and took < 3.0, seconds(took)


def test_a_frozen_client_ends_its_game(server):
    took = ended_client_game(server, signal.SIGSTOP)
    print("  frozen client: its game ended %s after the stop (OpenSSH %d, ClientAliveInterval %d, CountMax %d: %d s)"
          % (seconds(took), openssh_major(), server.alive[0], server.alive[1], alive_timeout(server)))
    assert took is not None and took <= alive_timeout(server) + server.alive[0], seconds(took)


def test_fifty_sessions_reach_the_title(server):
    listener = pss_kib(server.sshd.pid)
    clients = []
    try:
        while len(clients) < SESSIONS:
            # Each from an address of its own, under the per-address limit.
            batch = [PtyProgram(server.ssh("-t", source="127.0.1.%d" % (len(clients) + i + 1)), client_env())
                     for i in range(min(BATCH, SESSIONS - len(clients)))]
            clients += batch
            for client in batch:
                client.wait_for(TITLE)
        games = server.games()
        assert len(games) == SESSIONS, "%d games for %d sessions" % (len(games), SESSIONS)
        tree = [p for p in descendants(server.sshd.pid)]
        total = sum(pss_kib(p) for p in tree) + pss_kib(server.sshd.pid) - listener
        game = sum(pss_kib(p) for p in games)
        print("  %d sessions: %.0f KiB PSS each (the game %.0f KiB, sshd %.0f KiB): %d sessions per GiB"
              % (SESSIONS, total / SESSIONS, game / SESSIONS, (total - game) / SESSIONS,
                 (1 << 20) // (total / SESSIONS)))
    finally:
        for client in clients:
            client.end()


def refused_session(server, command, needle):
    """A session that must end at once with a one-line refusal in its
    terminal, and start no game."""
    before = set(server.games())
    client = PtyProgram(command, client_env())
    try:
        client.wait_for(needle)
        try:
            client.wait_until(lambda: False, "the end of the session")
        except AssertionError as ended:
            assert "ended before" in str(ended), ended
        _, status = os.waitpid(client.pid, 0)
        assert os.waitstatus_to_exitcode(status) == 1, "status %r" % status
        assert TITLE not in client.output, "a game started"
    finally:
        os.close(client.master)
    assert not [p for p in server.games() if p not in before], "a game process for a refused session"


def test_the_fifth_session_from_one_address_is_refused(server):
    address, other = "127.0.0.9", "127.0.0.10"
    clients = []
    try:
        for _ in range(server.per_address):
            clients.append(PtyProgram(server.ssh("-t", source=address), client_env()))
            clients[-1].wait_for(TITLE)
        refused_session(server, server.ssh("-t", source=address),
                        b"At most %d games at once from one address" % server.per_address)
        # Another address still plays.
        clients.append(PtyProgram(server.ssh("-t", source=other), client_env()))
        clients[-1].wait_for(TITLE)
    finally:
        for client in clients:
            client.end()


def test_mosh_is_told_to_use_plain_ssh(server):
    # What mosh's ssh step asks for: a terminal and mosh-server.
    refused_session(server, server.ssh("-tt") + ["--", "mosh-server", "new", "-s", "-c", "256", "-l",
                                                  "LANG=C.UTF-8"],
                    b"mosh is not offered here: play over plain ssh (ssh -t).")


def test_the_banner_says_how_to_get_in(server):
    command = [a if a != "LogLevel=ERROR" else "LogLevel=INFO" for a in server.ssh("-T", key=False)]
    denied = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, timeout=GUARD,
                            env=client_env())
    assert denied.returncode == 255, denied
    with open(os.path.join(RECIPE, "banner"), "rb") as f:
        banner = f.read()
    assert banner.strip() in denied.stderr.replace(b"\r\n", b"\n"), denied.stderr
    assert b"ssh -t watch@" in banner and b"public key" in banner


class PrivateLog:
    """A program in a mount namespace of its own whose /dev/log is a socket
    of the test's, so that its log lines are caught and the host's log is
    left alone; only what the program needs of /dev is there."""

    SCRIPT = """set -e
mount --make-rprivate /
mount --rbind /dev "$1"
mount -t tmpfs -o mode=755 tmpfs /dev
for n in null zero full random urandom; do touch /dev/$n; mount --bind "$1/$n" /dev/$n; done
ln -s "$2" /dev/log
shift 2
exec "$@"
"""

    def __init__(self, folder):
        self.folder = folder
        self.path = os.path.join(folder, "log")
        self.devices = os.path.join(folder, "dev")
        os.mkdir(self.devices)
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
        self.sock.bind(self.path)
        self.lines = []

    def command(self, argv):
        return ["unshare", "--mount", "sh", "-c", self.SCRIPT, "sh", self.devices, self.path] + argv

    def wait(self, needle):
        while not any(needle in line for line in self.lines):
            ready, _, _ = select.select([self.sock], [], [], GUARD)
            assert ready, "no log line with %r in %r" % (needle, self.lines)
            self.lines.append(self.sock.recv(4096).decode("utf-8", "replace"))
        return [line for line in self.lines if needle in line]

    def close(self):
        self.sock.close()


def session_env(address):
    return client_env(SSH_CONNECTION="%s 50000 127.0.0.1 22" % address)


def test_every_game_logs_its_start_and_end(server):
    """play-session as sshd runs it, with the game's log caught."""
    if os.geteuid() != 0 or not shutil.which("unshare"):
        print("  (not root: the games' log lines cannot be caught apart from the host's log)")
        return
    folder = tempfile.mkdtemp(prefix="leso-log-")
    log = PrivateLog(folder)
    games = os.path.join(folder, "games")
    os.mkdir(games)
    session = log.command([server.session, "--game", server.game, "--games", games])
    try:
        player = PtyProgram(session, session_env("203.0.113.7"))
        try:
            player.wait_for(TITLE)
            log.wait("game start: account=root from=203.0.113.7")
            for line, needle in ((b"", "Введите ваше имя"), ("Иван".encode(), "[n]начать игру"),
                                 (b"n", "Сделано ходов"), (b"e", "ты уверен(y/n)?"), (b"y", None)):
                os.write(player.master, line + b"\r")
                if needle:
                    player.wait_for(needle.encode())
            ended = log.wait("game end: account=root from=203.0.113.7 ending=quit moves=1 ")
            assert re.search(r"lesogoryevka\[\d+\]: game end: .* duration=\d+s$", ended[0]), ended
        finally:
            player.end()
        # A client that goes away mid-game: the game's end is logged too.
        player = PtyProgram(session, session_env("203.0.113.8"))
        player.wait_for(TITLE)
        log.wait("game start: account=root from=203.0.113.8")
        os.close(player.master)  # the terminal hangs up
        log.wait("from=203.0.113.8 ending=hangup moves=0 ")
        os.waitpid(player.pid, 0)
        recordings = [n for n in os.listdir(games) if n.endswith(".cast")]
        assert len(recordings) == 2, recordings
    finally:
        log.close()
        shutil.rmtree(folder, ignore_errors=True)


def test_the_host_ceiling_refuses_with_a_message(server):
    """play-session's ceiling for the whole host, here 2, from two addresses."""
    folder = tempfile.mkdtemp(prefix="leso-ceiling-")
    clients = []
    try:
        session = [server.session, "--game", server.game, "--games", folder, "--ceiling", "2"]
        for address in ("198.51.100.1", "198.51.100.2"):
            clients.append(PtyProgram(session, session_env(address)))
            clients[-1].wait_for(TITLE)
        full = PtyProgram(session, session_env("198.51.100.3"))
        try:
            full.wait_for(b"All 2 places for games on this host are taken: try again later.")
            assert TITLE not in full.output
        finally:
            full.end()
        # A place comes free when a game ends (end() waits for that).
        clients.pop(0).end()
        clients.append(PtyProgram(session, session_env("198.51.100.3")))
        clients[-1].wait_for(TITLE)
    finally:
        for client in clients:
            client.end()
        shutil.rmtree(folder, ignore_errors=True)


def test_a_watcher_sees_a_live_game_and_cannot_type_into_it(server):
    if not server.watch_user:
        print("  (not root: no watch account)")
        return
    before = set(server.games())
    play = server.ssh("-t")
    watch = server.ssh("-t", user=server.watch_user)
    with TmuxGame(play[0], args=play[1:]) as player, TmuxGame(watch[0], args=watch[1:], height=24) as watcher:
        start_game(player, name="Зритель")
        pid = new_game(server, before)
        watcher.wait_text("Зритель")
        watchers = server.watchers()
        assert len(watchers) == 1, watchers
        watcher_kib = sum(pss_kib(p) for p in server.session_of(watchers[0]))
        watcher_own = pss_kib(watchers[0])
        watcher.line("1")
        # A window of 24 rows: rows 1 to 24 of the game, as the player's own would show.
        watcher.wait_text("Сделано ходов 0 ", row=23)
        player.line("w")
        player.wait_text("Сделано ходов 1 ", row=23)
        watcher.wait_text("Сделано ходов 1 ", row=23)
        # Lines typed at the watcher reach no game: only the player's count.
        watcher.line("d")
        watcher.line("e")
        player.line("d")
        player.wait_text("Сделано ходов 2 ", row=23)
        watcher.wait_text("Сделано ходов 2 ", row=23)
        assert "ты уверен" not in "".join(player.text()) + "".join(watcher.text())
        watcher.keys("q")
        watcher.wait_text("Зритель")
        watcher.keys("q")
        status, _ = watcher.wait_exit()
        assert status == 0, "the watcher ended with %d" % status
        assert os.path.exists("/proc/%d" % pid), "the watched game ended"
    print("  one watcher: %d KiB PSS (the watcher %d KiB, its sshd the rest)" % (watcher_kib, watcher_own))


def test_remove_play_account_leaves_nothing(server):
    if os.geteuid() != 0:
        print("  (not root: no accounts to remove)")
        return
    remove = os.path.join(RECIPE, "remove-play-account")
    # Not an account of the recipe's: refused, and left as it was.
    refused = subprocess.run([remove, "root"], capture_output=True, text=True)
    assert refused.returncode != 0 and "not an account that add-play-account made" in refused.stderr, refused
    server.end_sessions()
    for user in list(server.made_users):
        # A game whose session has gone ends by itself, reparented away from sshd.
        for pid in processes_of(pwd.getpwnam(user).pw_uid):
            if wait_gone(pid, GUARD) is None:
                raise AssertionError("process %d of %s outlived its session: %r, waiting in %s"
                                     % (pid, user, cmdline_of(pid), wchan_of(pid)))
        home = pwd.getpwnam(user).pw_dir
        done = subprocess.run([remove, user], capture_output=True, text=True)
        assert done.returncode == 0, done
        server.made_users.remove(user)
        assert subprocess.run(["getent", "passwd", user], capture_output=True).returncode == 2, user
        assert subprocess.run(["getent", "group", user], capture_output=True).returncode == 2, user
        assert not os.path.exists(home), home


TESTS = [
    test_settings_for_the_accounts,
    test_play_to_the_village_and_leave,
    test_no_command_subsystem_or_forward,
    test_only_an_open_account_plays_without_a_key,
    test_a_killed_client_ends_its_game,
    test_a_frozen_client_ends_its_game,
    test_fifty_sessions_reach_the_title,
    test_the_fifth_session_from_one_address_is_refused,
    test_mosh_is_told_to_use_plain_ssh,
    test_the_banner_says_how_to_get_in,
    test_every_game_logs_its_start_and_end,
    test_the_host_ceiling_refuses_with_a_message,
    test_a_watcher_sees_a_live_game_and_cannot_type_into_it,
    test_remove_play_account_leaves_nothing,
]


def main():
    binary = os.path.abspath(sys.argv[1])
    missing = [tool for tool in ("sshd", "ssh", "ssh-keygen", "ssh-agent", "tmux")
               if not (shutil.which(tool) or os.path.exists("/usr/sbin/" + tool))]
    if missing:
        print("SKIP: no %s (tools/setup.sh installs them)" % ", ".join(missing))
        sys.exit(SKIP)
    if os.geteuid() != 0 and os.path.basename(pwd.getpwuid(os.getuid()).pw_shell) in ("nologin", "false"):
        print("SKIP: not root, and this account's shell cannot start the forced command")
        sys.exit(SKIP)
    if os.geteuid() != 0 and not sshd_can_hand_over_a_pty():
        print("SKIP: not root, and not in the group tty that sshd gives the session's pty to")
        sys.exit(SKIP)
    # A test stopped from outside still tears down what it started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    server = Server(binary)
    failed = 0
    try:
        server.start()
        for test in TESTS:
            start = time.time()
            try:
                test(server)
                print("PASS %s (%.1f s)" % (test.__name__, time.time() - start), flush=True)
            except Exception as e:  # report every failure, then go on
                failed += 1
                print("FAIL %s: %s" % (test.__name__, e), flush=True)
    finally:
        server.close()
    if failed:
        print("sshd log:\n" + "".join(server.log[-60:]))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
