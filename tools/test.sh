#!/usr/bin/env bash
# Sets up, builds and runs every test: the source format check, the unit and
# game tests and the end-to-end tests in tmux, all of them again under
# AddressSanitizer and UndefinedBehaviorSanitizer, the optimised and packaging
# builds, a bounded run of every fuzz target, and the web build with its
# browser tests in headless Chromium.
#   tools/test.sh [-v] [--other-release]
# Each stage prints one line; its whole output is in build-logs/test/. -v (or
# VERBOSE=1) shows everything as it comes. JOBS sets the build's and ctest's
# parallelism (all cores by default), FUZZ_RUNS the inputs per fuzz target.
# --other-release (CI's proof, as root) then runs the whole command again on a
# fresh, bare copy of the other Debian release (12 on 13, 13 on 12), made with
# debootstrap by tools/debian_root.sh, as one more stage.
#
# A stage is one line: stage NAME LABEL COUNTER COMMAND... (tools/stages.sh
# says what the counters count); chain it with && to an earlier stage it needs.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
other_release=""
while (($#)); do
  case "$1" in
    -v) export VERBOSE=1 ;;
    --other-release) other_release=1 ;;
    *) echo "usage: tools/test.sh [-v] [--other-release]" >&2; exit 2 ;;
  esac
  shift
done
# Our own switch only: CMake's Makefiles turn verbose when VERBOSE is set to
# anything at all, 0 included.
[ "${VERBOSE:-}" = 1 ] || unset VERBOSE
jobs="${JOBS:-$(nproc)}"
fuzz_runs="${FUZZ_RUNS:-50000}"
cd "$root" || exit 1
source "$root/tools/stages.sh"
rm -rf "$stage_logs"
echo "logs: $stage_logs"

# What the setup stage will do, as a newcomer reads it.
setup_label() {
  local n
  n="$("$root/tools/setup.sh" --missing "$@" | wc -l)"
  if ((n)); then echo "installing $n Debian packages"; else echo "checking the installed packages"; fi
}

# A configuration of CMakePresets.json, configured and built.
build_preset() {
  cmake --preset "$1" && cmake --build --preset "$1" -j"$jobs"
}

# Every *_fuzz target from a copy of its own seeds in fuzz/corpus/; prints
# PASS or FAIL per target.
fuzz_targets() {
  find "$root/build-fuzz/fuzz" -maxdepth 1 -name '*_fuzz' -type f -perm -u+x | sort
}
fuzz_all() {
  local target name runs corpus artifacts
  for target in $(fuzz_targets); do
    name="$(basename "$target")"
    # Every target takes 1,000 inputs a second or more on one core: all get
    # the same number.
    runs="$fuzz_runs"
    corpus="$(mktemp -d)"
    artifacts="$(mktemp -d)"
    cp -r "$root/fuzz/corpus/$name/." "$corpus/" 2>/dev/null || true
    echo "== $name, $runs inputs"
    if "$target" -runs="$runs" -max_len=4096 -artifact_prefix="$artifacts/" "$corpus" 2>&1; then
      echo "PASS $name"
      rm -rf "$artifacts"
    else
      echo "FAIL $name (input kept in $artifacts)"
    fi
    rm -rf "$corpus"
  done
}

# The Debian release that --other-release proves beside this one, as
# "codename number".
other_release_of_this_one() {
  case "$(. /etc/os-release && echo "${VERSION_CODENAME:-}")" in
    trixie) echo "bookworm 12" ;;
    *) echo "trixie 13" ;;
  esac
}
other_packages=()
[ -n "$other_release" ] && other_packages=(debootstrap git)

# setup.sh keeps apt's output out of sight by itself: here it goes to the stage's log.
stage setup "$(setup_label "${other_packages[@]}")" exit_status env VERBOSE=1 tools/setup.sh "${other_packages[@]}" || finish
stage format "checking the source format" exit_status tools/format.sh --check
stage build "building (RelWithDebInfo)" exit_status build_preset normal &&
  stage tests "unit, game and end-to-end tests" ctest_results ctest --preset normal -j"$jobs"
stage asan-build "building with the sanitizers" exit_status build_preset asan &&
  stage asan-tests "the same tests with the sanitizers" ctest_results ctest --preset asan -j"$jobs"
# The builds a packager or a player makes, held to no warnings, so a warning
# that only optimisation brings out cannot come back unseen.
stage release "building Release with GCC" exit_status build_preset release
stage release-clang "building Release with clang" exit_status build_preset release-clang
stage package "the Debian package with Debian's build flags, lintian" exit_status tools/package.sh -DLESO_WERROR=ON
stage fuzz-build "building the fuzz targets" exit_status build_preset fuzz &&
  stage fuzz "fuzzing $(fuzz_targets | wc -l) targets, $fuzz_runs inputs each" \
    each_line fuzz_all
if stage web "building the web site" exit_status tools/web.sh build; then
  stage browser "browser tests" node_results node --test --test-reporter=tap tests/web/*_test.mjs
  # A real host's server: the server block of docs/web-hosting.md in Debian's nginx.
  stage browser-nginx "browser tests that play, go offline and redeploy, behind nginx" node_results \
    env LESO_SERVER=nginx node --test --test-reporter=tap tests/web/site_deploy_test.mjs tests/web/game_flows_test.mjs \
    tests/web/touch_play_test.mjs
fi
if [ -n "$other_release" ]; then
  read -r codename number <<<"$(other_release_of_this_one)"
  stage other-release "the whole test command again on a fresh Debian $number" test_results \
    tools/debian_root.sh "$codename" tools/test.sh
fi
finish
