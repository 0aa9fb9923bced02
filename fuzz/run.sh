#!/usr/bin/env bash
# Builds the fuzz targets with clang, makes their seed corpus and runs each one for
# SECONDS. Exits non-zero when a target finds a crash, a leak, undefined behaviour or a
# broken property; the input that shows it is left in BUILD_DIR/findings/TARGET/. Inputs
# that once showed a fault are kept in fuzz/regressions/TARGET/ and run first, every time.
# After each target one line "fuzz result: TARGET: N executions, M findings" tells how it
# went (followed by ", exit status S" when the target failed).
#
#   fuzz/run.sh BUILD_DIR SECONDS
#   fuzz/run.sh --list          the targets, one a line

# Under sh (dash), not bash: start again with bash.
if [ -z "${BASH_VERSION:-}" ]; then
  command -v bash >/dev/null 2>&1 && exec bash "$0" "$@"
  echo "$0: run it with bash" >&2
  exit 2
fi
set -euo pipefail
targets=(table_file value_text table_ops key_decoder)

if [ "${1:-}" = "--list" ] && [ $# -eq 1 ]; then
  printf '%s\n' "${targets[@]}"
  exit 0
fi
if [ $# -ne 2 ]; then
  echo "Usage: fuzz/run.sh BUILD_DIR SECONDS | fuzz/run.sh --list" >&2
  exit 2
fi
top=$(cd "$(dirname "$0")/.." && pwd)
build=$1
seconds=$2

CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DKRONDAL_FUZZ=ON -DBUILD_TESTING=OFF \
  -DKRONDAL_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)" --target make_corpus "${targets[@]/%/_fuzzer}"

seeds=$build/seeds
rm -rf "$seeds"
"$build/fuzz/make_corpus" "$seeds"

status=0
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  findings=$build/findings/$target
  output=$build/$target.log
  mkdir -p "$corpus" "$findings" "$seeds/$target"  # a target may have no seeds
  started=$build/$target.started
  touch "$started"
  echo "== fuzzing $target for $seconds s =="
  result=0
  "$build/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$findings/" \
    "$corpus" "$seeds/$target" "$top/fuzz/regressions/$target" 2>&1 | tee "$output" || result=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$output" | tail -n 1)
  found=$(find "$findings" -type f -newer "$started" | wc -l)
  line="fuzz result: $target: ${executions:-0} executions, $found findings"
  if [ "$result" -ne 0 ]; then
    echo "fuzz/run.sh: $target found a fault; the input is in $findings/" >&2
    status=1
    line+=", exit status $result"
  fi
  echo "$line"
done
exit $status
