#!/usr/bin/env bash
# What a large table costs: a benchmark, not a test (it asserts nothing).
#   tests/hash_speed.sh ENGINE
# 1. Nodes per second of "go movetime 3000" from the start position (UCI)
#    with Hash 16 and with Hash 1024, each in a fresh engine right after the
#    table was set, in ROUNDS (default 3) alternating rounds; the best of
#    each and their ratio: a table that is large should not make the first
#    search slower.
# 2. Wall time of "setoption name Hash value 4096" + "isready", then of
#    "ucinewgame" + "isready" with that table, on a fresh table and again
#    after a one-second search has written into it; then the slowest and
#    the median answer to "go depth 1" over 300 searches in a row.
# Run it on a quiet machine; it needs about 4.5 GB of free memory.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 ENGINE" >&2
  exit 2
fi
[ -x "$1" ] || { echo "hash_speed: $1 is not an executable" >&2; exit 2; }

python3 - "$1" <<'PY'
import os, subprocess, sys, time

engine = sys.argv[1]

class Engine:
    def __init__(self):
        self.p = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        self.send("uci")
        self.wait_for("uciok")

    def send(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def wait_for(self, prefix):
        lines = []
        while True:
            line = self.p.stdout.readline()
            if not line:
                sys.exit("hash_speed: the engine ended before '%s'" % prefix)
            lines.append(line.strip())
            if line.startswith(prefix):
                return lines

    def ready(self):
        self.send("isready")
        self.wait_for("readyok")

    def quit(self):
        self.send("quit")
        self.p.wait()

def nps(mb):
    e = Engine()
    e.send("setoption name Hash value %d" % mb)
    e.ready()
    e.send("position startpos")
    e.send("go movetime 3000")
    lines = e.wait_for("bestmove")
    e.quit()
    last = [l.split() for l in lines if l.startswith("info depth") and " nodes " in l][-1]
    depth = int(last[last.index("depth") + 1])
    n = int(last[last.index("nodes") + 1])
    ms = int(last[last.index("time") + 1])
    return n * 1000 // max(ms, 1), depth

def timed(e, *commands):
    start = time.monotonic()
    for c in commands:
        e.send(c)
    e.ready()
    return time.monotonic() - start

# The two sizes take turns, ROUNDS times (default 3): a machine whose
# speed drifts between runs (a shared or virtual one) only ever lowers a
# figure, so the best of each size is compared, and each round's pair too.
rounds = int(os.environ.get("ROUNDS", "3"))
print("go movetime 3000, startpos")
best = {16: (0, 0), 1024: (0, 0)}
for r in range(rounds):
    small, large = nps(16), nps(1024)
    print("  round %d: Hash 16 %10d nps (depth %d), Hash 1024 %10d nps (depth %d), ratio %.2f"
          % (r + 1, small[0], small[1], large[0], large[1], large[0] / small[0]))
    best[16] = max(best[16], small)
    best[1024] = max(best[1024], large)
print("  Hash 16:   %10d nps (depth %d), the best" % best[16])
print("  Hash 1024: %10d nps (depth %d), the best" % best[1024])
print("  ratio 1024/16: %.2f" % (best[1024][0] / best[16][0]))

e = Engine()
print("Hash 4096")
print("  setoption Hash + isready:          %.2f s" % timed(e, "setoption name Hash value 4096"))
print("  ucinewgame + isready (fresh):      %.2f s" % timed(e, "ucinewgame"))
e.send("position startpos")
e.send("go movetime 1000")
e.wait_for("bestmove")
print("  ucinewgame + isready (after go):   %.2f s" % timed(e, "ucinewgame"))
print("  Clear Hash + isready:              %.2f s" % timed(e, "setoption name Clear Hash"))
# Every search marks the table's entries stale; the marks go round after 255
# searches. No search of a long game or analysis may stall on that.
answers = []
for i in range(300):
    e.send("position startpos" + (" moves e2e4" if i % 2 else ""))
    start = time.monotonic()
    e.send("go depth 1")
    e.wait_for("bestmove")
    answers.append((time.monotonic() - start) * 1000)
slowest = max(range(len(answers)), key=lambda i: answers[i])
print("  300 searches in a row, go depth 1: slowest %.1f ms (search %d), median %.1f ms"
      % (answers[slowest], slowest + 1, sorted(answers)[len(answers) // 2]))
e.quit()
PY
