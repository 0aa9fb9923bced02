#!/usr/bin/env bash
# Builds the comparison of the table engine with SQLite (an optimised build in
# build/bench) and runs it; the arguments go to the program (--reps N, --dir DIR).
#
#   bench/run.sh [--reps N] [--dir DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build/bench

"$top/scripts/install-deps.sh" test

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKRONDAL_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target table_bench >/dev/null
"$build/bench/table_bench" "$@"
