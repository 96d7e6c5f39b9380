#!/usr/bin/env python3
"""Black-box stress test: random command streams fed to the real engine.

Each run starts the engine, writes a random mix of valid commands, typed moves,
random and very long words, binary bytes, edit sequences, loads of corrupt
files and commands sent while the engine thinks, ponders or analyses, then
closes standard input at a random point.  Every run must end with status 0
within a few seconds of the end of input, and print nothing on standard error
(where the sanitizers report).

    tests/stress/stress.py ENGINE [--runs N] [--seed S]
"""
import argparse
import os
import random
import subprocess
import sys
import tempfile
import threading
import time

MOVES = ["e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6", "d2d4", "d7d5", "e1g1", "e8g8",
         "a7a8q", "h2h1n", "Nf3", "exd5", "O-O", "O-O-O", "Qxf7", "e4", "Rxa8", "bxc8=Q", "Nbd2"]
COMMANDS = ["new", "go", "force", "white", "black", "switch", "sd 2", "sd 1", "sd 40", "sd -3", "st 1",
            "st 0", "level 40 5 0", "level 0 0:10 0.1", "level x y z", "time 100", "time 5", "time 0",
            "time -50", "otim 100", "hard", "easy", "post", "nopost", "analyze", "exit", "undo",
            "remove", "bd", "legal", "escapes", "mem", "help", "random", "beep", "?", ".",
            "xboard", "protover 2", "protover 7", "accepted done", "rejected ping", "computer",
            "name Some Body", "rating 2000 1800", "result 1-0 {White mates}", "ics -", "ics server",
            "perft 2", "divide 1", "bench"]
EDIT_WORDS = ["#", "c", "Ke1", "Ke8", "Qd1", "Pa2", "Pa8", "Ph1", "Kz9", "K", "xa1", "x", "Zz",
              "Rh8", "Nb8", "Bc8", "K9", "Pe7"]


def corrupt_files(directory):
    files = {
        "nokings.fen": "8/8/8/8/8/8/PPPPPPPP/8 w - - 0 1\n",
        "ninerank.fen": "8/8/8/8/8/8/8/8/8/k6K w - - 0 1\n",
        "ninefile.fen": "rnbqkbnrr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n",
        "pawns.fen": "P3k3/8/8/8/8/8/8/4K2p w - - 0 1\n",
        "check.fen": "4k3/8/8/8/8/8/8/4KR2 b - - 0 1\n",
        "twokings.epd": "4k3/8/8/8/8/8/8/K3K3 w - - bm e1e2; id \"x\";\n",
        "garbage.epd": "".join(chr(random.randrange(1, 256)) for _ in range(3000)),
        "long.fen": "p" * 100000 + "\n",
        "empty.fen": "",
        "header.epd": "# header line of a suite\n4k3/8/8/8/8/8/8/4K3 w - - bm Kf2; id \"a\";\n",
        "good.epd": "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - bm Bb5; id \"g\";\n",
    }
    paths = []
    for name, text in files.items():
        path = os.path.join(directory, name)
        with open(path, "w", encoding="latin-1") as f:
            f.write(text)
        paths.append(path)
    paths.append(os.path.join(directory, "missing.fen"))
    return paths


def random_word(rng):
    kind = rng.randrange(4)
    if kind == 0:
        return "".join(rng.choice("abcdefgh12345678KQRBNPxX=+#-O") for _ in range(rng.randrange(1, 8)))
    if kind == 1:
        return "w" * rng.choice([49, 50, 255, 256, 5000, 70000])
    if kind == 2:
        return "".join(chr(rng.randrange(33, 127)) for _ in range(rng.randrange(1, 30)))
    return "".join(chr(rng.randrange(1, 256)) for _ in range(rng.randrange(1, 40))).replace("\n", " ")


def stream(rng, files):
    lines = []
    for _ in range(rng.randrange(5, 60)):
        r = rng.random()
        if r < 0.35:
            lines.append(rng.choice(COMMANDS))
        elif r < 0.6:
            lines.append(rng.choice(MOVES))
        elif r < 0.7:
            lines.append("edit")
            lines.extend(rng.choice(EDIT_WORDS) for _ in range(rng.randrange(0, 12)))
            if rng.random() < 0.9:
                lines.append(".")
        elif r < 0.8:
            lines.append(rng.choice(["load ", "test "]) + rng.choice(files))
        elif r < 0.9:
            lines.append(random_word(rng))
        else:
            lines.append("ping %d" % rng.randrange(1000))
    return lines


def run_one(engine, rng, files, index):
    proc = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    out_chunks, err_chunks = [], []
    readers = [threading.Thread(target=lambda: out_chunks.append(proc.stdout.read())),
               threading.Thread(target=lambda: err_chunks.append(proc.stderr.read()))]
    for t in readers:
        t.start()
    lines = stream(rng, files)
    try:
        for line in lines:
            proc.stdin.write(line.encode("latin-1", "replace") + b"\n")
            proc.stdin.flush()
            if rng.random() < 0.3:
                time.sleep(rng.choice([0.0, 0.02, 0.1, 0.3]))
        proc.stdin.close()
    except BrokenPipeError:
        pass
    closed = time.monotonic()
    try:
        status = proc.wait(timeout=30)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        print("run %d: no exit within 30 s of the end of input; stream:" % index)
        print("\n".join(l[:80] for l in lines))
        return False
    for t in readers:
        t.join()
    waited = time.monotonic() - closed
    err = b"".join(err_chunks).decode("latin-1")
    if status != 0 or err.strip():
        print("run %d: status %d, standard error:\n%s" % (index, status, err[-4000:]))
        print("stream:\n" + "\n".join(l[:80] for l in lines))
        return False
    if waited > 10:
        print("run %d: took %.1f s to end after the end of input" % (index, waited))
        return False
    return True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("engine")
    parser.add_argument("--runs", type=int, default=40)
    parser.add_argument("--seed", type=int, default=int(time.time()))
    args = parser.parse_args()
    rng = random.Random(args.seed)
    print("stress: %d runs, seed %d" % (args.runs, args.seed))
    failures = 0
    with tempfile.TemporaryDirectory() as directory:
        random.seed(args.seed)
        files = corrupt_files(directory)
        for i in range(args.runs):
            if not run_one(args.engine, rng, files, i):
                failures += 1
    print("%d passed, %d failed" % (args.runs - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
