// The pawn-structure table: pawn scores and file sets cached under the pawn
// key. It has as many slots as the transposition table, which sizes it
// (HashTables); the evaluation reaches it through thePawnTable.
#pragma once

#include <cstdint>
#include <memory>

struct PawnEntry {
    int16_t score;
    uint8_t whiteFiles;
    uint8_t blackFiles;
    uint32_t key;
};

class PawnTable {
public:
    const PawnEntry* probePawn(uint32_t key) const {
        const PawnEntry& e = pawnEntries[key & mask];
        return e.key == key ? &e : nullptr;
    }
    void storePawn(uint32_t key, int16_t score, uint8_t whiteFiles, uint8_t blackFiles) {
        PawnEntry& e = pawnEntries[key & mask];
        e.score = score;
        e.whiteFiles = whiteFiles;
        e.blackFiles = blackFiles;
        e.key = key;
    }
    // Has the processor fetch the slot of a key ahead of its probe.
    void prefetchPawn(uint32_t key) const { __builtin_prefetch(&pawnEntries[key & mask]); }

    // Empty slots; false (and no table) when the memory is not there.
    bool allocate(uint32_t slots);
    void release();
    void clear();

    std::unique_ptr<PawnEntry[]> pawnEntries;
    uint32_t mask = 0;
};

// The table the evaluation reads; the transposition table's owner sets it.
extern PawnTable* thePawnTable;
