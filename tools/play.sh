#!/usr/bin/env bash
# Sets up, builds and starts the game (only the game: no tests, no benchmarks).
# The build's output goes to build-logs/play.log (its last lines are shown if
# it fails); VERBOSE=1 shows it as it comes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup.sh" --game
# The "game" configuration of CMakePresets.json.
cd "$root"
build() { cmake --preset game && cmake --build --preset game -j"$(nproc)"; }
if [ "${VERBOSE:-0}" = 1 ]; then
  build
else
  log="$root/build-logs/play.log"
  mkdir -p "$(dirname "$log")"
  echo "building the game…"
  if ! build >"$log" 2>&1 </dev/null; then
    echo "the build failed (log: $log)" >&2
    tail -n 40 "$log" >&2
    exit 1
  fi
fi
exec "$root/build-game/lesogoryevka" "$@"
