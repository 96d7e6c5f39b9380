#!/usr/bin/env bash
# Plays Tolvane against Fairy-Max inside xboard, unattended under a virtual
# display, and checks the saved games: a clock match with pondering on and a
# fixed-time-per-move match.
#
#   tests/xboard/match.sh ENGINE [WORKDIR]
#
# ENGINE is a path to the program, or a bare name that xboard finds on the
# PATH (an installed engine). XBOARD_CLOCK_GAMES and XBOARD_FIXED_GAMES set the
# number of games of each match (0 skips it). With MATCH_PROTOCOL=uci the
# engine plays in UCI mode behind Debian's polyglot adapter (UCI to xboard),
# the clock match with pondering asked for, and the adapter's log is checked
# for illegal moves too (tests/xboard/uci_match.sh does this).
#
# Needs the Debian packages xboard, xvfb and fairymax (and polyglot for UCI),
# and node with npm.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
engine="$1"
case "$engine" in */*) engine="$(realpath "$engine")" ;; esac
work="${2:-$(mktemp -d)}"
mkdir -p "$work"
work="$(realpath "$work")"
games_clock="${XBOARD_CLOCK_GAMES:-2}"
games_fixed="${XBOARD_FIXED_GAMES:-1}"
protocol="${MATCH_PROTOCOL:-xboard}"
polyglot="$(command -v polyglot || echo /usr/games/polyglot)"

(cd "$here" && npm ci --no-audit --no-fund --silent)

play() {  # name games time-control-options...
  local name="$1" games="$2"
  shift 2
  [ "$games" -gt 0 ] || return 0
  rm -f "$work/$name.pgn"
  echo "$protocol match '$name': $games games, options: $*"
  local first="$engine"
  # polyglot starts the engine and sends "uci"; its log keeps both sides.
  [ "$protocol" = uci ] && first="$polyglot -noini -ec $engine -ed $work -log true -lf $work/$name.polyglot.log"
  (cd "$work" && timeout 900 xvfb-run -a /usr/games/xboard -noGUI \
      -fcp "$first" -fd "$work" -scp /usr/games/fairymax -sd "$work" \
      -mg "$games" "$@" -sgf "$work/$name.pgn" \
      -saveSettingsOnExit false -xexit -soundProgram "" \
      -debug -nameOfDebugFile "$work/$name.debug" >"$work/$name.log" 2>&1) || {
    echo "xboard ended with a failure; its output:"; tail -20 "$work/$name.log"; return 1; }
  grep -h "final score" "$work/$name.log" || true
  # Behind the adapter: the engine never answered with anything but a legal move.
  if [ "$protocol" = uci ] && grep -E "illegal|Illegal|bestmove \(none\)" "$work/$name.polyglot.log" |
      grep -v "info string" >/dev/null; then
    echo "the adapter's log reports an illegal move:"; grep -E "illegal|Illegal" "$work/$name.polyglot.log" | head
    return 1
  fi
  node "$here/check_pgn.mjs" "$work/$name.pgn" "$games"
}

if [ "$protocol" = uci ]; then
  play uci-clock "$games_clock" -tc 0:20 -inc 0.2 -ponderNextMove true
  play uci-fixed "$games_fixed" -st 0:01
  echo "UCI matches passed"
else
  play clock "$games_clock" -tc 0:20 -inc 0.2
  play fixed "$games_fixed" -st 0:01
  echo "xboard matches passed"
fi
