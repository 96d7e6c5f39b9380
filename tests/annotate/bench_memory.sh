#!/usr/bin/env bash
# Benchmark (not a test): peak memory (maximum resident set) of "-annotate"
# on a file of 100,000 games against a file of 100 games, at depth 1 with
# the smallest tables; the games are streamed, so the two should be close.
# Usage: tests/annotate/bench_memory.sh BUILD_DIR [GAMES]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
large=${2:-100000}
work=$(mktemp -d)
# Short games of a few kinds, each with its own tags.
make_games() {
  awk -v n="$1" 'BEGIN {
    split("1. e4 e5 2. Nf3 Nc6 3. Bb5 a6|1. d4 d5 2. c4 e6 3. Nc3 Nf6|1. c4 {English} e5 2. g3 Nf6 3. Bg2 c6|1. e4 c5 2. Nf3 d6 3. d4 cxd4", g, "|");
    for (i = 1; i <= n; i++)
      printf "[Event \"Game %d\"]\n[White \"W%d\"]\n[Black \"B%d\"]\n[Result \"*\"]\n\n%s *\n\n", i, i, i, g[i % 4 + 1];
  }' > "$2"
}
make_games 100 "$work/small.pgn"
make_games "$large" "$work/large.pgn"
for size in small large; do
  /usr/bin/time -f "%M %e" -o "$work/$size.time" \
    "$build/tolvane" -annotate "$work/$size.pgn" -depth 1 -hash 1 -o "$work/$size.out.pgn" 2>/dev/null
  read -r kb secs <"$work/$size.time"
  echo "$(grep -c '^\[Event ' "$work/$size.out.pgn") games: peak RSS $kb kB, $secs s"
  eval "rss_$size=$kb"
done
printf "peak RSS, %d games over 100 games: %.2fx\n" "$large" "$(echo "$rss_large / $rss_small" | bc -l)"
rm -rf "$work"
