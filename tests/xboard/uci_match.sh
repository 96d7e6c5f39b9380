#!/usr/bin/env bash
# Plays Tolvane in UCI mode, behind Debian's polyglot adapter (UCI to xboard),
# against Fairy-Max inside xboard, unattended under a virtual display, and
# checks the saved games: a clock match with increment and pondering, and a
# fixed-time-per-move match. UCI_CLOCK_GAMES and UCI_FIXED_GAMES set the
# number of games of each.
#
#   tests/xboard/uci_match.sh ENGINE [WORKDIR]
#
# Needs the Debian packages xboard, polyglot, xvfb and fairymax, and node
# with npm.
set -euo pipefail
MATCH_PROTOCOL=uci XBOARD_CLOCK_GAMES="${UCI_CLOCK_GAMES:-2}" XBOARD_FIXED_GAMES="${UCI_FIXED_GAMES:-1}" \
  exec "$(dirname "$0")/match.sh" "$@"
