// The engine's hashing resources: the random key table, the transposition
// table, and the pawn-structure table.
// The engine owns one; every search thread it runs is given it.
//
// Every search thread probes and stores the same tables at once. A slot is
// two 64-bit words written and read with relaxed atomics: the data (with the
// mark of the search that last stored or found it), and the key XOR the
// data. A probe that reads the words of two different stores finds a key
// that is not its own and misses, so a slot is never half of one entry and
// half of another.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>

#include "board/castlingrights.h"
#include "eval/pawntable.h"
#include "search/largeblock.h"

class Position;

// One entry as stored and as a probe returns it.
struct TtEntry {
    uint32_t key = 0;
    int16_t value = 0;
    int8_t remainingDepth = 0;
    uint8_t searchSide = 0;
    uint8_t sideToMove = 0;
    uint32_t boundType = 0;  // 0 exact, 1 upper bound, 2 lower bound, 3 null move failed low
    CastlingRights castling;
    uint8_t epSquare = 0;
    uint8_t moveFrom = 0, moveTo = 0;
};

enum : uint32_t { BOUND_EXACT = 0, BOUND_UPPER = 1, BOUND_LOWER = 2, BOUND_NULL_FAILED = 3 };

// A transposition-table slot: the packed entry and its check word.
struct TtSlot {
    std::atomic<uint64_t> check;  // key ^ data
    std::atomic<uint64_t> data;
};
static_assert(sizeof(TtSlot) == 16);

class HashTables {
public:
    // The most slots a table may have.
    static constexpr uint32_t MAX_SLOTS = 1u << 31;
    // The pawn table has as many slots as the transposition table, up to
    // this many: a search meets few pawn structures, and a larger table only
    // spreads them over more cache lines than the processor keeps.
    static constexpr uint32_t MAX_PAWN_SLOTS = 1u << 16;
    static constexpr uint32_t pawnSlotsFor(uint32_t slots) { return std::min(slots, MAX_PAWN_SLOTS); }
    // Bytes both tables take with so many transposition slots.
    static constexpr uint64_t bytesFor(uint32_t slots) {
        return uint64_t{slots} * sizeof(TtSlot) + uint64_t{pawnSlotsFor(slots)} * sizeof(PawnTable::Slot);
    }

    // mask = number of slots minus one; when memory is short, halved until
    // they fit (shortOfMemory then says so).
    explicit HashTables(uint32_t mask);
    ~HashTables();
    HashTables(const HashTables&) = delete;
    HashTables& operator=(const HashTables&) = delete;

    // Empties every table, in parallel on a large one.
    void clear();
    // New, empty tables of the given number of slots (a power of two); when
    // memory is short, halved until they fit. Returns the slots obtained.
    // Committing a table of gigabytes takes a while: giveUp, asked now and
    // then, ends it (the program is ending) with the smallest tables.
    uint32_t resize(uint32_t slots, const GiveUp& giveUp = {});
    uint32_t slots() const { return mask + 1; }
    // A new search begins: every entry may be replaced until it is stored
    // or found again.
    void markAllStale();
    // The next markAllStale begins to take old marks out of the table: no
    // search of an earlier mark (a helper still ending) may store then.
    bool markStartsSweep() const;
    void store(const Position& pos, int8_t remainingDepth, int16_t value, uint8_t searchSide, uint8_t moveFrom,
               uint8_t moveTo, uint32_t boundType);
    std::optional<TtEntry> probe(const Position& pos, uint8_t searchSide);
    // The entry in slot i, whatever its key.
    TtEntry entryAt(uint32_t i) const;
    // How full the table is, in permille: the share of the first (up to)
    // 1000 slots that the running or the last search stored or found.
    int fullPermille() const;
    std::optional<PawnEntry> probePawn(uint32_t key) const { return pawns.probePawn(key); }
    void storePawn(uint32_t key, int16_t score, uint8_t whiteFiles, uint8_t blackFiles) {
        pawns.storePawn(key, score, whiteFiles, blackFiles);
    }
    // Has the processor fetch the slot of a key ahead of its probe: the
    // tables are larger than its nearest caches.
    void prefetch(uint32_t key) const { __builtin_prefetch(&entries[key & mask]); }
    void prefetchPawn(uint32_t key) const { pawns.prefetchPawn(key); }

    uint32_t zobrist[120][14];
    PawnTable pawns;
    uint32_t mask = 0;
    // Set when the tables got fewer slots than asked for (none at all when
    // slots() is 1).
    bool shortOfMemory = false;

private:
    // One block holds both tables: the transposition slots, then the pawn
    // slots.
    LargeBlock block;
    TtSlot* entries = nullptr;
    // The current search's mark, changed when a search begins. Helpers of the
    // last search may still be ending, so one search may begin while another
    // runs: relaxed atomics.
    std::atomic<uint8_t> generation{1};
    // The marks run from 1 to 255 in two halves, 1-127 and 128-255. While
    // the searches' marks are in one half, each new search takes the other
    // half's marks out of one slice of the table, so that when the marks come
    // round to a half none of its old marks is left: no search pays for a
    // pass over the whole table. An emptied table holds no mark of the upper
    // half until the marks reach it, so the searches of a game of fewer than
    // 128 searches after "new" or "ucinewgame" sweep nothing.
    static constexpr uint8_t HALF_MARK = 128;
    static constexpr uint32_t SWEEP_SLICES = 126;
    std::atomic<bool> highMarksLeft{false};

    // An empty table: the marks start again from the first.
    void restartMarks();

    // The mark after the current one: 255 is followed by 1 (0 is none).
    uint8_t nextMark() const;
    // The slice of the table that the search of this mark sweeps, if any.
    std::optional<uint32_t> sliceSweptBy(uint8_t mark) const;
    // Takes the marks of one half (the upper one, 128-255, or the lower) out
    // of slice k.
    void sweepSlice(uint32_t k, bool upperHalf);

    bool allocate(uint32_t slots, const GiveUp& giveUp = {});
    // Allocates wanted slots or, when memory is short, fewer: the slots obtained.
    uint32_t allocateFitting(uint32_t wanted, const GiveUp& giveUp = {});
    void release();
    void generateKeys();
};
