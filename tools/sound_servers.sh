#!/usr/bin/env bash
# Starts a PulseAudio and a PipeWire server with null sinks, for
# bench/sound_bench.py to measure on; "stop" ends them. For measuring only:
# needs pulseaudio, pulseaudio-utils, pipewire and wireplumber, which the
# test command does not install.
#
#   tools/sound_servers.sh [stop]
#   export XDG_RUNTIME_DIR=/run/user/$(id -u)   # then run the benchmark
set -euo pipefail

runtime="${XDG_RUNTIME_DIR:-/run/user/$(id -u)}"
mkdir -p "$runtime"
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"

if [[ "${1:-}" == stop ]]; then
  pulseaudio --kill 2>/dev/null || true
  pkill -x wireplumber 2>/dev/null || true
  pkill -x pipewire 2>/dev/null || true
  exit 0
fi

for tool in pulseaudio pactl pipewire pw-cli wireplumber dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "sound_servers: $tool is missing" >&2; exit 1; }
done

if ! pactl info >/dev/null 2>&1; then
  pulseaudio -n --daemonize=yes --exit-idle-time=-1 \
    -L "module-null-sink sink_name=null" -L module-native-protocol-unix -L module-always-sink
  for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl set-default-sink null
fi

if ! pw-cli info 0 >/dev/null 2>&1; then
  setsid pipewire >"$runtime/pipewire.log" 2>&1 &
  for _ in $(seq 50); do pw-cli info 0 >/dev/null 2>&1 && break; sleep 0.1; done
  pw-cli create-node adapter '{ factory.name=support.null-audio-sink node.name=pwnull
    media.class=Audio/Sink object.linger=true audio.position=[MONO] audio.rate=48000 }' >/dev/null
  setsid dbus-run-session wireplumber >"$runtime/wireplumber.log" 2>&1 &
fi

echo "PulseAudio (sink null) and PipeWire (sink pwnull) answer under XDG_RUNTIME_DIR=$runtime"
