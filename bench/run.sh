#!/usr/bin/env bash
# Builds the comparison of the table engine with SQLite (an optimised build in
# build/bench) and runs it; the arguments go to the program (--reps N, --dir DIR).
#
#   bench/run.sh [--reps N] [--dir DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build/bench

"$top/scripts/install-deps.sh"
if ! dpkg-query -W -f='${Status}' libsqlite3-dev 2>/dev/null | grep -q "install ok installed"; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing package: libsqlite3-dev (sudo apt-get install libsqlite3-dev)" >&2
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq libsqlite3-dev >/dev/null
fi

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKRONDAL_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target table_bench >/dev/null
"$build/bench/table_bench" "$@"
