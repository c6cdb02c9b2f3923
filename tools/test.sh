#!/usr/bin/env bash
# Sets up, builds and runs every test: the unit and game tests and the
# end-to-end tests in tmux, all of them again under AddressSanitizer and
# UndefinedBehaviorSanitizer, the optimised and packaging builds, a bounded
# run of every fuzz target, and the web build with its browser tests in
# headless Chromium.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
fuzz_runs="${FUZZ_RUNS:-50000}"
"$root/tools/setup.sh" || exit 1

passed=0
failed=0
log="$(mktemp)"
trap 'rm -f "$log"' EXIT

# Runs ctest in a build directory and adds its counts to the totals.
run_ctest() {
  local dir="$1"; shift
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" "$@" 2>&1 | tee "$log"
  local line
  line="$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)"
  if [ -z "$line" ]; then
    echo "ctest in $dir reported no result"
    failed=$((failed + 1))
    return
  fi
  local f total
  f="$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")"
  total="$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")"
  passed=$((passed + total - f))
  failed=$((failed + f))
}

# build DIR [cmake options...] [-- targets...]
build() {
  local dir="$1"; shift
  local options=() targets=()
  while (($#)) && [ "$1" != "--" ]; do options+=("$1"); shift; done
  (($#)) && shift
  targets=("$@")
  cmake -S "$root" -B "$dir" "${options[@]}" >/dev/null || return 1
  if ((${#targets[@]})); then
    cmake --build "$dir" -j"$jobs" --target "${targets[@]}"
  else
    cmake --build "$dir" -j"$jobs"
  fi
}

echo "== build and test"
if build "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLESO_WERROR=ON; then
  run_ctest "$root/build"
else
  echo "build failed"; failed=$((failed + 1))
fi

echo "== address and undefined-behaviour sanitizers"
if build "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DLESO_WERROR=ON -DLESO_SANITIZE=ON -DLESO_BENCH=OFF; then
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_ctest "$root/build-asan"
else
  echo "sanitizer build failed"; failed=$((failed + 1))
fi

# The builds a packager or a player makes: optimised with GCC and with clang,
# and the Debian package with Debian's build flags (checked by lintian). They
# are held to no warnings, so a warning that only optimisation brings out
# cannot come back unseen.
echo "== optimised build (Release)"
if build "$root/build-release" -DCMAKE_BUILD_TYPE=Release -DLESO_WERROR=ON -DLESO_TESTS=OFF -DLESO_BENCH=OFF; then
  echo "release build: passed"; passed=$((passed + 1))
else
  echo "release build: FAILED"; failed=$((failed + 1))
fi

echo "== optimised build with clang (Release)"
if CXX=clang++ build "$root/build-release-clang" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release \
     -DLESO_WERROR=ON -DLESO_TESTS=OFF -DLESO_BENCH=OFF; then
  echo "clang release build: passed"; passed=$((passed + 1))
else
  echo "clang release build: FAILED"; failed=$((failed + 1))
fi

echo "== Debian package with Debian's build flags"
if "$root/tools/package.sh" -DLESO_WERROR=ON; then
  echo "package: passed"; passed=$((passed + 1))
else
  echo "package: FAILED"; failed=$((failed + 1))
fi

# Every *_fuzz target, each from a copy of its own seeds in fuzz/corpus/.
echo "== fuzz targets, $fuzz_runs inputs each (a fifth for the slow ones)"
if CXX=clang++ build "$root/build-fuzz" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
     -DLESO_FUZZ=ON -DLESO_WERROR=ON -DLESO_TESTS=OFF -DLESO_BENCH=OFF -DLESO_SOUND=OFF; then
  found=0
  for target in "$root"/build-fuzz/fuzz/*_fuzz; do
    [ -f "$target" ] && [ -x "$target" ] || continue
    found=1
    name="$(basename "$target")"
    # An input of these draws frames through a VT emulator, or expands a whole
    # entry's cursor addresses: a hundred times slower than the others.
    runs="$fuzz_runs"
    case "$name" in presenter_fuzz | terminal_caps_fuzz) runs=$((fuzz_runs / 5)) ;; esac
    corpus="$(mktemp -d)"
    artifacts="$(mktemp -d)"
    cp -r "$root/fuzz/corpus/$name/." "$corpus/" 2>/dev/null || true
    if "$target" -runs="$runs" -max_len=4096 -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1; then
      echo "$name: $(grep -E '^#[0-9]+.*DONE' "$log" | tail -n 1)"; echo "$name: passed"; passed=$((passed + 1))
    else
      tail -n 40 "$log"; echo "$name: FAILED (input kept in $artifacts)"; failed=$((failed + 1))
      artifacts=""
    fi
    rm -rf "$corpus" ${artifacts:+"$artifacts"}
  done
  if [ "$found" -eq 0 ]; then echo "no fuzz target built"; failed=$((failed + 1)); fi
else
  echo "fuzz build failed"; failed=$((failed + 1))
fi

echo "== web"
if "$root/tools/web.sh" build >"$log" 2>&1; then
  tail -n 1 "$log"
  node --test "$root"/tests/web/*_test.mjs 2>&1 | tee "$log"
  web_passed="$(sed -nE 's/^# pass ([0-9]+)$/\1/p' "$log" | tail -n 1)"
  web_failed="$(sed -nE 's/^# fail ([0-9]+)$/\1/p' "$log" | tail -n 1)"
  if [ -z "$web_passed" ] || [ -z "$web_failed" ]; then
    echo "browser tests reported no result"; failed=$((failed + 1))
  else
    passed=$((passed + web_passed))
    failed=$((failed + web_failed))
  fi
else
  tail -n 40 "$log"; echo "web build failed"; failed=$((failed + 1))
fi

echo
echo "tests: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
