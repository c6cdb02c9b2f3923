#!/usr/bin/env bash
# Runs a command of this checkout on a fresh, bare Debian release, as a
# newcomer's machine would be: a system made by debootstrap with nothing
# installed, this checkout's files at /src, no terminal. Needs root.
#   tools/debian_root.sh RELEASE [COMMAND [ARG...]]    (default: tools/test.sh)
# RELEASE is a Debian codename (bookworm, trixie). The bare system is made once
# and kept untouched under $LESO_ROOTS (default /var/cache/lesogoryevka/roots);
# each run works in a copy of it that is removed afterwards, with every process
# it started ended and everything it mounted unmounted. apt's downloaded
# packages and npm's cache are kept beside it between runs (both check what
# they take from there against their signed lists and lock files).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
release="${1:?usage: tools/debian_root.sh RELEASE [COMMAND...]}"
shift
(($#)) || set -- tools/test.sh
mirror="${DEBIAN_MIRROR:-http://deb.debian.org/debian}"
roots="${LESO_ROOTS:-/var/cache/lesogoryevka/roots}"
[ "$(id -u)" -eq 0 ] || { echo "needs root (debootstrap, chroot, mount)" >&2; exit 1; }
[[ "$release" =~ ^[a-z]+$ ]] || { echo "not a Debian codename: $release" >&2; exit 1; }
for tool in debootstrap git; do
  command -v "$tool" >/dev/null || { echo "needs $tool: tools/setup.sh debootstrap git" >&2; exit 1; }
done
mkdir -p "$roots"

# One run at a time: they share the package caches.
exec 9>"$roots/lock"
flock 9

# The mounts under a folder, deepest first.
mounts_under() {
  awk -v dir="$1" '$2 == dir || index($2, dir "/") == 1 { print $2 }' /proc/self/mounts | sort -r
}

# Ends every process whose root is DIR, unmounts what is under it, and removes
# it; refuses to remove anything while a mount is left.
remove_root() {
  local dir="$1" pid pids tries
  for tries in 1 2 3 4 5 6 7 8 9 10; do
    pids=()
    for pid in /proc/[0-9]*; do
      [ "$(readlink "$pid/root" 2>/dev/null)" = "$dir" ] && pids+=("${pid#/proc/}")
    done
    ((${#pids[@]})) || break
    if ((tries < 5)); then kill -TERM "${pids[@]}" 2>/dev/null || true; else kill -KILL "${pids[@]}" 2>/dev/null || true; fi
    sleep 0.5
  done
  local m
  for m in $(mounts_under "$dir"); do umount "$m" 2>/dev/null || umount -l "$m"; done
  if [ -n "$(mounts_under "$dir")" ]; then
    echo "still mounted under $dir, left in place:" >&2
    mounts_under "$dir" >&2
    return 1
  fi
  rm -rf --one-file-system "$dir"
}

# A run that died before its clean-up left its copy: nothing uses it now.
for stale in "$roots"/run.*; do
  [ -d "$stale" ] && remove_root "$stale"
done

# The bare system, made when missing. Like an installed system it has the
# release's updates and security archives in its sources.
base="$roots/$release"
if [ ! -e "$base/.complete" ]; then
  rm -rf --one-file-system "$base" "$base.new"
  echo "making a bare Debian $release with debootstrap (once; kept in $base)"
  if ! debootstrap "$release" "$base.new" "$mirror" >"$roots/debootstrap-$release.log" 2>&1; then
    tail -n 20 "$roots/debootstrap-$release.log" >&2
    exit 1
  fi
  security="${mirror%/debian}/debian-security"
  cat >"$base.new/etc/apt/sources.list" <<EOF
deb $mirror $release main
deb $mirror $release-updates main
deb $security $release-security main
EOF
  touch "$base.new/.complete"
  mv "$base.new" "$base"
fi

work="$(mktemp -d "$roots/run.XXXXXX")"
trap 'remove_root "$work"' EXIT
cp -a "$base/." "$work/"

# This network's settings, as on any machine of it: the name server, local
# certificate authorities (kept by update-ca-certificates when the release's
# ca-certificates comes), npm's configuration.
cp /etc/resolv.conf "$work/etc/resolv.conf"
if compgen -G '/usr/local/share/ca-certificates/*.crt' >/dev/null; then
  mkdir -p "$work/usr/local/share/ca-certificates" "$work/etc/ssl/certs"
  cp /usr/local/share/ca-certificates/*.crt "$work/usr/local/share/ca-certificates/"
  [ -f /etc/ssl/certs/ca-certificates.crt ] && cp /etc/ssl/certs/ca-certificates.crt "$work/etc/ssl/certs/"
fi
[ -f "$HOME/.npmrc" ] && cp "$HOME/.npmrc" "$work/root/.npmrc"
passed_env=()
for name in NODE_EXTRA_CA_CERTS http_proxy https_proxy no_proxy HTTP_PROXY HTTPS_PROXY NO_PROXY CI JOBS FUZZ_RUNS VERBOSE; do
  [ -n "${!name:-}" ] && passed_env+=("$name=${!name}")
done

# This checkout as a clone, so that git works there as here (a run there may
# make a root of its own), with the files as they are now on top, without
# what git ignores (builds, logs, installed packages).
git clone -q --no-hardlinks "$root" "$work/src"
(cd "$root" && git ls-files -z --cached --others --exclude-standard | tar --null -T - --ignore-failed-read -cf - 2>/dev/null) |
  tar -xf - -C "$work/src"

mkdir -p "$roots/apt-archives/partial" "$roots/npm-cache" "$work/root/.npm"
# The root is a mount of its own, as an installed system's is: a mount
# namespace made there (unshare, a service's sandbox) can then change how
# mounts propagate from it.
mount --bind "$work" "$work"
mount --bind "$roots/apt-archives" "$work/var/cache/apt/archives"
mount --bind "$roots/npm-cache" "$work/root/.npm"
mount -t proc proc "$work/proc"
mount -t sysfs sysfs "$work/sys"
mount --bind /dev "$work/dev"
mount --bind /dev/pts "$work/dev/pts"
mount -t tmpfs -o mode=1777 tmpfs "$work/dev/shm"

status=0
setsid chroot "$work" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
  "${passed_env[@]}" bash -c 'cd /src && exec "$@"' run "$@" </dev/null &
child=$!
# The run has a session of its own, out of reach of the terminal's keys and
# of a stop sent to this script's group: a stop of this script is passed on
# to it, and the clean-up follows once it has ended.
trap 'kill -TERM -- "-$child" 2>/dev/null || true; status=143' TERM INT HUP
while kill -0 "$child" 2>/dev/null; do
  wait "$child" || { code=$?; ((status == 143)) || status=$code; }
done
# The run's logs outlive its copy of the system: /src/build-logs there is
# build-logs/debian-RELEASE here.
if [ -d "$work/src/build-logs" ]; then
  rm -rf "$root/build-logs/debian-$release"
  mkdir -p "$root/build-logs"
  cp -a "$work/src/build-logs" "$root/build-logs/debian-$release"
  echo "(the logs of /src/build-logs are in $root/build-logs/debian-$release)"
fi
exit "$status"
