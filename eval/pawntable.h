// The pawn-structure table: pawn scores and file sets cached under the pawn
// key. The transposition table's owner (HashTables) sizes it and keeps its
// memory; the search hands it to the evaluation.
//
// All search threads share it: an entry is one 64-bit word, read and
// written with relaxed atomics, so a probe sees one store or another, never
// a mix.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

struct PawnEntry {
    int16_t score;
    uint8_t whiteFiles;
    uint8_t blackFiles;
    uint32_t key;
};

class PawnTable {
public:
    // key (32 bits), score (16), White's files (8), Black's files (8).
    using Slot = std::atomic<uint64_t>;

    std::optional<PawnEntry> probePawn(uint32_t key) const {
        const uint64_t word = pawnEntries[key & mask].load(std::memory_order_relaxed);
        if (static_cast<uint32_t>(word) != key) return std::nullopt;
        return PawnEntry{static_cast<int16_t>(word >> 32), static_cast<uint8_t>(word >> 48),
                         static_cast<uint8_t>(word >> 56), key};
    }
    void storePawn(uint32_t key, int16_t score, uint8_t whiteFiles, uint8_t blackFiles) {
        const uint64_t word = uint64_t{key} | (uint64_t{static_cast<uint16_t>(score)} << 32) |
                              (uint64_t{whiteFiles} << 48) | (uint64_t{blackFiles} << 56);
        pawnEntries[key & mask].store(word, std::memory_order_relaxed);
    }
    // Has the processor fetch the slot of a key ahead of its probe.
    void prefetchPawn(uint32_t key) const { __builtin_prefetch(&pawnEntries[key & mask]); }

    // The table's slots (a power of two of them), kept by its owner, which
    // also empties them; nullptr and 0 detach it.
    void attach(Slot* slots, uint32_t count) {
        pawnEntries = slots;
        mask = slots ? count - 1 : 0;
    }

    uint32_t mask = 0;

private:
    Slot* pawnEntries = nullptr;
};
