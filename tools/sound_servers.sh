#!/usr/bin/env bash
# Starts a PulseAudio and a PipeWire server with null sinks, for
# bench/sound_bench.py to measure on; "stop" ends them. The tests start their
# own the same way (tests/e2e/sound_servers.py); tools/setup.sh installs them.
#
#   export XDG_RUNTIME_DIR=/tmp/leso-sound   # a directory of the measurer's own
#   tools/sound_servers.sh [start|stop] [pulseaudio|pipewire]...
#
# Each server runs in a process group of its own, whose id is kept in the
# runtime directory: stop ends those groups and nothing else, so a desktop
# user's own sound server is never touched.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/run/user/$(id -u)}"
exec python3 "$root/tests/e2e/sound_servers.py" "${@:-start}"
