# The test command's stages, sourced by tools/test.sh.
#
#   stage NAME LABEL COUNTER COMMAND [ARG...]
#
# runs COMMAND with its whole output in $stage_logs/NAME.log, prints LABEL, the
# result and the time taken on one line, and adds the stage's counts to the
# totals. COUNTER reads the log and the exit status and prints "PASSED FAILED":
#   exit_status    one check: passed when COMMAND exits 0
#   ctest_results  ctest's own count of tests
#   node_results   node's test runner's count (give it --test-reporter=tap)
#   each_line      lines "PASS name" and "FAIL name" that COMMAND prints
#   test_results   the closing line "tests: N passed, M failed" of a whole
#                  test command run somewhere else (another release's root)
# A failed stage prints its log's path and the lines that say what failed (a
# compiler's errors, a test's failed assertion), or else its last lines, never
# the build's command lines. stage returns 0 only
# when the stage passed, so a stage that needs an earlier one follows it
# with &&. VERBOSE=1 shows every stage's output as it comes.

passed=0
failed=0
stage_logs="${stage_logs:-$root/build-logs/test}"
tail_lines="${TAIL_LINES:-40}"

exit_status() {  # LOG STATUS
  if (($2)); then echo "0 1"; else echo "1 0"; fi
}

ctest_results() {  # LOG STATUS
  local line
  line="$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -n 1)"
  if [ -z "$line" ]; then echo "0 1"; return; fi
  local f total
  f="$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")"
  total="$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")"
  # A failure ctest does not count (a timeout of the whole run, a crash) is one more.
  if (($2)) && ((f == 0)); then f=1; fi
  echo "$((total - f)) $f"
}

node_results() {  # LOG STATUS
  local p f
  p="$(sed -nE 's/^# pass ([0-9]+)$/\1/p' "$1" | tail -n 1)"
  f="$(sed -nE 's/^# fail ([0-9]+)$/\1/p' "$1" | tail -n 1)"
  if [ -z "$p" ] || [ -z "$f" ]; then echo "0 1"; return; fi
  if (($2)) && ((f == 0)); then f=1; fi
  echo "$p $f"
}

test_results() {  # LOG STATUS
  local line p f
  line="$(grep -E '^tests: [0-9]+ passed, [0-9]+ failed$' "$1" | tail -n 1)"
  if [ -z "$line" ]; then echo "0 1"; return; fi
  p="$(sed -E 's/^tests: ([0-9]+) passed.*/\1/' <<<"$line")"
  f="$(sed -E 's/.* ([0-9]+) failed$/\1/' <<<"$line")"
  if (($2)) && ((f == 0)); then f=1; fi
  echo "$p $f"
}

each_line() {  # LOG STATUS
  local p f
  p="$(grep -c '^PASS ' "$1")"
  f="$(grep -c '^FAIL ' "$1")"
  if ((p + f == 0)) || { (($2)) && ((f == 0)); }; then f=$((f + 1)); fi
  echo "$p $f"
}

# What a failed stage's log says went wrong: the compilers' and linkers'
# errors, the test frameworks' failed assertions (GoogleTest, pytest, node's
# runner, sanitizers), and the failed lines of a stage run elsewhere, each with
# a few lines after it; the log's last lines where none of these is found.
# Lines that are command lines (a compiler's or make's) are left out.
failure_lines() {  # LOG
  local pattern=': (fatal )?error:|undefined reference|CMake Error|\*\*\* No rule|: Failure$|^\[  FAILED  \]|^E +|^FAILED |^not ok |^ +error: |ERROR: (Address|Undefined|Leak)Sanitizer|runtime error:|^  \| |^Traceback|Error: |^failed: |… .*(FAILED|[1-9][0-9]* failed) \('
  local excerpt
  excerpt="$(grep -v -E '^(/usr/bin/)?(c\+\+|g\+\+|clang\+\+|em\+\+|cc|gcc) |^g?make(\[[0-9]+\])?: |^\[ *[0-9]+%\]' "$1" |
    grep -E -A "${context_lines:-4}" -e "$pattern" | head -n "$tail_lines")"
  if [ -n "$excerpt" ]; then
    echo "$excerpt"
    echo "  … (the whole log: $1)"
  else
    tail -n "$tail_lines" "$1"
  fi
}

# 75 s as "1m15s", 9 s as "9s".
stage_time() {
  local s="$1"
  if ((s >= 60)); then printf '%dm%02ds' $((s / 60)) $((s % 60)); else printf '%ds' "$s"; fi
}

stage() {
  local name="$1" label="$2" counter="$3"
  shift 3
  local log="$stage_logs/$name.log"
  mkdir -p "$stage_logs"
  local start=$SECONDS status=0
  if [ "${VERBOSE:-0}" = 1 ]; then
    echo "== $label"
    "$@" 2>&1 </dev/null | tee "$log" || status=$?
  else
    printf '%s… ' "$label"
    "$@" >"$log" 2>&1 </dev/null || status=$?
  fi
  local counts p f
  counts="$("$counter" "$log" "$status")"
  read -r p f <<<"$counts"
  passed=$((passed + p))
  failed=$((failed + f))
  local result
  if [ "$counter" = exit_status ]; then
    if ((f)); then result="FAILED"; else result="passed"; fi
  else
    result="$p passed, $f failed"
  fi
  [ "${VERBOSE:-0}" = 1 ] && printf '%s: ' "$label"
  echo "$result ($(stage_time $((SECONDS - start))))"
  if ((f)); then
    echo "  log: $log"
    [ "${VERBOSE:-0}" = 1 ] || failure_lines "$log" | sed 's/^/  | /'
    return 1
  fi
  return 0
}

# The closing line; the exit status says whether everything passed.
finish() {
  echo
  echo "tests: $passed passed, $failed failed"
  ((failed == 0))
  exit
}
