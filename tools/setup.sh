#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12 or 13, only what is
# missing. Every name is one that both releases have (versionless where the
# versions differ).
# Safe to run again: with everything present it changes nothing.
#   tools/setup.sh [--game] [--missing] [package...]
# --game: only what building the game needs (for playing it); otherwise also
# the tests', the web build's, the browser tests' and the package check's
# tools. Other tools pass the extra packages they need as arguments.
# --missing: prints the Debian packages that are missing, one a line, and
# installs nothing.
# apt's and npm's own output goes to build-logs/setup.log (its last lines are
# shown if they fail); VERBOSE=1 shows it as it comes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

game_only=0
list_only=0
while (($#)); do
  case "$1" in
    --game) game_only=1 ;;
    --missing) list_only=1 ;;
    *) break ;;
  esac
  shift
done

packages=(
  cmake make g++ pkg-config            # the build
  libncurses-dev                       # terminfo database access (libtinfo)
  libsdl2-dev                          # the sound backend (its headers; loaded at run time)
)
((game_only)) || packages+=(
  libgtest-dev                         # the tests
  libvterm-dev                         # the VT emulator the presenter is checked against
  clang libclang-rt-dev                # the fuzz target and the sanitizer build
  tmux python3                         # the end-to-end tests in a real terminal
  valgrind                             # a whole run checked for memory errors
  emscripten                           # the web build
  brotli                               # the web build's precompressed files
  chromium                             # the browser tests of the web build
  nginx libnginx-mod-http-brotli-static  # the browser tests behind a real host's server, on 127.0.0.1
  xterm xvfb x11-apps xfonts-base      # the colour test in a real xterm on a private X display
  openssh-server openssh-client        # the SSH hosting test's private sshd on 127.0.0.1
  pulseaudio pulseaudio-utils          # the sound tests' private PulseAudio server and its monitor
  libasound2-plugins                   # ALSA's pulse plugin: SDL's ALSA driver into that server
  pipewire pipewire-bin wireplumber dbus-bin  # the private PipeWire server, its tools and session manager
  asciinema                            # replays the game's recordings in the SSH hosting test
  dpkg-dev file lintian desktop-file-utils  # the Debian package and its check
)
packages+=("$@")
# Node.js and npm for the page's packages, from Debian where there is none.
if ! ((game_only)); then
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((list_only)); then
  ((${#missing[@]})) && printf '%s\n' "${missing[@]}"
  exit 0
fi

log="$root/build-logs/setup.log"
started_log=0

# Runs a command with its output in the log (and on screen with VERBOSE=1);
# on failure shows where the log is and, unless it was shown, how it ends.
quietly() {
  local status=0
  if ! ((started_log)); then  # a run with nothing to install keeps the last run's log
    mkdir -p "$(dirname "$log")"
    : >"$log"
    started_log=1
  fi
  if [ "${VERBOSE:-0}" = 1 ]; then
    "$@" 2>&1 | tee -a "$log" || status=$?
  else
    "$@" >>"$log" 2>&1 </dev/null || status=$?
  fi
  if ((status)); then
    echo "failed: $* (log: $log)" >&2
    # Shown as it came with VERBOSE=1; otherwise its end is shown here.
    [ "${VERBOSE:-0}" = 1 ] || tail -n 30 "$log" >&2
    exit "$status"
  fi
}

if ((${#missing[@]})); then
  echo "installing ${#missing[@]} Debian packages (${missing[*]})…"
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
    sudo -v  # asks for the password here, before the output goes to the log
  fi
  # The tests start their own sshd and nginx on 127.0.0.1; installing the
  # servers must not start the system's, listening on the network: services
  # stay down during the install, and their units are left disabled.
  new_sshd=0
  new_nginx=0
  [[ " ${missing[*]} " == *" openssh-server "* ]] && new_sshd=1
  [[ " ${missing[*]} " == *" nginx "* ]] && new_nginx=1
  policy=/usr/sbin/policy-rc.d
  if ((new_sshd || new_nginx)) && [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' | "${sudo[@]}" tee "$policy" >/dev/null
    "${sudo[@]}" chmod 755 "$policy"
    trap '"${sudo[@]}" rm -f "$policy"' EXIT
  fi
  quietly "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  quietly "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
  if ((new_sshd)) && [ -d /run/systemd/system ]; then
    "${sudo[@]}" systemctl disable --now ssh.service ssh.socket >/dev/null 2>&1 || true
  fi
  if ((new_nginx)) && [ -d /run/systemd/system ]; then
    "${sudo[@]}" systemctl disable --now nginx.service >/dev/null 2>&1 || true
  fi
fi

# The npm packages, exactly as their lock files pin them: the page's terminal,
# the minifier of its scripts and the browser tests' driver (web/), and the
# one clang-format of the format check (tools/formatter/). Each folder is
# installed again only when its lock file has changed.
((game_only)) && exit 0
for folder in "$root/web" "$root/tools/formatter"; do
  if ! cmp -s "$folder/package-lock.json" "$folder/node_modules/.package-lock.json.installed" 2>/dev/null; then
    echo "installing the npm packages of ${folder#"$root"/}, as its package-lock.json pins them…"
    quietly bash -c 'cd "$1" && npm ci --no-audit --no-fund --loglevel=error' npm-ci "$folder"
    cp "$folder/package-lock.json" "$folder/node_modules/.package-lock.json.installed"
  fi
done
