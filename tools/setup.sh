#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, only what is missing.
# Safe to run again: with everything present it changes nothing.
set -euo pipefail

packages=(
  cmake make g++ pkg-config            # the build
  libncurses-dev                       # terminfo database access (libtinfo)
  libsdl2-dev                          # the sound backend
  libgtest-dev                         # the tests
  libvterm-dev                         # the VT emulator the presenter is checked against
  clang libclang-rt-14-dev             # the fuzz target and the sanitizer build
  tmux python3                         # the end-to-end tests in a real terminal
  xterm xvfb x11-apps xfonts-base      # the colour test in a real xterm on a private X display
)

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
