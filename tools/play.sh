#!/usr/bin/env bash
# Sets up, builds and starts the game (only the game: no tests, no benchmarks).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup.sh" --game
cmake -S "$root" -B "$root/build-game" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLESO_TESTS=OFF -DLESO_BENCH=OFF >/dev/null
cmake --build "$root/build-game" -j"$(nproc)" --target lesogoryevka
exec "$root/build-game/lesogoryevka" "$@"
