#!/usr/bin/env bash
# Builds KRONDAL if needed and runs it in this terminal. Arguments go to the program.
# The build (build/run) holds every installed target, so `cmake --install build/run` works
# after it; no test is built.

# Under sh (dash), not bash: start again with bash.
if [ -z "${BASH_VERSION:-}" ]; then
  command -v bash >/dev/null 2>&1 && exec bash "$0" "$@"
  echo "$0: run it with bash" >&2
  exit 2
fi
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build/run
"$top/scripts/install-deps.sh" run
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
exec "$build/app/krondal" "$@"
