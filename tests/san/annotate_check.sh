#!/usr/bin/env bash
# The annotation end to end, and the SAN writer against chess.js:
#  1. 1,000 random games (from the start and from the perft suite's
#     positions) in Tolvane's SAN must equal chess.js's move for move;
#  2. the test games (a queen left en prise, a mate walked into, promotions
#     and castling from a set-up position) and two games of Stockfish
#     against itself, generated here, are annotated;
#  3. the output is read back by chess.js (every original move, one
#     [%eval] per move), by pgn-extract (no error) and by Tolvane's own
#     reader (-createbook reads every game); the queen gets "??" and the
#     better move; few of Stockfish's moves are marked.
# Usage: tests/san/annotate_check.sh BUILD_DIR [WORK_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
work=${2:-$(mktemp -d)}
work=$(mkdir -p "$work" && cd "$work" && pwd)
cd "$(dirname "$0")"
stockfish=${STOCKFISH:-/usr/games/stockfish}
pgnextract=${PGN_EXTRACT:-/usr/games/pgn-extract}

npm ci --no-audit --no-fund --silent

echo "-- SAN against chess.js"
"$build/san_games" 1000 1 ../data/perft-suite.epd | node check_san.js

echo "-- Stockfish games (depth 12)"
node stockfish_games.js "$stockfish" 12 "$work/stockfish.pgn" "e4 c5" "d4 Nf6 c4 e6"
cp blunder.pgn "$work/blunder.pgn"

echo "-- annotating"
"$build/tolvane" -annotate "$work/blunder.pgn" -depth 6 -report "$work/report"
"$build/tolvane" -annotate "$work/stockfish.pgn" -movetime 300 -jobs 2 -report "$work/report-stockfish"

echo "-- checks"
node check_annotated.js "$work/blunder.pgn" "$work/blunder.annotated.pgn"
# Strong play: few moves marked (Tolvane's 0.3 s searches on a busy machine
# see less than Stockfish did), and hardly a blunder.
node check_annotated.js "$work/stockfish.pgn" "$work/stockfish.annotated.pgn" --max-marked-share 0.12 \
  --max-blunder-share 0.01
flat=$(tr '\n' ' ' <"$work/blunder.annotated.pgn")
grep -qE '2\.\.\. Qh4 \$4 \{\[%eval [0-9.]+\] [^}]*Blunder\. ([A-Za-z0-9]+) was best\.\} \(2\.\.\. ' <<<"$flat" || {
  echo "FAIL: the queen left en prise is not marked ?? with the better move"; exit 1; }
grep -q 'Walks into a mate in 1' <<<"$flat" || { echo "FAIL: the mate walked into is not said"; exit 1; }
for file in blunder stockfish; do
  report=$("$pgnextract" -r "$work/$file.annotated.pgn" 2>&1)
  games=$(grep -c '^\[Event ' "$work/$file.annotated.pgn")
  grep -q "^$games games matched out of $games\.$" <<<"$report" && ! grep -qiE 'line number|error|fail|illegal|unknown' <<<"$report" || {
    echo "$report"; echo "FAIL: pgn-extract finds fault with $file.annotated.pgn"; exit 1; }
  echo "pgn-extract: $games of $games games of $file.annotated.pgn, no error"
  book=$(cd "$work" && "$build/tolvane" -createbook "$file.annotated.pgn")
  grep -q "^$games of $games games read" <<<"$book" || {
    echo "$book"; echo "FAIL: Tolvane's reader does not read every game of $file.annotated.pgn"; exit 1; }
  echo "Tolvane's reader: $games of $games games of $file.annotated.pgn"
  rm -f "$work/Tolvane.obk"
done
for page in report/index.html report-stockfish/index.html; do
  [ "$(grep -c '<svg ' "$work/$page")" -ge 2 ] || { echo "FAIL: $page lacks its graphs"; exit 1; }
done
echo "annotation checks passed ($work)"
