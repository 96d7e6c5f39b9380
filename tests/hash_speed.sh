#!/usr/bin/env bash
# What a large table costs: a benchmark, not a test (it asserts nothing).
#   tests/hash_speed.sh ENGINE
# 1. Nodes per second of "go movetime 3000" from the start position (UCI)
#    with Hash 16 and with Hash 1024, each in a fresh engine right after the
#    table was set, and their ratio: a table that is large should not make
#    the first search slower.
# 2. Wall time of "setoption name Hash value 4096" + "isready", then of
#    "ucinewgame" + "isready" with that table, on a fresh table and again
#    after a one-second search has written into it.
# Run it on a quiet machine; it needs about 4.5 GB of free memory.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 ENGINE" >&2
  exit 2
fi
[ -x "$1" ] || { echo "hash_speed: $1 is not an executable" >&2; exit 2; }

python3 - "$1" <<'PY'
import subprocess, sys, time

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

small, small_depth = nps(16)
large, large_depth = nps(1024)
print("go movetime 3000, startpos")
print("  Hash 16:   %10d nps (depth %d)" % (small, small_depth))
print("  Hash 1024: %10d nps (depth %d)" % (large, large_depth))
print("  ratio 1024/16: %.2f" % (large / small))

e = Engine()
print("Hash 4096")
print("  setoption Hash + isready:          %.2f s" % timed(e, "setoption name Hash value 4096"))
print("  ucinewgame + isready (fresh):      %.2f s" % timed(e, "ucinewgame"))
e.send("position startpos")
e.send("go movetime 1000")
e.wait_for("bestmove")
print("  ucinewgame + isready (after go):   %.2f s" % timed(e, "ucinewgame"))
print("  Clear Hash + isready:              %.2f s" % timed(e, "setoption name Clear Hash"))
e.quit()
PY
