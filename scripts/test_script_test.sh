#!/usr/bin/env bash
# Runs scripts/test.sh as a user without root on a machine that lacks its packages (a
# dpkg-query that finds none, an id that is not 0): the script must still end with its
# summary and its verdict line, and fail, started with bash or with sh, and leave nothing
# in the clone. Then the scripts started with sh: each starts again with bash, or, where
# there is no bash, says to run it with bash.

# Under sh (dash), not bash: start again with bash.
if [ -z "${BASH_VERSION:-}" ]; then
  command -v bash >/dev/null 2>&1 && exec bash "$0" "$@"
  echo "$0: run it with bash" >&2
  exit 2
fi
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
printf '#!/bin/sh\nexit 1\n' >"$fake/dpkg-query"
printf '#!/bin/sh\necho 1000\n' >"$fake/id"
chmod +x "$fake/dpkg-query" "$fake/id"
output=""
fail() {
  echo "test_script_test: $1" >&2
  printf '%s\n' "$output" >&2
  exit 1
}

logs_before=$(ls -d "$top/build/logs" 2>/dev/null)
for shell in bash sh; do
  output=$(PATH="$fake:$PATH" "$shell" "$top/scripts/test.sh" 2>&1)
  status=$?
  [ "$status" -ne 0 ] || fail "$shell test.sh exited 0 without its packages"
  [ "$(printf '%s\n' "$output" | tail -n 1)" = "verdict: FAILED" ] ||
    fail "$shell test.sh: no verdict line at the end"
  printf '%s\n' "$output" | grep -q '^packages: FAILED' ||
    fail "$shell test.sh: the summary does not name the packages"
  printf '%s\n' "$output" | grep -q '^Missing packages: ' ||
    fail "$shell test.sh: the missing packages are not named"
done
[ "$(ls -d "$top/build/logs" 2>/dev/null)" = "$logs_before" ] ||
  fail "test.sh made build/logs without running a stage"

# Under sh: the usage texts come from bash, with their statuses.
output=$(sh "$top/scripts/install-deps.sh" nosuch 2>&1)
[ $? -eq 2 ] && [ "$output" = "Usage: scripts/install-deps.sh [run|test]" ] ||
  fail "sh install-deps.sh nosuch"
output=$(sh "$top/fuzz/run.sh" 2>&1)
[ $? -eq 2 ] && [[ $output == Usage:* ]] || fail "sh fuzz/run.sh"

# A sh that finds no bash says so, for every script.
nobash=$fake/nobash
mkdir "$nobash"
for script in scripts/run.sh scripts/test.sh scripts/install-deps.sh scripts/test_script_test.sh \
              fuzz/run.sh bench/run.sh bench/terminal/run.sh; do
  output=$(PATH="$nobash" /bin/sh "$top/$script" 2>&1)
  [ $? -eq 2 ] && [ "$output" = "$top/$script: run it with bash" ] || fail "no bash: $script"
done
exit 0
