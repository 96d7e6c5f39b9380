#!/usr/bin/env bash
# Two-way check of Tolvane's opening books against Debian's polyglot, the
# independent implementation of the Polyglot book format:
#  1. polyglot and Tolvane build books from the same games (tests/book/games.pgn:
#     castling both ways, en passant, a promotion that captures, variations,
#     comments, all three results; tests/book/ties.pgn: moves of equal weight
#     in one position, several against the order of their codes, and
#     transpositions): the books must be the same bytes, so the same keys,
#     moves and weights in the same order;
#  2. polyglot info-book and dump-book read Tolvane's book as they read their own;
#  3. Tolvane, started beside polyglot's book, lists and plays its moves.
# Usage: tests/book/polyglot_check.sh path/to/tolvane
set -euo pipefail

engine=$(realpath "$1")
games=$(cd "$(dirname "$0")" && pwd)/games.pgn
ties=$(cd "$(dirname "$0")" && pwd)/ties.pgn
polyglot=$(command -v polyglot || echo /usr/games/polyglot)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "polyglot check FAILED: $*" >&2; exit 1; }

# 1. The same book from the same games (the first 30 plies, every scoring move).
for pgn in "$ties" "$games"; do
  "$polyglot" make-book -pgn "$pgn" -bin polyglot.bin -min-game 1 -max-ply 30 >/dev/null
  out=$("$engine" -createbook "$pgn")
  grep -qx "Openingbook written to Tolvane.obk" <<<"$out" || fail "-createbook said: $out"
  [ -s Tolvane.obk ] || fail "no Tolvane.obk"
  cmp polyglot.bin Tolvane.obk || fail "Tolvane's book of $(basename "$pgn") differs from polyglot's"
  echo "same book of $(basename "$pgn"): $(($(stat -c %s Tolvane.obk) / 16)) entries"
done

# 2. polyglot reads Tolvane's book as its own.
"$polyglot" info-book -bin Tolvane.obk >info.tolvane
"$polyglot" info-book -bin polyglot.bin >info.polyglot
diff info.polyglot info.tolvane || fail "info-book differs"
grep -q "Lines for white *: *[1-9]" info.tolvane || fail "info-book found no lines: $(cat info.tolvane)"
for colour in white black; do
  "$polyglot" dump-book -bin Tolvane.obk -color $colour -out dump.tolvane >/dev/null
  "$polyglot" dump-book -bin polyglot.bin -color $colour -out dump.polyglot >/dev/null
  diff <(grep -v '^Dump of' dump.polyglot) <(grep -v '^Dump of' dump.tolvane) || fail "dump-book $colour differs"
done
grep -q "O-O" dump.tolvane || fail "castling missing in the dump"

# 3. Tolvane reads polyglot's book: its moves, with weights, in the positions
# of the games, and a book move played at once in a game.
mkdir reader
cp polyglot.bin reader/Tolvane.obk
cd reader
{
  echo force
  echo book
  for m in a2a4 b7b5 h2h4 b5b4 c2c4; do echo $m; done
  echo book
  echo new
  echo force
  for m in e2e4 d7d5 e4e5 f7f5; do echo $m; done
  echo book
  for m in e5f6 b8c6 f6g7 g8f6; do echo $m; done
  echo book
  for m in g7h8q c8g4 g1f3 d8d6 f1e2 e8c8; do echo $m; done
  echo book
  echo new
  echo go
  sleep 2
  echo quit
} | "$engine" >engine.out
expect=(
  "Openingbook Tolvane.obk: $(($(stat -c %s Tolvane.obk) / 16)) entries"
  "e2e4       5 100.0%"
  "b4c3       2 100.0%"
  "e5f6       2 100.0%"
  "g7h8q      2 100.0%"
  "e1g1       2 100.0%"
  "move e2e4"
)
for line in "${expect[@]}"; do
  grep -qxF "$line" engine.out || fail "engine output lacks \"$line\": $(grep -v '^ ' engine.out | tail -20)"
done
[ -z "$(find "$work" -name '*.tmp')" ] || fail "a temporary file was left"
echo "polyglot check passed"
