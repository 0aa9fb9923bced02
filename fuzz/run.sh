#!/usr/bin/env bash
# Builds the fuzz targets with clang, makes their seed corpus and runs each one for
# SECONDS. Exits non-zero when a target finds a crash, a leak, undefined behaviour or a
# broken property; the input that shows it is left in BUILD_DIR/findings/TARGET/. Inputs
# that once showed a fault are kept in fuzz/regressions/TARGET/ and run first, every time.
#
#   fuzz/run.sh BUILD_DIR SECONDS
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "Usage: fuzz/run.sh BUILD_DIR SECONDS" >&2
  exit 2
fi
top=$(cd "$(dirname "$0")/.." && pwd)
build=$1
seconds=$2
targets=(table_file value_text table_ops)

CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DKRONDAL_FUZZ=ON -DKRONDAL_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)" --target make_corpus "${targets[@]/%/_fuzzer}"

seeds=$build/seeds
rm -rf "$seeds"
"$build/fuzz/make_corpus" "$seeds"

status=0
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  findings=$build/findings/$target
  mkdir -p "$corpus" "$findings"
  echo "== fuzzing $target for $seconds s =="
  if ! "$build/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 \
      -print_final_stats=1 -artifact_prefix="$findings/" \
      "$corpus" "$seeds/$target" "$top/fuzz/regressions/$target"; then
    echo "fuzz/run.sh: $target found a fault; the input is in $findings/" >&2
    status=1
  fi
done
exit $status
