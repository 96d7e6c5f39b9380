// Shared set-up for the fuzz targets: the engine's singletons, a sink for
// standard output, a scratch directory, and checks of the board's bookkeeping
// that abort (so the fuzzer reports the input) when they fail.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

#include "board/position.h"
#include "search/hashtables.h"
#include "search/searchstate.h"

namespace fuzz {

// Swallows everything written to it.
class NullBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Standard output goes nowhere from the first call on; set FUZZ_VERBOSE to
// see it while reproducing an input.
inline void silenceOutput() {
    static NullBuffer sink;
    if (!std::getenv("FUZZ_VERBOSE")) std::cout.rdbuf(&sink);
}

// Small search tables, made once per process and kept to its end.
inline HashTables& fuzzTables() {
    static HashTables* const tables = new HashTables(1023);
    return *tables;
}

// A directory of this process's own under the temporary directory.
inline const std::string& scratchDirectory() {
    static const std::string dir = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/tolvane-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        return pattern;
    }();
    return dir;
}

// The files named through fileIn, removed with the directory at exit or
// when a check fails.
inline std::vector<std::string>& scratchFiles() {
    static std::vector<std::string> names;
    return names;
}

inline void removeScratch() {
    for (const std::string& name : scratchFiles()) std::remove(name.c_str());
    rmdir(scratchDirectory().c_str());
}

inline std::string fileIn(const std::string& name) {
    const std::string path = scratchDirectory() + "/" + name;
    std::vector<std::string>& names = scratchFiles();
    if (names.empty()) std::atexit(removeScratch);
    if (std::find(names.begin(), names.end(), path) == names.end()) names.push_back(path);
    return path;
}

inline void writeFile(const std::string& path, const char* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
}

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    removeScratch();
    std::abort();
}

inline void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

// The members of a position that moves change; taking a move back must
// restore every one of them.
struct BoardState {
    Bitboard boards[14];
    int32_t whitePawnsOnFile[9], blackPawnsOnFile[9];
    int32_t counts[4];  // white, black, all, officers
    uint32_t hashKey, pawnHashKey;
    int32_t halfmoveClock;
    int16_t material;
    int8_t epSquare;
    uint8_t castling[4];
    uint8_t sideToMove;
    int8_t whiteKingSquare, blackKingSquare;

    explicit BoardState(const Position& p) {
        std::memset(this, 0, sizeof *this);
        const Bitboard b[14] = {p.whiteKing,    p.blackKing,    p.whiteQueens,    p.blackQueens,   p.whiteRooks,
                                p.blackRooks,   p.whiteBishops, p.blackBishops,   p.whitePawns,    p.blackPawns,
                                p.whiteKnights, p.blackKnights, p.whiteOccupancy, p.blackOccupancy};
        std::memcpy(boards, b, sizeof boards);
        std::memcpy(whitePawnsOnFile, p.whitePawnsOnFile, sizeof whitePawnsOnFile);
        std::memcpy(blackPawnsOnFile, p.blackPawnsOnFile, sizeof blackPawnsOnFile);
        counts[0] = p.whitePieceCount;
        counts[1] = p.blackPieceCount;
        counts[2] = p.pieceCount;
        counts[3] = p.officerCount;
        hashKey = p.hashKey;
        pawnHashKey = p.pawnHashKey;
        halfmoveClock = p.halfmoveClock;
        material = p.material;
        epSquare = p.epSquare;
        castling[0] = p.castling.whiteShort();
        castling[1] = p.castling.whiteLong();
        castling[2] = p.castling.blackShort();
        castling[3] = p.castling.blackLong();
        sideToMove = p.sideToMove;
        whiteKingSquare = p.whiteKingSquare;
        blackKingSquare = p.blackKingSquare;
    }
    bool operator==(const BoardState& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

// The incrementally kept counters and keys agree with the men on the board:
// a scratch copy recomputes them from the bitboards.
inline void checkBookkeeping(const Position& pos) {
    static Position* scratch = new Position;
    const Bitboard white =
        pos.whiteKing | pos.whiteQueens | pos.whiteRooks | pos.whiteBishops | pos.whitePawns | pos.whiteKnights;
    const Bitboard black =
        pos.blackKing | pos.blackQueens | pos.blackRooks | pos.blackBishops | pos.blackPawns | pos.blackKnights;
    check(white == pos.whiteOccupancy, "white occupancy is the union of the white men");
    check(black == pos.blackOccupancy, "black occupancy is the union of the black men");
    check(!(white & black), "no square holds men of both colours");
    // Only the men are copied: the lookup tables are the same in every Position.
    scratch->whiteKing = pos.whiteKing;
    scratch->blackKing = pos.blackKing;
    scratch->whiteQueens = pos.whiteQueens;
    scratch->blackQueens = pos.blackQueens;
    scratch->whiteRooks = pos.whiteRooks;
    scratch->blackRooks = pos.blackRooks;
    scratch->whiteBishops = pos.whiteBishops;
    scratch->blackBishops = pos.blackBishops;
    scratch->whitePawns = pos.whitePawns;
    scratch->blackPawns = pos.blackPawns;
    scratch->whiteKnights = pos.whiteKnights;
    scratch->blackKnights = pos.blackKnights;
    scratch->whiteOccupancy = pos.whiteOccupancy;
    scratch->blackOccupancy = pos.blackOccupancy;
    scratch->recomputeDerivedState();
    scratch->computeHashKeys();
    check(std::memcmp(scratch->manOn, pos.manOn, sizeof pos.manOn) == 0, "the men by square match the bitboards");
    check(scratch->hashKey == pos.hashKey, "hash key matches the placement");
    check(scratch->pawnHashKey == pos.pawnHashKey, "pawn hash key matches the placement");
    check(scratch->material == pos.material, "material matches the placement");
    check(scratch->pieceCount == pos.pieceCount, "piece count matches");
    check(scratch->whitePieceCount == pos.whitePieceCount, "white piece count matches");
    check(scratch->blackPieceCount == pos.blackPieceCount, "black piece count matches");
    check(scratch->officerCount == pos.officerCount, "officer count matches");
    check(std::memcmp(scratch->whitePawnsOnFile + 1, pos.whitePawnsOnFile + 1, 8 * sizeof(int32_t)) == 0,
          "white pawns per file match");
    check(std::memcmp(scratch->blackPawnsOnFile + 1, pos.blackPawnsOnFile + 1, 8 * sizeof(int32_t)) == 0,
          "black pawns per file match");
    if (__builtin_popcountll(pos.whiteKing) == 1)
        check(scratch->whiteKingSquare == pos.whiteKingSquare, "white king square matches");
    if (__builtin_popcountll(pos.blackKing) == 1)
        check(scratch->blackKingSquare == pos.blackKingSquare, "black king square matches");
}

}  // namespace fuzz
