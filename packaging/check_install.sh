#!/usr/bin/env bash
# Installs a configured and built build folder into a fresh temporary prefix
# and checks what lands there: exactly the files of packaging/installed-files.txt,
# programs that start and report the project version, a manual page that
# renders without warnings, and a changelog whose first entry is this version.
#
#   packaging/check_install.sh BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
if ! diff -u "$here/installed-files.txt" <(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort); then
  echo "FAIL: the installed files differ from packaging/installed-files.txt (- expected, + installed)"
  exit 1
fi

version="$(sed -n 's/^project(Tolvane VERSION \([0-9.]*\).*/\1/p' "$here/../CMakeLists.txt")"
for program in tolvane tolvane-short-clock; do
  # sed reads to the end, so the engine never writes into a closed pipe
  banner="$(echo quit | "$prefix/games/$program" | sed -n 1p)"
  [ "$banner" = "Welcome to Tolvane v$version for Win32" ] || { echo "FAIL: $program says '$banner'"; exit 1; }
done
[ "$(readlink "$prefix/share/man/man6/tolvane-short-clock.6.gz")" = tolvane.6.gz ] || {
  echo "FAIL: the manual page of tolvane-short-clock is not a link to tolvane.6.gz"; exit 1; }
warnings="$(zcat "$prefix/share/man/man6/tolvane.6.gz" | groff -ww -z -man 2>&1)"
if command -v man >/dev/null; then  # as lintian renders it
  warnings+="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$prefix/share/man/man6/tolvane.6.gz" 2>&1 >/dev/null)"
fi
[ -z "$warnings" ] || { echo "FAIL: the manual page has warnings:"; echo "$warnings"; exit 1; }
grep -q "^\.TH TOLVANE 6 .*\"Tolvane $version\"" <(zcat "$prefix/share/man/man6/tolvane.6.gz") || {
  echo "FAIL: the manual page does not carry the version $version"; exit 1; }
logged="$(sed -n '1s/^tolvane (\([^)]*\)).*/\1/p' "$here/changelog")"
[ "$logged" = "$version" ] || { echo "FAIL: packaging/changelog begins with $logged, the project is $version"; exit 1; }
echo "install check passed: $(wc -l <"$here/installed-files.txt") files, version $version"
