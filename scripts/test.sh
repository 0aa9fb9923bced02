#!/usr/bin/env bash
# Builds and runs every test: an optimised build with g++, a build with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer, and a bounded run of each fuzz target.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$top/scripts/install-deps.sh" --with-fuzz

build_and_test() {
  local dir=$1; shift
  cmake -S "$top" -B "$dir" "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

echo "== optimised build =="
build_and_test "$top/build/release" -DCMAKE_BUILD_TYPE=Release -DKRONDAL_BENCH=ON
echo "== sanitizer build (clang) =="
build_and_test "$top/build/sanitize-clang" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DKRONDAL_SANITIZE=ON

if [ -x "$top/fuzz/run.sh" ] && command -v clang++ >/dev/null; then
  echo "== fuzzing =="
  "$top/fuzz/run.sh" "$top/build/fuzz" "${KRONDAL_FUZZ_SECONDS:-60}"
fi
