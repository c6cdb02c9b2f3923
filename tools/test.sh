#!/usr/bin/env bash
# Sets up, builds and runs every test: the unit and game tests and the
# end-to-end tests in tmux, all of them again under AddressSanitizer and
# UndefinedBehaviorSanitizer, a bounded run of the fuzz target, and the web
# build with its browser tests in headless Chromium.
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

# A packager's optimised build must build too, warnings and all (they are
# reported, not errors, as a packager would build it).
echo "== optimised build (Release)"
if build "$root/build-release" -DCMAKE_BUILD_TYPE=Release -DLESO_TESTS=OFF -DLESO_BENCH=OFF; then
  echo "release build: passed"; passed=$((passed + 1))
else
  echo "release build: FAILED"; failed=$((failed + 1))
fi

echo "== fuzz target, $fuzz_runs inputs"
if CXX=clang++ build "$root/build-fuzz" -DCMAKE_CXX_COMPILER=clang++ -DLESO_FUZZ=ON -DLESO_WERROR=ON \
     -DLESO_TESTS=OFF -DLESO_BENCH=OFF -DLESO_SOUND=OFF -- line_input_fuzz; then
  corpus="$(mktemp -d)"
  cp -r "$root/fuzz/corpus/." "$corpus/" 2>/dev/null || true
  if "$root/build-fuzz/fuzz/line_input_fuzz" -runs="$fuzz_runs" -max_len=4096 "$corpus" >"$log" 2>&1; then
    tail -n 2 "$log"; echo "fuzz: passed"; passed=$((passed + 1))
  else
    tail -n 40 "$log"; echo "fuzz: FAILED"; failed=$((failed + 1))
  fi
  rm -rf "$corpus"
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
