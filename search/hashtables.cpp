// The key table, the transposition table and the pawn table.
#include "search/hashtables.h"

#include <cstring>
#include <new>

#include "board/position.h"
#include "board/zobrist.h"

HashTables* theHashTables = nullptr;

HashTables::HashTables(uint32_t requestedMask) {
    generateKeys();
    // When memory is short, halve the tables until they fit, down to the
    // smallest size; only if even that fails does the engine run without.
    uint32_t slots = requestedMask + 1;
    bool ok = allocate(slots);
    while (!ok && slots > 16384) {
        slots /= 2;
        ok = allocate(slots);
    }
    if (!ok) {
        // Keep one slot of each so that every probe and store stays in bounds.
        allocate(1);
    }
    shortOfMemory = slots != requestedMask + 1 || !ok;
    clear();
    // The newest tables serve the evaluation until they go.
    previousPawnTable = thePawnTable;
    thePawnTable = &pawns;
}

HashTables::~HashTables() {
    if (thePawnTable == &pawns) thePawnTable = previousPawnTable;
}

uint32_t HashTables::resize(uint32_t wanted) {
    const uint32_t current = mask + 1;
    if (wanted == current) {
        clear();
        return current;
    }
    // The old tables go first, so that their memory can serve the new ones.
    entries.reset();
    pawns.release();
    stale.reset();
    uint32_t slots = wanted;
    bool ok = allocate(slots);
    while (!ok && slots > 16384) {
        slots /= 2;
        ok = allocate(slots);
    }
    if (!ok) {
        allocate(1);
        slots = 1;
    }
    clear();
    return slots;
}

bool HashTables::allocate(uint32_t slots) {
    entries.reset(new (std::nothrow) TtEntry[slots]);
    const bool pawnsOk = pawns.allocate(slots);
    stale.reset(new (std::nothrow) uint8_t[slots]);
    if (!entries || !pawnsOk || !stale) {
        entries.reset();
        pawns.release();
        stale.reset();
        mask = 0;
        return false;
    }
    mask = slots - 1;
    return true;
}

void HashTables::generateKeys() {
    for (int row = 0; row < 120; ++row)
        for (int col = 0; col < 14; ++col) zobrist[row][col] = zobrist::KEYS[row][col];
}

void HashTables::clear() {
    const size_t slots = size_t{mask} + 1;
    std::memset(static_cast<void*>(entries.get()), 0, slots * sizeof(TtEntry));
    pawns.clear();
    std::memset(stale.get(), 1, slots);
}

void HashTables::markAllStale() { std::memset(stale.get(), 1, size_t{mask} + 1); }

void HashTables::store(const Position& pos, int8_t remainingDepth, int16_t value, uint8_t searchSide, uint8_t moveFrom,
                       uint8_t moveTo, uint32_t boundType) {
    const uint32_t i = pos.hashKey & mask;
    TtEntry& e = entries[i];
    if (e.remainingDepth > remainingDepth && stale[i] == 0) return;
    e.key = pos.hashKey;
    e.value = value;
    e.remainingDepth = remainingDepth;
    e.searchSide = searchSide;
    e.moveFrom = moveFrom;
    e.moveTo = moveTo;
    e.boundType = boundType;
    e.sideToMove = pos.sideToMove;
    e.castleWhiteShort = pos.castleWhiteShort;
    e.castleWhiteLong = pos.castleWhiteLong;
    e.castleBlackShort = pos.castleBlackShort;
    e.castleBlackLong = pos.castleBlackLong;
    e.epSquare = static_cast<uint8_t>(pos.epSquare);
    stale[i] = 0;
}

const TtEntry* HashTables::probe(const Position& pos, uint8_t searchSide) {
    const uint32_t i = pos.hashKey & mask;
    const TtEntry& e = entries[i];
    if (e.epSquare == static_cast<uint8_t>(pos.epSquare) && e.castleBlackLong == pos.castleBlackLong &&
        e.castleBlackShort == pos.castleBlackShort && e.castleWhiteLong == pos.castleWhiteLong &&
        e.castleWhiteShort == pos.castleWhiteShort && e.key == pos.hashKey && e.sideToMove == pos.sideToMove &&
        e.searchSide == searchSide && e.remainingDepth > 0) {
        stale[i] = 0;
        return &e;
    }
    return nullptr;
}
