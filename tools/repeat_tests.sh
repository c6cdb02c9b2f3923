#!/usr/bin/env bash
# A failure that comes once in many runs: runs a test command COPIES at a
# time, ROUNDS times over, and keeps the whole output of each run that
# failed (its exit status not 0) in build-logs/repeat/; the others' go.
#
#   tools/repeat_tests.sh COPIES ROUNDS COMMAND [ARG...]
#   tools/repeat_tests.sh 12 25 node --test --test-reporter=tap tests/web/site_deploy_test.mjs
#
# The copies run side by side, so each must start its own servers and
# browsers on free ports, as the tests do. It prints one line a round and
# ends "R runs, F failed", with status 1 if any failed.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if (($# < 3)) || ! [[ "$1" =~ ^[1-9][0-9]*$ && "$2" =~ ^[1-9][0-9]*$ ]]; then
  sed -n '2,11s/^# \{0,1\}//p' "$0" >&2
  exit 2
fi
copies="$1"
rounds="$2"
shift 2
logs="$root/build-logs/repeat"
mkdir -p "$logs"
runs=0
failures=0
for ((r = 1; r <= rounds; ++r)); do
  pids=()
  for ((c = 1; c <= copies; ++c)); do
    (cd "$root" && exec "$@") >"$logs/run-$r-$c.log" 2>&1 </dev/null &
    pids+=($!)
  done
  failed=()
  for c in "${!pids[@]}"; do
    log="$logs/run-$r-$((c + 1)).log"
    if wait "${pids[$c]}"; then rm -f "$log"; else failed+=("$log"); fi
  done
  runs=$((runs + copies))
  failures=$((failures + ${#failed[@]}))
  echo "round $r: ${#failed[@]} of $copies failed${failed[*]:+ (${failed[*]})}"
done
echo "$runs runs, $failures failed"
((failures == 0))
