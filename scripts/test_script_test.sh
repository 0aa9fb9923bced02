#!/usr/bin/env bash
# Runs scripts/test.sh as a user without root on a machine that lacks its packages (a
# dpkg-query that finds none, an id that is not 0): the script must still end with its
# summary and its verdict line, and fail.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
printf '#!/bin/sh\nexit 1\n' >"$fake/dpkg-query"
printf '#!/bin/sh\necho 1000\n' >"$fake/id"
chmod +x "$fake/dpkg-query" "$fake/id"
output=$(PATH="$fake:$PATH" bash "$top/scripts/test.sh" 2>&1)
status=$?
fail() {
  echo "test_script_test: $1" >&2
  printf '%s\n' "$output" >&2
  exit 1
}
[ "$status" -ne 0 ] || fail "test.sh exited 0 without its packages"
[ "$(printf '%s\n' "$output" | tail -n 1)" = "verdict: FAILED" ] || fail "no verdict line at the end"
printf '%s\n' "$output" | grep -q '^packages: FAILED' || fail "the summary does not name the packages"
printf '%s\n' "$output" | grep -q '^Missing packages: ' || fail "the missing packages are not named"
exit 0
