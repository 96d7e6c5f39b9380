#!/usr/bin/env bash
# What more threads give: a benchmark, not a test (it asserts nothing).
#   tests/smp.sh ENGINE [DEPTH] [THREADS]
# 1. Nodes per second of "bench" with 1 and THREADS threads (default 2),
#    and their ratio; the bench node count varies with more threads.
# 2. Time to reach DEPTH (default 8) on each bench position with 1 and
#    THREADS threads ("go depth" through UCI, wall time from "go" to
#    "bestmove"), the median of each and the median of the speed-ups.
# 3. The command that plays THREADS threads against 1 at equal time with a
#    match runner for xboard/UCI engines (not part of the repository; give
#    its match.js as MATCH, e.g. MATCH=~/match/match.js).
# Run it on a quiet machine: each thread wants a core of its own.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 3 ]; then
  echo "usage: $0 ENGINE [DEPTH] [THREADS]" >&2
  exit 2
fi
engine=$1
depth=${2:-8}
threads=${3:-2}
[ -x "$engine" ] || { echo "smp: $engine is not an executable" >&2; exit 2; }

# The nps of one bench with N threads ("cores N" sets them for xboard).
bench_nps() {
  local n=$1 out line=""
  coproc ENGINE { "$engine"; }
  printf 'cores %s\nbench\n' "$n" >&"${ENGINE[1]}"
  while IFS= read -r out <&"${ENGINE[0]}"; do
    case $out in
      "Bench: "*) line=$out; break ;;
    esac
  done
  echo quit >&"${ENGINE[1]}" 2>/dev/null || true
  wait "$ENGINE_PID" || true
  [ -n "$line" ] || { echo "smp: no Bench line from $engine" >&2; exit 1; }
  # "Bench: N nodes, X nps"
  echo "$line" | awk '{print $4}'
}

echo "== nodes per second on the bench positions"
nps1=$(bench_nps 1)
npsN=$(bench_nps "$threads")
echo "1 thread:   $nps1 nps"
echo "$threads threads: $npsN nps"
awk -v a="$nps1" -v b="$npsN" -v t="$threads" 'BEGIN { printf "ratio %d/1: %.2f\n", t, b / a }'

echo "== time to depth $depth on the bench positions (UCI go depth)"
python3 - "$engine" "$depth" "$threads" "$(dirname "$0")/../tools/bench.cpp" <<'PY'
import re, statistics, subprocess, sys, time

engine, depth, threads, bench_source = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
# The bench positions, as the engine's bench command has them.
fens = re.findall(r'^\s*"([^"]+ [wb] [^"]+)",\s*$', open(bench_source).read(), re.M)

def times(n):
    p = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
    def send(line):
        p.stdin.write(line + "\n")
        p.stdin.flush()
    def until(prefix):
        for line in p.stdout:
            if line.startswith(prefix):
                return line
        raise SystemExit("smp: the engine ended early")
    send("uci")
    until("uciok")
    send("setoption name Threads value %d" % n)
    result = []
    for fen in fens:
        send("ucinewgame")
        send("position fen " + fen)
        send("isready")
        until("readyok")
        start = time.monotonic()
        send("go depth %d" % depth)
        until("bestmove")
        result.append(time.monotonic() - start)
    send("quit")
    p.wait()
    return result

one = times(1)
more = times(threads)
print("1 thread:   median %.3f s, total %.1f s" % (statistics.median(one), sum(one)))
print("%d threads: median %.3f s, total %.1f s" % (threads, statistics.median(more), sum(more)))
print("speed-up: median of the positions %.2f, of the totals %.2f" %
      (statistics.median(a / b for a, b in zip(one, more) if b > 0), sum(one) / sum(more)))
PY

echo "== a match of $threads threads against 1 at equal time (200 games, 10 s + 0.1 s)"
match=${MATCH:-MATCH}
echo "node $match --engine1 '$engine' --engine2 '$engine' --proto1 uci --proto2 uci" \
     "--opt1 Threads=$threads --opt2 Threads=1 --name1 threads-$threads --name2 threads-1" \
     "-n 200 --tc 10+0.1 --repeat --concurrency 1"
