// The engine's hashing resources: the random key table, the transposition
// table with its stale marks, and the pawn-structure table. One object per
// program, reached through theHashTables.
#pragma once

#include <cstdint>
#include <memory>

#include "eval/pawntable.h"

class Position;

struct TtEntry {
    uint32_t key;
    int16_t value;
    int8_t remainingDepth;
    uint8_t searchSide;
    uint8_t sideToMove;
    uint32_t boundType;  // 0 exact, 1 upper bound, 2 lower bound, 3 null move failed low
    uint8_t castleWhiteShort, castleWhiteLong, castleBlackShort, castleBlackLong;
    uint8_t epSquare;
    uint8_t moveFrom, moveTo;
};

enum : uint32_t { BOUND_EXACT = 0, BOUND_UPPER = 1, BOUND_LOWER = 2, BOUND_NULL_FAILED = 3 };

class HashTables {
public:
    // mask = number of slots minus one; when memory is short, halved until
    // they fit (shortOfMemory then says so). The pawn table becomes the
    // evaluation's.
    explicit HashTables(uint32_t mask);
    ~HashTables();
    HashTables(const HashTables&) = delete;
    HashTables& operator=(const HashTables&) = delete;

    void clear();
    // New, empty tables of the given number of slots (a power of two); when
    // memory is short, halved until they fit. Returns the slots obtained.
    uint32_t resize(uint32_t slots);
    uint32_t slots() const { return mask + 1; }
    void markAllStale();
    void store(const Position& pos, int8_t remainingDepth, int16_t value, uint8_t searchSide, uint8_t moveFrom,
               uint8_t moveTo, uint32_t boundType);
    const TtEntry* probe(const Position& pos, uint8_t searchSide);
    const PawnEntry* probePawn(uint32_t key) const { return pawns.probePawn(key); }
    void storePawn(uint32_t key, int16_t score, uint8_t whiteFiles, uint8_t blackFiles) {
        pawns.storePawn(key, score, whiteFiles, blackFiles);
    }
    // Has the processor fetch the slot of a key ahead of its probe: the
    // tables are larger than its nearest caches.
    void prefetch(uint32_t key) const { __builtin_prefetch(&entries[key & mask]); }
    void prefetchPawn(uint32_t key) const { pawns.prefetchPawn(key); }

    uint32_t zobrist[120][14];
    std::unique_ptr<TtEntry[]> entries;
    PawnTable pawns;
    std::unique_ptr<uint8_t[]> stale;
    uint32_t mask = 0;
    // Set when the tables got fewer slots than asked for (none at all when
    // slots() is 1).
    bool shortOfMemory = false;

private:
    PawnTable* previousPawnTable = nullptr;
    bool allocate(uint32_t slots);
    void generateKeys();
};

extern HashTables* theHashTables;
