#!/usr/bin/env python3
"""Fixed-depth thinking lines on the bench positions, compared with a record.

    tests/thinking.py ENGINE                  compare with tests/data/thinking-sd*.txt
    tests/thinking.py ENGINE --record         write those files from ENGINE
    tests/thinking.py ENGINE --depth 5        only that depth

Each position is searched by a fresh engine process: "load" of the position,
"sd N", "go", and the lines up to the engine's "move". The time column (the
third) is written as "-", since it is the only part allowed to differ; depth,
score, nodes, principal line and move must match byte for byte.
"""
import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DEPTHS = (5, 7)


def record_path(depth):
    return os.path.join(HERE, "data", f"thinking-sd{depth}.txt")


def read_positions():
    """The positions named in the sd-5 record (the bench positions)."""
    with open(record_path(5)) as f:
        return [line[len("position "):].rstrip("\n") for line in f if line.startswith("position ")]


def think(engine, fen, depth, workdir):
    name = os.path.join(workdir, "position.fen")
    with open(name, "w") as f:
        f.write(fen + "\n")
    proc = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, cwd=workdir)
    proc.stdin.write(f"load {name}\nsd {depth}\ngo\n")
    proc.stdin.flush()
    lines = []
    started = False
    for line in proc.stdout:
        line = line.rstrip("\n")
        if line.startswith("Position loaded"):
            started = True
            continue
        if not started:
            continue
        words = line.split(" ")
        if line.startswith("move "):
            lines.append(line)
            break
        if len(words) >= 4 and all(w.lstrip("-").isdigit() for w in words[:4]):
            words[2] = "-"
            lines.append(" ".join(words))
    proc.stdin.write("quit\n")
    proc.stdin.close()
    proc.wait(timeout=60)
    return lines


def run(engine, depth, positions):
    out = []
    with tempfile.TemporaryDirectory() as workdir:
        for fen in positions:
            out.append("position " + fen)
            out.extend(think(engine, fen, depth, workdir))
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("engine")
    ap.add_argument("--record", action="store_true")
    ap.add_argument("--depth", type=int, action="append")
    ap.add_argument("--positions", help="file of FEN lines (with --record, to start a record)")
    args = ap.parse_args()
    engine = os.path.abspath(args.engine)
    depths = args.depth or DEPTHS
    if args.positions:
        with open(args.positions) as f:
            positions = [l.strip() for l in f if l.strip()]
    else:
        positions = read_positions()

    failed = False
    for depth in depths:
        lines = run(engine, depth, positions)
        if args.record:
            with open(record_path(depth), "w") as f:
                f.write("\n".join(lines) + "\n")
            print(f"thinking: recorded sd {depth} ({len(lines)} lines)")
            continue
        with open(record_path(depth)) as f:
            expected = f.read().splitlines()
        if lines == expected:
            print(f"thinking: sd {depth} lines match ({len(lines)} lines)")
            continue
        failed = True
        print(f"thinking: sd {depth} lines differ", file=sys.stderr)
        for i, (a, b) in enumerate(zip(expected, lines)):
            if a != b:
                print(f"  line {i + 1}: expected '{a}'\n  {' ' * len(str(i + 1))}       got '{b}'", file=sys.stderr)
                break
        if len(lines) != len(expected):
            print(f"  {len(expected)} lines expected, {len(lines)} got", file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
