#!/usr/bin/env bash
# Builds the Debian package dist/lesogoryevka_<version>_amd64.deb with Debian's
# build flags, the way a packager would, and checks it with lintian.
#   tools/package.sh [extra cmake options...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-package"
dist="$root/dist"

# dpkg-dev: build flags and shlibdeps; file: CPack finds the binaries with it.
"$root/tools/setup.sh" dpkg-dev file lintian desktop-file-utils

cd "$root"
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
# Given on the command line, not through the environment, so a build folder
# made before takes the flags of today too.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
    -DLESO_TESTS=OFF -DLESO_BENCH=OFF -DLESO_WERROR=OFF "$@" >/dev/null
# The version is the project's, as the build has it; the changelog must agree.
version="$(sed -nE 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
logged="$(dpkg-parsechangelog -l "$root/packaging/changelog" -S Version)"
if [ -z "$version" ] || [ "$version" != "$logged" ]; then
  echo "packaging/changelog tops at $logged, the project is at ${version:-?}: add an entry" >&2
  exit 1
fi
cmake --build "$build" -j"$(nproc)" >/dev/null
desktop-file-validate "$root/packaging/lesogoryevka.desktop"

(cd "$build" && cpack -G DEB >/dev/null)
mkdir -p "$dist"
deb="lesogoryevka_${version}_$(dpkg --print-architecture).deb"
mv "$build/$deb" "$dist/$deb"

lintian --fail-on error --info "$dist/$deb"
echo "$dist/$deb"
