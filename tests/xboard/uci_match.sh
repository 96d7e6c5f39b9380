#!/usr/bin/env bash
# Plays Tolvane in UCI mode, behind Debian's polyglot adapter (UCI to xboard),
# against Fairy-Max inside xboard, unattended under a virtual display, and
# checks the saved games: a clock match with increment and pondering, and a
# fixed-time-per-move match.
#
#   tests/xboard/uci_match.sh ENGINE [WORKDIR]
#
# Needs the Debian packages xboard, polyglot, xvfb and fairymax, and node
# with npm.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
engine="$(realpath "$1")"
work="${2:-$(mktemp -d)}"
mkdir -p "$work"
work="$(realpath "$work")"
games_clock="${UCI_CLOCK_GAMES:-2}"
games_fixed="${UCI_FIXED_GAMES:-1}"
polyglot="$(command -v polyglot || echo /usr/games/polyglot)"

(cd "$here" && npm ci --no-audit --no-fund --silent)

play() {  # name games time-control-options...
  local name="$1" games="$2"
  shift 2
  rm -f "$work/$name.pgn"
  echo "UCI match '$name': $games games, options: $*"
  # polyglot starts the engine and sends "uci"; its log keeps both sides.
  local adapter="$polyglot -noini -ec $engine -ed $work -log true -lf $work/$name.polyglot.log"
  (cd "$work" && timeout 900 xvfb-run -a /usr/games/xboard -noGUI \
      -fcp "$adapter" -fd "$work" -scp /usr/games/fairymax -sd "$work" \
      -mg "$games" "$@" -sgf "$work/$name.pgn" \
      -saveSettingsOnExit false -xexit -soundProgram "" \
      -debug -nameOfDebugFile "$work/$name.debug" >"$work/$name.log" 2>&1) || {
    echo "xboard ended with a failure; its output:"; tail -20 "$work/$name.log"; return 1; }
  grep -h "final score" "$work/$name.log" || true
  # The engine never answered with anything but a legal move in time.
  if grep -E "illegal|Illegal|bestmove \(none\)" "$work/$name.polyglot.log" | grep -v "^.*info string" >/dev/null; then
    echo "the adapter's log reports an illegal move:"; grep -E "illegal|Illegal" "$work/$name.polyglot.log" | head
    return 1
  fi
  node "$here/check_pgn.mjs" "$work/$name.pgn" "$games"
}

play uci-clock "$games_clock" -tc 0:20 -inc 0.2 -ponderNextMove true
play uci-fixed "$games_fixed" -st 0:01
echo "UCI matches passed"
