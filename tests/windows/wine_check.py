#!/usr/bin/env python3
"""The Windows programs under Wine, held against the Linux build.

    tests/windows/wine_check.py --wine WINE BUILD_DIR LINUX_BINARY [--zip ZIP]

Run by tests/windows/wine_check.sh, which makes the Wine prefix. Every
session is played by both programs with the same input, and the transcripts
must be the same byte for byte once the fields that measure time (the time
of a thinking line, nps, the perft time and speed) are masked: the handshakes
of both protocols, fixed-depth searches of both protocols, perft, positions
loaded by a Windows path, the opening book built from a PGN file in a folder
with a space in its name and played from. The Windows program must also take
CRLF input, end at "quit" and at the end of the input (during a search or a
long command too) and give a memory report. With --zip, the release archive
is checked: its names, and that the programs in it start.

Every read has a deadline, and every process is killed if it outlives its
own, so the check can fail but never hang.
"""
import argparse
import os
import queue
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
TIMEOUT = 120  # seconds for any one answer; Wine's first start is slow

# A few positions for the fixed-depth searches: a quiet opening, one with
# captures, a middle game with castling rights and an ending with promotions.
POSITIONS = [
    "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2P5/8/8/8/2k5/6p1/4K3 w - - 0 1",
]
PERFT_5 = 4865609

failures = []


def fail(text):
    failures.append(text)
    print("FAIL: " + text)


class Engine:
    """A running program; its output lines are read on a thread of their own."""

    def __init__(self, argv, cwd):
        self.proc = subprocess.Popen(argv, cwd=cwd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL)
        self.lines = queue.Queue()
        self.seen = []
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in iter(self.proc.stdout.readline, b""):
            self.lines.put(line)
        self.lines.put(None)

    def send(self, text):
        self.proc.stdin.write(text)
        self.proc.stdin.flush()

    def read_until(self, done, what):
        """Lines up to and including the first for which done(line) is true."""
        deadline = time.monotonic() + TIMEOUT
        got = []
        while True:
            try:
                line = self.lines.get(timeout=max(deadline - time.monotonic(), 0))
            except queue.Empty:
                raise Failure(f"no {what} within {TIMEOUT} s; last lines: {got[-3:]}")
            if line is None:
                raise Failure(f"the output ended before {what}; last lines: {got[-3:]}")
            got.append(line)
            self.seen.append(line)
            if done(line):
                return got

    def close_input(self):
        try:
            self.proc.stdin.close()
        except BrokenPipeError:
            pass

    def end(self, within=30):
        """The rest of the output, once the program has ended by itself in time."""
        try:
            self.proc.wait(timeout=within)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            raise Failure(f"did not end within {within} s")
        rest = []
        while True:
            try:
                line = self.lines.get(timeout=10)
            except queue.Empty:
                break
            if line is None:
                break
            rest.append(line)
        self.seen.extend(rest)
        if self.proc.returncode != 0:
            raise Failure(f"ended with status {self.proc.returncode}")
        return rest

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


class Failure(Exception):
    pass


class Program:
    """How to start one build and how it names a file."""

    def __init__(self, name, argv, windows):
        self.name = name
        self.argv = argv
        self.windows = windows

    def path(self, unix_path):
        # Wine's drive Z: is the root of the Linux file system.
        return "Z:" + unix_path.replace("/", "\\") if self.windows else unix_path

    def start(self, cwd, args=()):
        return Engine(self.argv + list(args), cwd)


def masked(line):
    """The line with the fields that measure time written as '-'."""
    text = line.decode("latin-1")
    words = text.split(" ")
    if len(words) >= 4 and all(re.fullmatch(r"-?\d+", w) for w in words[:4]):
        words[2] = "-"  # xboard thinking line: depth score time nodes pv
        return " ".join(words)
    if text.startswith("info "):
        return re.sub(r"\b(time|nps) \d+", r"\1 -", text)
    text = re.sub(r"^(Perft \d+: \d+ nodes in )\d+ ms \(\d+ kN/s\)", r"\1- ms (- kN/s)", text)
    return re.sub(r"^(Bench: \d+ nodes, )\d+ nps", r"\1- nps", text)


def bare(line):
    """The line without its line end (the transcripts compare line ends)."""
    return line.rstrip(b"\r\n")


def is_move(line):
    return line.startswith(b"move ")


def xboard_session(program, work, crlf):
    """Handshake, ping, then sd 5 from each position, loaded from a file."""
    e = program.start(work)
    eol = b"\r\n" if crlf else b"\n"
    try:
        e.send(eol.join([b"xboard", b"protover 2", b""]))
        e.read_until(lambda l: l.startswith(b"feature ") and b"done=1" in l, "feature line")
        e.send(b"easy" + eol + b"post" + eol + b"ping 1" + eol)
        e.read_until(lambda l: bare(l) == b"pong 1", "pong 1")
        for i, fen in enumerate(POSITIONS):
            name = os.path.join(work, f"position{i}." + ("epd" if i % 2 else "fen"))
            with open(name, "w") as f:
                # An EPD record is the placement, side, castling and en-passant fields, then operations.
                f.write((" ".join(fen.split()[:4]) + f' id "position {i}";' if i % 2 else fen) + "\n")
            e.send(f"force{eol.decode()}load {program.path(name)}{eol.decode()}sd 5{eol.decode()}go".encode() + eol)
            got = e.read_until(is_move, f"a move from position {i}")
            if not any(l.startswith(b"Position loaded") for l in got):
                raise Failure(f"{program.name} did not load {program.path(name)}: {got[:2]}")
        e.send(b"quit" + eol)
        e.end()
    finally:
        e.kill()
    return [masked(l) for l in e.seen]


def uci_session(program, work, crlf):
    """Handshake, options, and go depth 5 from a move list and a FEN."""
    e = program.start(work)
    eol = "\r\n" if crlf else "\n"
    try:
        e.send(("uci" + eol).encode())
        e.read_until(lambda l: bare(l) == b"uciok", "uciok")
        e.send(eol.join(["setoption name Hash value 16", "setoption name Ponder value false", "isready", ""]).encode())
        e.read_until(lambda l: bare(l) == b"readyok", "readyok")
        for position in ["startpos moves e2e4 e7e5 g1f3", "fen " + POSITIONS[2]]:
            e.send(f"position {position}{eol}go depth 5{eol}".encode())
            e.read_until(lambda l: l.startswith(b"bestmove "), "bestmove")
        e.send(("quit" + eol).encode())
        e.end()
    finally:
        e.kill()
    return [masked(l) for l in e.seen]


def perft_session(program, work, crlf):
    """perft 5 from the start; the input stays open until its line has come."""
    e = program.start(work)
    try:
        e.send(b"perft 5\r\n" if crlf else b"perft 5\n")
        got = e.read_until(lambda l: l.startswith(b"Perft "), "the perft line")
        e.send(b"quit\n")
        e.end()
    finally:
        e.kill()
    count = re.match(rb"Perft 5: (\d+) nodes", got[-1])
    if not count or int(count.group(1)) != PERFT_5:
        fail(f"{program.name}: perft 5 gave {got[-1]!r}, not {PERFT_5}")
    return [masked(l) for l in e.seen]


def compare(what, linux, windows):
    if linux == windows:
        print(f"ok: {what}: {len(windows)} lines, the same as the Linux build's")
        return
    for i, (a, b) in enumerate(zip(linux, windows)):
        if a != b:
            fail(f"{what}: line {i + 1} differs\n  linux:   {a!r}\n  windows: {b!r}")
            return
    fail(f"{what}: {len(linux)} lines from the Linux build, {len(windows)} from the Windows one")


def check_sessions(linux, windows, work):
    for name, session in [("xboard", xboard_session), ("uci", uci_session), ("perft 5", perft_session)]:
        try:
            reference = session(linux, work, crlf=False)
            compare(name + " session", reference, session(windows, work, crlf=False))
            compare(name + " session with CRLF input", reference, session(windows, work, crlf=True))
        except Failure as e:
            fail(f"{name} session: {e}")


def check_book(linux, windows, work):
    """-createbook by a Windows path with a space and backslashes, twice (the
    second replaces the book), the same book as Linux's; then played from."""
    books = {}
    for program in (linux, windows):
        folder = os.path.join(work, f"book {program.name}", "my games")
        os.makedirs(folder)
        pgn = os.path.join(folder, "games.pgn")
        shutil.copy(os.path.join(SOURCE, "tests", "book", "games.pgn"), pgn)
        for turn in (1, 2):
            e = program.start(folder, ["-createbook", program.path(pgn)])
            try:
                e.close_input()
                out = e.end(within=TIMEOUT)
            except Failure as err:
                fail(f"{program.name}: -createbook: {err}")
                return
            if b"Openingbook written to Tolvane.obk" not in map(bare, out):
                fail(f"{program.name}: -createbook (turn {turn}) did not write the book: {out}")
                return
        with open(os.path.join(folder, "Tolvane.obk"), "rb") as f:
            books[program.name] = f.read()
        books[program.name + " folder"] = folder
    if not books["linux"] or books["linux"] != books["windows"]:
        fail("the books of the two builds differ (or are empty)")
        return
    print(f"ok: -createbook by a Windows path, twice: the same {len(books['windows'])} bytes as Linux's")

    transcripts = {}
    for program in (linux, windows):
        e = program.start(books[program.name + " folder"])
        try:
            e.send(b"book\nxboard\nprotover 2\npost\nnew\nst 1\ngo\n")
            got = e.read_until(is_move, "a book move")
            e.send(b"quit\n")
            e.end()
        except Failure as err:
            fail(f"{program.name}: playing from the book: {err}")
            return
        finally:
            e.kill()
        transcripts[program.name] = e.seen
        if not any(l.startswith(b"Openingbook Tolvane.obk: ") for l in e.seen):
            fail(f"{program.name}: no 'Openingbook Tolvane.obk: n entries' line at start-up")
        book_moves = [l.split()[0] for l in e.seen if re.fullmatch(rb"[a-h][1-8][a-h][1-8]\w? +\d+ +[\d.]+%\n", l)]
        move = got[-1].split()[1]
        thinking = [l for l in got if re.match(rb"\d+ -?\d+ \d+ \d+ ", l)]
        if move not in book_moves or thinking:
            fail(f"{program.name}: played {move!r} after {len(thinking)} thinking lines; book moves {book_moves}")
            return
    # The move is drawn at random, so the transcripts are compared up to it.
    compare("the book session up to the move", transcripts["linux"][:-1], transcripts["windows"][:-1])
    print("ok: the Windows build played a book move at once")


def check_ending(windows, work):
    """The ways a run ends: quit with the input open, the end of the input,
    both during a search and during perft, and quit in the middle of a line."""
    cases = [
        ("quit, input left open", b"xboard\nprotover 2\nquit\n", None, False),
        ("the end of the input", b"xboard\nprotover 2\nping 3\n", b"pong 3", True),
        ("the end of the input during a search", b"post\nsd 40\ngo\n", b"1 ", True),
        ("quit during a search", b"post\nsd 40\ngo\n", b"1 ", False),
        ("quit during perft 8", b"perft 8\n", None, False),
        ("the end of the input during perft 8", b"perft 8\n", None, True),
        ("quit in the middle of a line", b"force quit\n", None, False),
        ("uci, then quit", b"uci\ngo infinite\n", b"info ", False),
        ("uci, then the end of the input", b"uci\ngo infinite\n", b"info ", True),
    ]
    for name, text, wait_for, close in cases:
        e = windows.start(work)
        try:
            e.send(text)
            if wait_for:
                e.read_until(lambda l: l.startswith(wait_for), repr(wait_for))
            else:
                # The help summary ends the start-up; then the input is read.
                e.read_until(lambda l: l.startswith(b"test "), "the help summary")
                time.sleep(0.5)
            if close:
                e.close_input()
            elif not text.endswith(b"quit\n"):
                e.send(b"quit\n")
            e.end(within=15)
            print(f"ok: ends at {name}")
        except Failure as err:
            fail(f"{name}: {err}")
        finally:
            e.kill()


def check_memory(windows, work):
    e = windows.start(work)
    try:
        e.send(b"mem\n")
        got = e.read_until(lambda l: l.startswith(b"Free virtual memory: "), "the memory report")
        e.send(b"quit\n")
        e.end()
    except Failure as err:
        fail(f"mem: {err}")
        return
    finally:
        e.kill()
    report = b"".join(got[-5:]).decode()
    m = re.fullmatch(r"Memory usage: (\d+)%\nTot\. physical memory: (\d+)\nFree physical memory: (\d+)\n"
                     r"Tot\. virtual memory: (\d+)\nFree virtual memory: (\d+)\n", report)
    if not m:
        fail(f"mem: the report is not five lines of figures: {report!r}")
        return
    load, total, free, vtotal, vfree = map(int, m.groups())
    if not (load <= 100 and 0 < free <= total and 0 < vfree <= vtotal):
        fail(f"mem: figures out of order: {report!r}")
    else:
        print(f"ok: mem reports {total >> 20} MiB of physical memory, {free >> 20} MiB free")


def check_zip(archive, linux, wine, work, version):
    expected_name = f"tolvane-{version}-windows-x86_64.zip"
    if os.path.basename(archive) != expected_name:
        fail(f"the archive is {os.path.basename(archive)}, not {expected_name}")
    with zipfile.ZipFile(archive) as z:
        names = sorted(n for n in z.namelist() if not n.endswith("/"))
        expected = sorted(f"Tolvane/{n}" for n in
                          ["tolvane.exe", "tolvane-short-clock.exe", "README.txt", "COPYING", "winboard-engines.txt"])
        if names != expected:
            fail(f"the archive holds {names}, not {expected}")
            return
        folder = os.path.join(work, "unzipped")
        z.extractall(folder)
    with open(os.path.join(folder, "Tolvane", "README.txt"), "rb") as f:
        readme = f.read()
    if not readme.startswith(f"Tolvane {version} for Windows".encode()) or b"\n" in readme.replace(b"\r\n", b""):
        fail("README.txt does not start with the version or has other line ends than CRLF")
    with open(os.path.join(folder, "Tolvane", "winboard-engines.txt"), "rb") as f:
        engines = f.read().decode().splitlines()
    if len(engines) != 2 or not all(l.startswith(f'"Tolvane {version}') and '-fcp "tolvane.exe"' in l for l in engines):
        fail(f"winboard-engines.txt: {engines}")
    reference = None
    for exe in ["tolvane.exe", "tolvane-short-clock.exe"]:
        program = Program(exe, [wine, os.path.join(folder, "Tolvane", exe)], True)
        try:
            lines = xboard_handshake(program, folder)
        except Failure as err:
            fail(f"{exe} from the archive: {err}")
            continue
        reference = reference or xboard_handshake(linux, folder)
        compare(f"{exe} from the archive: start and handshake", reference, lines)
    print(f"ok: {expected_name} holds {', '.join(names)}")


def xboard_handshake(program, work):
    e = program.start(work)
    try:
        e.send(b"xboard\nprotover 2\n")
        e.read_until(lambda l: l.startswith(b"feature ") and b"done=1" in l, "feature line")
        e.send(b"quit\n")
        e.end()
    finally:
        e.kill()
    return e.seen


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--wine", required=True)
    ap.add_argument("--zip")
    ap.add_argument("--version", help="the project version (with --zip)")
    ap.add_argument("build_dir")
    ap.add_argument("linux_binary")
    args = ap.parse_args()

    linux = Program("linux", [os.path.abspath(args.linux_binary)], False)
    windows = Program("windows", [args.wine, os.path.abspath(os.path.join(args.build_dir, "tolvane.exe"))], True)
    with tempfile.TemporaryDirectory() as work:
        check_sessions(linux, windows, work)
        check_book(linux, windows, work)
        check_ending(windows, work)
        check_memory(windows, work)
        if args.zip:
            check_zip(os.path.abspath(args.zip), linux, args.wine, work, args.version)
    if failures:
        print(f"wine_check: {len(failures)} failure(s)")
        return 1
    print("wine_check: all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
