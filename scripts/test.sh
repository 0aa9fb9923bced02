#!/usr/bin/env bash
# Builds and runs every test: an optimised build with g++, a build with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer, and a bounded run of each fuzz target
# (KRONDAL_FUZZ_SECONDS, default 60). Warnings are errors in every build. The fuzzers'
# output goes to a log file; the script ends with one line per stage and a verdict, and
# exits non-zero when any stage failed.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
logs=$top/build/logs
mkdir -p "$logs"

summary=()
failed=0

# Ends with the summary and the verdict: every way out of the script goes through here.
finish() {
  echo
  echo "== summary (fuzzers' output: $(shown "$fuzz_log")) =="
  printf '%s\n' "${summary[@]}"
  if [ "$failed" -eq 0 ]; then
    echo "verdict: PASSED"
  else
    echo "verdict: FAILED"
  fi
  exit "$failed"
}

# A path inside the clone as the user sees it from the clone's top.
shown() { echo "${1#"$top"/}"; }

# build_and_test STAGE BUILD_DIR CMAKE_ARGS...: configures, builds and runs ctest.
build_and_test() {
  local stage=$1 dir=$2
  shift 2
  local log=$logs/$(basename "$dir").ctest.log
  echo "== $stage =="
  if ! cmake -S "$top" -B "$dir" -DKRONDAL_WERROR=ON "$@"; then
    summary+=("$stage: FAILED to configure")
    failed=1
    return
  fi
  if ! cmake --build "$dir" -j "$jobs"; then
    summary+=("$stage: FAILED to build")
    failed=1
    return
  fi
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" 2>&1 | tee "$log"
  local status=${PIPESTATUS[0]}
  # ctest's own count: "100% tests passed, 0 tests failed out of 225"
  local counts
  counts=$(sed -nE 's/^[0-9]+% tests passed, ([0-9]+) tests? failed out of ([0-9]+)$/\1 \2/p' \
    "$log" | tail -n 1)
  local passed="no test count"
  if [ -n "$counts" ]; then
    set -- $counts
    passed="$(($2 - $1)) of $2 tests passed"
  fi
  if [ "$status" -eq 0 ]; then
    summary+=("$stage: $passed")
  else
    summary+=("$stage: FAILED, $passed (ctest status $status; see $(shown "$log"))")
    failed=1
  fi
}

fuzz_log=$logs/fuzz.log
if ! "$top/scripts/install-deps.sh" test; then
  summary+=("packages: FAILED, some are missing (named above); no stage was run")
  failed=1
  finish
fi

build_and_test "optimised tests (g++)" "$top/build/release" -DCMAKE_BUILD_TYPE=Release \
  -DKRONDAL_BENCH=ON
build_and_test "sanitizer tests (clang)" "$top/build/sanitize-clang" \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DKRONDAL_SANITIZE=ON

seconds=${KRONDAL_FUZZ_SECONDS:-60}
echo "== fuzzing (each target $seconds s; output in $(shown "$fuzz_log")) =="
"$top/fuzz/run.sh" "$top/build/fuzz" "$seconds" >"$fuzz_log" 2>&1
fuzz_status=$?
while read -r target; do
  line=$(grep -E "^fuzz result: $target: " "$fuzz_log" | tail -n 1)
  if [ -n "$line" ]; then
    summary+=("fuzzing ${line#fuzz result: }")
    case "$line" in *"exit status"*) failed=1 ;; esac
  else
    summary+=("fuzzing $target: FAILED, not run (see $(shown "$fuzz_log"))")
    failed=1
  fi
done < <("$top/fuzz/run.sh" --list)
if [ "$fuzz_status" -ne 0 ]; then
  failed=1
fi

finish
