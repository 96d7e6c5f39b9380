#!/usr/bin/env bash
# Plays Tolvane against Fairy-Max inside xboard, unattended under a virtual
# display, and checks the saved games: a clock match with pondering on and a
# fixed-time-per-move match.
#
#   tests/xboard/match.sh ENGINE [WORKDIR]
#
# ENGINE is a path to the program, or a bare name that xboard finds on the
# PATH (an installed engine). XBOARD_CLOCK_GAMES and XBOARD_FIXED_GAMES set the
# number of games of each match (0 skips it).
#
# Needs the Debian packages xboard, xvfb and fairymax, and node with npm.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
engine="$1"
case "$engine" in */*) engine="$(realpath "$engine")" ;; esac
work="${2:-$(mktemp -d)}"
mkdir -p "$work"
work="$(realpath "$work")"
games_clock="${XBOARD_CLOCK_GAMES:-2}"
games_fixed="${XBOARD_FIXED_GAMES:-1}"

(cd "$here" && npm ci --no-audit --no-fund --silent)

play() {  # name games time-control-options...
  local name="$1" games="$2"
  shift 2
  [ "$games" -gt 0 ] || return 0
  rm -f "$work/$name.pgn"
  echo "xboard match '$name': $games games, options: $*"
  (cd "$work" && timeout 900 xvfb-run -a /usr/games/xboard -noGUI \
      -fcp "$engine" -fd "$work" -scp /usr/games/fairymax -sd "$work" \
      -mg "$games" "$@" -sgf "$work/$name.pgn" \
      -saveSettingsOnExit false -xexit -soundProgram "" \
      -debug -nameOfDebugFile "$work/$name.debug" >"$work/$name.log" 2>&1) || {
    echo "xboard ended with a failure; its output:"; tail -20 "$work/$name.log"; return 1; }
  grep -h "final score" "$work/$name.log" || true
  node "$here/check_pgn.mjs" "$work/$name.pgn" "$games"
}

play clock "$games_clock" -tc 0:20 -inc 0.2
play fixed "$games_fixed" -st 0:01
echo "xboard matches passed"
