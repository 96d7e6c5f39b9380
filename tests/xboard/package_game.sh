#!/usr/bin/env bash
# Installs the Debian package as a user would, plays one game in xboard with
# the installed engine picked by name (xboard -fcp tolvane), then removes the
# package and checks that every file it installed is gone.
#
#   tests/xboard/package_game.sh tolvane_<version>_<arch>.deb [WORKDIR]
#
# Runs as root (apt-get). Needs xboard, xvfb, fairymax, node with npm.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
deb="$(realpath "$1")"
work="${2:-$(mktemp -d)}"
files="$here/../../packaging/installed-files.txt"
export DEBIAN_FRONTEND=noninteractive

apt-get install -y -q "$deb"
dpkg-deb -f "$deb" Package Version Architecture Section Depends

# Exactly the files of the install list, under /usr.
expected="$(sed 's|^|/usr/|' "$files")"
installed="$(dpkg -L tolvane | while read -r f; do [ -d "$f" ] && [ ! -L "$f" ] || echo "$f"; done | LC_ALL=C sort)"
if [ "$expected" != "$installed" ]; then
  echo "FAIL: the package installed other files than packaging/installed-files.txt:"
  diff <(echo "$expected") <(echo "$installed") || true
  exit 1
fi

# Debian puts games in /usr/games, which every user's PATH holds (root's too
# here, as it would for a user).
case ":$PATH:" in *:/usr/games:*) ;; *) export PATH="$PATH:/usr/games" ;; esac
[ "$(command -v tolvane)" = /usr/games/tolvane ] || { echo "FAIL: tolvane is not found on the PATH"; exit 1; }
if command -v man >/dev/null; then
  [ "$(man -w 6 tolvane)" = /usr/share/man/man6/tolvane.6.gz ] || { echo "FAIL: man does not find tolvane(6)"; exit 1; }
fi

XBOARD_CLOCK_GAMES=1 XBOARD_FIXED_GAMES=0 "$here/match.sh" tolvane "$work"

apt-get remove -y -q tolvane
left=""
while read -r f; do
  if [ -e "$f" ] || [ -L "$f" ]; then left+="$f "; fi
done <<<"$expected"
[ -z "$left" ] || { echo "FAIL: left behind after removal: $left"; exit 1; }
status="$(dpkg-query -W -f='${Status}' tolvane 2>/dev/null || true)"
if [[ "$status" == *" installed"* ]]; then
  echo "FAIL: the package is still installed"; exit 1
fi
echo "package check passed: installed, played by name, removed"
