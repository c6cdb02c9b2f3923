#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, only what is missing.
# Safe to run again: with everything present it changes nothing.
#   tools/setup.sh [--game] [package...]
# --game: only what building the game needs (for playing it); otherwise also
# the tests', the web build's and the browser tests' tools. Other tools pass
# the extra packages they need as arguments.
set -euo pipefail

game_only=0
if [ "${1:-}" = "--game" ]; then game_only=1; shift; fi

packages=(
  cmake make g++ pkg-config            # the build
  libncurses-dev                       # terminfo database access (libtinfo)
  libsdl2-dev                          # the sound backend (its headers; loaded at run time)
)
((game_only)) || packages+=(
  libgtest-dev                         # the tests
  libvterm-dev                         # the VT emulator the presenter is checked against
  clang libclang-rt-14-dev             # the fuzz target and the sanitizer build
  tmux python3                         # the end-to-end tests in a real terminal
  emscripten                           # the web build
  brotli                               # the web build's precompressed files
  chromium                             # the browser tests of the web build
  xterm xvfb x11-apps xfonts-base      # the colour test in a real xterm on a private X display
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

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo="sudo"
  fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The page's terminal and the browser tests' driver, exactly as the lock file
# pins them; installed again only when the lock file has changed.
((game_only)) && exit 0
root="$(cd "$(dirname "$0")/.." && pwd)"
web="$root/web"
if ! cmp -s "$web/package-lock.json" "$web/node_modules/.package-lock.json.installed" 2>/dev/null; then
  echo "Installing the page's npm packages"
  (cd "$web" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$web/package-lock.json" "$web/node_modules/.package-lock.json.installed"
fi
