#!/usr/bin/env bash
# Starts a PulseAudio and a PipeWire server with null sinks, for
# bench/sound_bench.py to measure on; "stop" ends them. For measuring only:
# needs pulseaudio, pulseaudio-utils, pipewire and wireplumber, which the
# test command does not install.
#
#   export XDG_RUNTIME_DIR=/tmp/leso-sound   # a directory of the measurer's own
#   tools/sound_servers.sh [stop]
#
# Each server runs in a process group of its own, whose id is kept in the
# runtime directory: stop ends those groups and nothing else, so a desktop
# user's own sound server is never touched.
set -euo pipefail

runtime="${XDG_RUNTIME_DIR:-/run/user/$(id -u)}"
mkdir -p "$runtime"
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
groups="$runtime/leso-sound-servers.pgids"

if [[ "${1:-}" == stop ]]; then
  [[ -f "$groups" ]] || exit 0
  while read -r group; do
    kill -TERM -- "-$group" 2>/dev/null || true
  done <"$groups"
  # Gone once no process of the group is left.
  while read -r group; do
    for _ in $(seq 50); do kill -0 -- "-$group" 2>/dev/null || break; sleep 0.1; done
  done <"$groups"
  rm -f "$groups"
  exit 0
fi

for tool in pulseaudio pactl pipewire pw-cli wireplumber dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "sound_servers: $tool is missing" >&2; exit 1; }
done

# setsid makes each one the leader of a new group: $! is the group's id.
if ! pactl info >/dev/null 2>&1; then
  setsid pulseaudio -n --daemonize=no --exit-idle-time=-1 \
    -L "module-null-sink sink_name=null" -L module-native-protocol-unix -L module-always-sink \
    >"$runtime/pulseaudio.log" 2>&1 &
  echo $! >>"$groups"
  for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl set-default-sink null
fi

if ! pw-cli info 0 >/dev/null 2>&1; then
  setsid pipewire >"$runtime/pipewire.log" 2>&1 &
  echo $! >>"$groups"
  for _ in $(seq 50); do pw-cli info 0 >/dev/null 2>&1 && break; sleep 0.1; done
  pw-cli create-node adapter '{ factory.name=support.null-audio-sink node.name=pwnull
    media.class=Audio/Sink object.linger=true audio.position=[MONO] audio.rate=48000 }' >/dev/null
  setsid dbus-run-session wireplumber >"$runtime/wireplumber.log" 2>&1 &
  echo $! >>"$groups"
fi

echo "PulseAudio (sink null) and PipeWire (sink pwnull) answer under XDG_RUNTIME_DIR=$runtime"
