#!/usr/bin/env bash
# Sets up, builds and starts the game (only the game: no tests, no benchmarks).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup.sh" --game
# The "game" configuration of CMakePresets.json.
cd "$root"
cmake --preset game >/dev/null
cmake --build --preset game -j"$(nproc)"
exec "$root/build-game/lesogoryevka" "$@"
