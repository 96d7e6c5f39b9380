#!/usr/bin/env bash
# Checks the Windows build under Wine against the Linux build.
#
#   tests/windows/wine_check.sh BUILD_DIR LINUX_BINARY
#
# BUILD_DIR is the Windows build (cmake --preset windows-release: build-windows)
# and LINUX_BINARY the Linux program to compare with (build/tolvane). Runs, in
# a Wine prefix made for the run and removed after it:
#  - the bench signature (tests/check_bench.sh),
#  - the thinking lines at sd 5 and sd 7 against the records (tests/thinking.py),
#  - tests/windows/wine_check.py: both protocols' sessions and perft compared
#    with the Linux build's, CRLF input, the opening book, the ways a run
#    ends, the memory report, and the release archive when BUILD_DIR holds it
#    (cpack -G ZIP),
#  - one game at a second a move against Fairy-Max in xboard
#    (tests/xboard/match.sh), when xboard, xvfb and fairymax are installed;
#    WINE_GAME=0 leaves it out.
# Needs wine64 (Debian packages wine64 and wine) and python3.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(cd "$here/../.." && pwd)"
if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR LINUX_BINARY" >&2
  exit 2
fi
build="$(realpath "$1")"
linux="$(realpath "$2")"
[ -f "$build/tolvane.exe" ] || { echo "wine_check: no $build/tolvane.exe" >&2; exit 1; }

wine="$(command -v wine64 || true)"
[ -n "$wine" ] || [ ! -x /usr/lib/wine/wine64 ] || wine=/usr/lib/wine/wine64
[ -n "$wine" ] || wine="$(command -v wine || true)"
[ -n "$wine" ] || { echo "wine_check: wine64 is not installed (Debian package wine64)" >&2; exit 1; }
wineserver="$(command -v wineserver || echo /usr/lib/wine/wineserver64)"

WINEPREFIX="$(mktemp -d)"
WINEDEBUG=-all
export WINEPREFIX WINEDEBUG
work="$(mktemp -d)"
cleanup() {
  timeout 60 "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX" "$work"
}
trap cleanup EXIT

echo "-- making the Wine prefix"
# One server for the whole run: left to itself it ends a moment after the
# last program, and a program that starts just then fails to connect.
"$wineserver" -p
timeout 300 "$wine" wineboot --init >/dev/null 2>&1 || { echo "wine_check: wineboot failed" >&2; exit 1; }

# The scripts written for the Linux program start this one instead.
engine="$work/tolvane-wine"
printf '#!/bin/sh\nexec "%s" "%s" "$@"\n' "$wine" "$build/tolvane.exe" >"$engine"
chmod +x "$engine"

echo "-- bench signature"
timeout 600 "$source_dir/tests/check_bench.sh" "$engine"

echo "-- thinking lines against the records"
timeout 900 python3 "$source_dir/tests/thinking.py" "$engine"

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
archive="$build/tolvane-$version-windows-x86_64.zip"
zip_args=()
if [ -f "$archive" ]; then
  zip_args=(--zip "$archive" --version "$version")
else
  echo "-- no $archive: the archive is not checked"
fi
echo "-- sessions against the Linux build"
timeout 1200 python3 "$here/wine_check.py" --wine "$wine" "${zip_args[@]}" "$build" "$linux"

if [ "${WINE_GAME:-1}" != 0 ] && [ -x /usr/games/xboard ] && [ -x /usr/games/fairymax ] &&
    command -v xvfb-run >/dev/null; then
  echo "-- one game against Fairy-Max in xboard"
  XBOARD_CLOCK_GAMES=0 XBOARD_FIXED_GAMES=1 "$source_dir/tests/xboard/match.sh" "$engine" "$work/match"
else
  echo "-- no game against Fairy-Max (WINE_GAME=0, or xboard, xvfb or fairymax missing)"
fi
echo "wine_check: the Windows build passed"
