#!/usr/bin/env bash
# Benchmark (not a test): games per hour of "-annotate" with -jobs 2 against
# -jobs 1, on the same 20 games at -depth 8, measured in one run. The games
# are Stockfish's against itself from 20 openings (generated here unless a
# file is given). The machine's load is printed with the figures: other
# work on it lowers the gain.
# Usage: tests/annotate/bench_jobs.sh BUILD_DIR [GAMES.pgn] [DEPTH]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
games=${2:-}
depth=${3:-8}
work=$(mktemp -d)
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "$games" ]; then
  (cd "$here/../san" && npm ci --no-audit --no-fund --silent)
  games="$work/games.pgn"
  MAX_PLIES=${MAX_PLIES:-30} node "$here/../san/stockfish_games.js" "${STOCKFISH:-/usr/games/stockfish}" 8 "$games" \
    "e4 e5" "e4 c5" "d4 d5" "c4" "Nf3" "e4 e6" "e4 c6" "d4 Nf6 c4 g6" "e4 d5" "d4 f5" \
    "e4 Nf6" "b3" "g3" "e4 g6" "d4 e6 c4 b6" "e4 e5 Nf3 Nc6 Bb5" "e4 e5 Nf3 Nc6 Bc4" "d4 d5 c4 c6" \
    "d4 d5 c4 e6" "e4 c5 Nf3 d6" >/dev/null
fi
count=$(grep -c '^\[Event ' "$games")
echo "$count games, $(nproc) processors, load before: $(cut -d' ' -f1-3 /proc/loadavg)"
# Wall time gives games per hour; CPU time shows the work done, which a busy
# machine does not change: the same CPU time for both runs means the jobs
# lose nothing to each other, and an idle machine gives them two cores.
declare -A seconds cpu
for jobs in 1 2; do
  /usr/bin/time -f "%e %U %S" -o "$work/time$jobs" \
    "$build/tolvane" -annotate "$games" -depth "$depth" -jobs "$jobs" -o "$work/out$jobs.pgn" 2>/dev/null
  read -r wall user system <"$work/time$jobs"
  seconds[$jobs]=$wall
  cpu[$jobs]=$(echo "$user + $system" | bc -l)
  printf -- "-jobs %d: %.1f s, %.0f games per hour, %.1f s CPU (load now: %s)\n" "$jobs" "$wall" \
    "$(echo "$count * 3600 / $wall" | bc -l)" "${cpu[$jobs]}" "$(cut -d' ' -f1-3 /proc/loadavg)"
done
printf "games per hour, -jobs 2 over -jobs 1: %.2fx; CPU time, -jobs 2 over -jobs 1: %.2fx\n" \
  "$(echo "${seconds[1]} / ${seconds[2]}" | bc -l)" "$(echo "${cpu[2]} / ${cpu[1]}" | bc -l)"
rm -rf "$work"
