#!/usr/bin/env bash
# Installs the package made by tools/package.sh on a bare Debian 12 (a fresh
# minbase chroot made by debootstrap from Debian's mirror) with apt, and runs
# the installed game's --version and --help there; then sets up the SSH
# recipe's accounts and files and purges the package, which must leave
# nothing of either behind. Needs root.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
mirror="${DEBIAN_MIRROR:-http://deb.debian.org/debian}"
# The package tools/package.sh made last, whatever its version.
deb="$(ls -t "$root"/dist/lesogoryevka_*_"$(dpkg --print-architecture)".deb 2>/dev/null | head -n 1)"
[ -n "$deb" ] || { echo "no package in $root/dist: run tools/package.sh first" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "needs root (chroot)" >&2; exit 1; }

"$root/tools/setup.sh" debootstrap

# The bootstrapped system is kept untouched and copied for every check, so
# each install starts from a bare system.
pristine="$root/build-chroot/bookworm"
if [ ! -x "$pristine/usr/bin/apt-get" ]; then
  rm -rf "$pristine"
  mkdir -p "$root/build-chroot"
  log="$root/build-chroot/debootstrap.log"
  echo "Making a bare Debian 12 in $pristine"
  debootstrap --variant=minbase bookworm "$pristine" "$mirror" >"$log" 2>&1 ||
    { tail -n 20 "$log" >&2; exit 1; }
fi
try="$root/build-chroot/try"
rm -rf "$try"
cp -a "$pristine" "$try"
trap 'rm -rf "$try"' EXIT
cp /etc/resolv.conf "$try/etc/resolv.conf"
cp "$deb" "$try/tmp/"

chroot "$try" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin:/usr/games DEBIAN_FRONTEND=noninteractive \
  sh -ec "
    cd /tmp
    apt-get update -qq
    apt install -y -q ./$(basename "$deb") 2>&1 | tail -n 3
    dpkg -s lesogoryevka | grep -E '^(Status|Depends|Recommends):'
    command -v lesogoryevka
    lesogoryevka --version
    lesogoryevka --help | head -n 3
    examples=/usr/share/doc/lesogoryevka/examples/ssh
    sh \$examples/add-play-account >/dev/null
    sh \$examples/add-play-account --watcher >/dev/null
    mkdir -p /etc/ssh/sshd_config.d
    cp \$examples/lesogoryevka.conf /etc/ssh/sshd_config.d/
    cp \$examples/banner /etc/ssh/lesogoryevka-banner
    dpkg --purge lesogoryevka >/dev/null
    left=''
    for account in play watch; do getent passwd \$account >/dev/null && left=\"\$left account:\$account\"; done
    for path in /var/lib/lesogoryevka /usr/lib/lesogoryevka /etc/ssh/sshd_config.d/lesogoryevka.conf \\
        /etc/ssh/lesogoryevka-banner /usr/share/doc/lesogoryevka; do
      [ -e \$path ] && left=\"\$left \$path\"
    done
    [ -z \"\$left\" ] || { echo \"the purge left:\$left\" >&2; exit 1; }
    echo 'purged: nothing of the package or its SSH recipe is left'
  "
