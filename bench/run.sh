#!/usr/bin/env bash
# Builds the comparison of the table engine with SQLite (an optimised build in
# build/bench) and runs it; the arguments go to the program. N rounds (default 11) run
# interleaved, each figure is the median of its rounds, and a target that lies inside a
# figure's run-to-run spread is reported as such rather than as met or missed. DIR (default
# /dev/shm, else /tmp) holds the files, those of the durable save too: give a directory on
# a disk to see what its syncs cost.
#
#   bench/run.sh [--reps N] [--dir DIR]

# Under sh (dash), not bash: start again with bash.
if [ -z "${BASH_VERSION:-}" ]; then
  command -v bash >/dev/null 2>&1 && exec bash "$0" "$@"
  echo "$0: run it with bash" >&2
  exit 2
fi
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build/bench

"$top/scripts/install-deps.sh" test

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKRONDAL_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target table_bench >/dev/null
"$build/bench/table_bench" "$@"
