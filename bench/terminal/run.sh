#!/usr/bin/env bash
# Builds the program, the minimal ncursesw menu and the benchmark driver optimised, and runs
# the terminal benchmark: krondal and the minimal program side by side in one run, through
# the pseudo-terminal harness. Arguments go to the driver (the number of Down keys).

# Under sh (dash), not bash: start again with bash.
if [ -z "${BASH_VERSION:-}" ]; then
  command -v bash >/dev/null 2>&1 && exec bash "$0" "$@"
  echo "$0: run it with bash" >&2
  exit 2
fi
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build="$top/build/bench-terminal"

# The harness needs libvterm, the terminal descriptions and the rest of what the tests need.
"$top/scripts/install-deps.sh" test

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKRONDAL_BENCH=ON -DBUILD_TESTING=ON \
  >/dev/null
cmake --build "$build" -j "$(nproc)" --target terminal_bench >/dev/null
"$build/bench/terminal/terminal_bench" "$@"
