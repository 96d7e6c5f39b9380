#!/usr/bin/env python3
"""How promptly the engine answers with many threads: a benchmark, not a test.

    tests/threads_latency.py ENGINE [THREADS] [TRIES]

With THREADS threads (default 64), TRIES times each (default 10), from the
start position over UCI:
- "go movetime 50": wall time from "go" to "bestmove";
- "go infinite", then "stop" 300 ms later: wall time from "stop" to "bestmove";
- "go wtime 300 btime 300" and "go depth 1": wall time from "go" to "bestmove".
Prints each series (milliseconds) and its largest value.
"""
import subprocess
import sys
import time


def main():
    if len(sys.argv) < 2 or len(sys.argv) > 4:
        sys.exit(__doc__)
    engine = sys.argv[1]
    threads = int(sys.argv[2]) if len(sys.argv) > 2 else 64
    tries = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    p = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def send(line):
        p.stdin.write(line + "\n")
        p.stdin.flush()

    def until(prefix):
        while True:
            line = p.stdout.readline()
            if not line:
                sys.exit("threads_latency: the engine ended")
            if line.startswith(prefix):
                return line

    send("uci")
    until("uciok")
    send("setoption name Threads value %d" % threads)
    send("isready")
    until("readyok")

    def series(name, go, stop_after=None):
        times = []
        for _ in range(tries):
            send("position startpos")
            send("isready")
            until("readyok")
            start = time.monotonic()
            send(go)
            if stop_after is not None:
                time.sleep(stop_after)
                start = time.monotonic()
                send("stop")
            until("bestmove")
            times.append(round((time.monotonic() - start) * 1000))
        print("%-28s max %4d ms  %s" % (name, max(times), " ".join(str(t) for t in times)))

    print("Threads %d, %d tries each" % (threads, tries))
    series("go movetime 50", "go movetime 50")
    series("stop after go infinite", "go infinite", stop_after=0.3)
    series("go wtime 300 btime 300", "go wtime 300 btime 300")
    series("go depth 1", "go depth 1")
    send("quit")
    p.wait()


if __name__ == "__main__":
    main()
