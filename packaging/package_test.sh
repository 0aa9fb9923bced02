#!/usr/bin/env bash
# The Debian package as dpkg takes it: built with CPack from the build BUILD into a scratch
# directory, installed with dpkg into a scratch root (its own database, its own log; no
# superuser needed, nothing of this machine touched), run from there, and removed again.
#
#   packaging/package_test.sh CPACK BUILD VERSION
#
# Exit status 0, 1 on a failure (what failed on standard error), 77 when dpkg is missing.
set -uo pipefail
cpack=$1 build=$2 version=$3
for tool in "$cpack" dpkg dpkg-deb; do
  command -v "$tool" >/dev/null || { echo "package_test: no $tool here" >&2; exit 77; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "package_test: $1" >&2
  exit 1
}

"$cpack" --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
deb=$(find "$scratch/out" -maxdepth 1 -name '*.deb')
[ -n "$deb" ] || fail "cpack made no .deb"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = krondal ] || fail "package name: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "version: $(field Version)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer field"
[[ $(field Depends) == *libncursesw6* ]] || fail "no dependency on ncursesw: $(field Depends)"

expected="./usr/bin/krondal
./usr/bin/krondal-tbl
./usr/share/bash-completion/completions/krondal
./usr/share/bash-completion/completions/krondal-tbl
./usr/share/man/man1/krondal-tbl.1
./usr/share/man/man1/krondal.1"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | sort)
[ "$files" = "$expected" ] || fail "the package holds:
$files"

root=$scratch/root
admin=$root/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates"
: >"$admin/status"
# The scratch root has no libc6 and the like: the dependencies are checked above. dpkg
# refuses to run without ldconfig and start-stop-daemon in PATH, and a normal user's PATH
# has no sbin directory.
dpkg_here=(env "PATH=$PATH:/usr/local/sbin:/usr/sbin:/sbin"
  dpkg --force-not-root --force-depends --root="$root" --log="$scratch/dpkg.log")
"${dpkg_here[@]}" -i "$deb" >"$scratch/dpkg.out" 2>&1 || { cat "$scratch/dpkg.out" >&2; fail "dpkg -i failed"; }
[ "$("$root/usr/bin/krondal" --version)" = "krondal $version" ] || fail "installed krondal does not run"
[ "$("$root/usr/bin/krondal-tbl" --version)" = "krondal-tbl $version" ] ||
  fail "installed krondal-tbl does not run"
# A table beside the installed program is the user's: dpkg -r keeps it.
: >"$root/usr/bin/tirveksu.db"
"${dpkg_here[@]}" -r krondal >"$scratch/dpkg.out" 2>&1 || { cat "$scratch/dpkg.out" >&2; fail "dpkg -r failed"; }
left=$(cd "$root" && find usr -type f | sort)
[ "$left" = usr/bin/tirveksu.db ] || fail "dpkg -r left: $left"
exit 0
