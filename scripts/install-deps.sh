#!/usr/bin/env bash
# Installs the Debian packages that KRONDAL needs.
#
#   scripts/install-deps.sh [run|test]
#
# run (the default): what building and running the program needs: a compiler, CMake,
# pkg-config and ncursesw. test: that and what the tests and benchmarks need besides:
# GoogleTest, SQLite (the engine's benchmark compares with it), libvterm, tmux, the terminal
# descriptions of ncurses-term, man, clang with its sanitizer and fuzzer runtime, and
# dpkg-dev (dpkg-shlibdeps finds the Debian package's dependencies; its test builds one).
# As root it installs what is missing; otherwise it names what to install and fails.

# Under sh (dash), not bash: start again with bash.
if [ -z "${BASH_VERSION:-}" ]; then
  command -v bash >/dev/null 2>&1 && exec bash "$0" "$@"
  echo "$0: run it with bash" >&2
  exit 2
fi
set -euo pipefail

run_packages=(cmake g++ make pkg-config libncurses-dev)
test_packages=(googletest libgtest-dev libsqlite3-dev libvterm-dev tmux ncurses-term man-db
               clang libclang-rt-14-dev dpkg-dev)

case "${1:-run}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "Usage: scripts/install-deps.sh [run|test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}" >/dev/null
