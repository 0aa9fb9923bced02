#!/usr/bin/env bash
# Builds KRONDAL if needed and runs it in this terminal. Arguments go to the program.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build/run" -DCMAKE_BUILD_TYPE=Release -DKRONDAL_TESTS=OFF >/dev/null
cmake --build "$top/build/run" --target krondal -j "$(nproc)" >/dev/null
exec "$top/build/run/app/krondal" "$@"
