#!/usr/bin/env bash
# Builds and runs every test: an optimised build with g++, a build with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer, and a bounded run of each fuzz target
# (KRONDAL_FUZZ_SECONDS, default 60). Warnings are errors in every build. The fuzzers'
# output goes to a log file; the script ends with one line per stage and a verdict, and
# exits non-zero when any stage failed. Run as root (as CI does), it runs the optimised
# tests a second time as a user without root (see unprivileged_tests).

# Under sh (dash), not bash: start again with bash.
if [ -z "${BASH_VERSION:-}" ]; then
  command -v bash >/dev/null 2>&1 && exec bash "$0" "$@"
  echo "$0: run it with bash" >&2
  exit 2
fi
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
logs=$top/build/logs
# The user the unprivileged stage runs as.
unprivileged_uid=65534
unprivileged_gid=65534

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

# What build_and_test builds from, and the command that runs its steps (none: this user).
stage_source=$top
stage_runner=()

# build_and_test STAGE BUILD_DIR CMAKE_ARGS...: configures, builds and runs ctest.
build_and_test() {
  local stage=$1 dir=$2
  shift 2
  local log=$logs/$(basename "$dir").ctest.log
  echo "== $stage =="
  if ! "${stage_runner[@]}" cmake -S "$stage_source" -B "$dir" -DKRONDAL_WERROR=ON "$@"; then
    summary+=("$stage: FAILED to configure")
    failed=1
    return
  fi
  if ! "${stage_runner[@]}" cmake --build "$dir" -j "$jobs"; then
    summary+=("$stage: FAILED to build")
    failed=1
    return
  fi
  "${stage_runner[@]}" ctest --test-dir "$dir" --output-on-failure -j "$jobs" 2>&1 | tee "$log"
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

# The optimised tests once more, as a user without root, when this script runs as root:
# every test must pass for a normal user as well. That user may not be able to reach this
# clone (one under /root, say), and the tests install from and write into their build
# tree, so the stage works on a copy in a scratch directory: the clone's files (its build
# trees and .git left out), which that user may read but not write, so that a test that
# writes into the source tree fails here; and a build tree of that user's own. The scratch
# directory is removed afterwards.
scratch=""
unprivileged_tests() {
  local name="unprivileged tests (g++, uid $unprivileged_uid)"
  if [ "$(id -u)" -ne 0 ]; then
    summary+=("unprivileged tests: not needed, every stage ran as uid $(id -u)")
    return
  fi
  local runner
  if command -v setpriv >/dev/null; then
    runner=(setpriv "--reuid=$unprivileged_uid" "--regid=$unprivileged_gid" --clear-groups)
  elif command -v runuser >/dev/null; then
    runner=(runuser -u "#$unprivileged_uid" --)
  else
    summary+=("$name: FAILED, neither setpriv nor runuser is installed")
    failed=1
    return
  fi
  # In /tmp, which every user reaches (root's TMPDIR may not be).
  scratch=$(mktemp -d /tmp/krondal-unprivileged.XXXXXX)
  trap 'rm -rf "$scratch"' EXIT
  chmod 0755 "$scratch"
  mkdir "$scratch/source" "$scratch/unprivileged" "$scratch/home"
  tar -C "$top" --exclude=./build --exclude=./.git -cf - . |
    tar -C "$scratch/source" --no-same-owner -xf -
  chmod -R u+w,a+rX,go-w "$scratch/source"
  chown "$unprivileged_uid:$unprivileged_gid" "$scratch/unprivileged" "$scratch/home"
  stage_source=$scratch/source
  # A normal user's PATH too (ENV_PATH of Debian's login.defs): no sbin directory.
  stage_runner=("${runner[@]}" env "HOME=$scratch/home" "TMPDIR=/tmp"
    "PATH=/usr/local/bin:/usr/bin:/bin")
  build_and_test "$name" "$scratch/unprivileged" -DCMAKE_BUILD_TYPE=Release
  stage_source=$top
  stage_runner=()
  rm -rf "$scratch"
  trap - EXIT
}

fuzz_log=$logs/fuzz.log
if ! "$top/scripts/install-deps.sh" test; then
  summary+=("packages: FAILED, some are missing (named above); no stage was run")
  failed=1
  finish
fi
mkdir -p "$logs"

build_and_test "optimised tests (g++)" "$top/build/release" -DCMAKE_BUILD_TYPE=Release \
  -DKRONDAL_BENCH=ON
unprivileged_tests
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
