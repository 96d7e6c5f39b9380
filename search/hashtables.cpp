// The key table, the transposition table and the pawn table.
#include "search/hashtables.h"

#include <algorithm>
#include <cstring>

#include "board/position.h"
#include "board/zobrist.h"
#include "search/machine.h"

namespace {

// The data word of a slot, low bits first: value (16), remaining depth (8),
// move from (8), move to (8), en-passant square (8), the castling rights
// (4), bound type (2), searching side (1), side to move (1), and the mark of
// the search that last stored or found the slot (8; zero is none). The mark
// lives in the slot so that a probe reads one cache line, not two.
constexpr int REMAINING_SHIFT = 16;
constexpr int FROM_SHIFT = 24;
constexpr int TO_SHIFT = 32;
constexpr int EP_SHIFT = 40;
constexpr int CASTLE_SHIFT = 48;
constexpr int BOUND_SHIFT = 52;
constexpr int SEARCH_SIDE_SHIFT = 54;
constexpr int SIDE_TO_MOVE_SHIFT = 55;
constexpr int MARK_SHIFT = 56;
constexpr uint64_t MARK_MASK = uint64_t{0xFF} << MARK_SHIFT;
// The bits besides the placement that a probe must find equal to its own.
constexpr uint64_t IDENTITY_MASK = (uint64_t{0xFF} << EP_SHIFT) | (uint64_t{0xF} << CASTLE_SHIFT) |
                                   (uint64_t{1} << SEARCH_SIDE_SHIFT) | (uint64_t{1} << SIDE_TO_MOVE_SHIFT);

uint64_t identityBits(const Position& pos, uint8_t searchSide) {
    return (uint64_t{static_cast<uint8_t>(pos.epSquare)} << EP_SHIFT) |
           (uint64_t{pos.castling.bits()} << CASTLE_SHIFT) | (uint64_t{searchSide & 1u} << SEARCH_SIDE_SHIFT) |
           (uint64_t{pos.sideToMove & 1u} << SIDE_TO_MOVE_SHIFT);
}

int8_t remainingOf(uint64_t data) { return static_cast<int8_t>(data >> REMAINING_SHIFT); }
uint8_t markOf(uint64_t data) { return static_cast<uint8_t>(data >> MARK_SHIFT); }

// Writes an entry's data and its check word.
void writeSlot(TtSlot& slot, uint64_t data, uint32_t key) {
    slot.data.store(data, std::memory_order_relaxed);
    slot.check.store(data ^ key, std::memory_order_relaxed);
}

TtEntry decode(uint32_t key, uint64_t data) {
    TtEntry e;
    e.key = key;
    e.value = static_cast<int16_t>(data);
    e.remainingDepth = remainingOf(data);
    e.moveFrom = static_cast<uint8_t>(data >> FROM_SHIFT);
    e.moveTo = static_cast<uint8_t>(data >> TO_SHIFT);
    e.epSquare = static_cast<uint8_t>(data >> EP_SHIFT);
    e.castling = CastlingRights((data >> CASTLE_SHIFT) & 0xF);
    e.boundType = (data >> BOUND_SHIFT) & 3;
    e.searchSide = (data >> SEARCH_SIDE_SHIFT) & 1;
    e.sideToMove = (data >> SIDE_TO_MOVE_SHIFT) & 1;
    return e;
}

// The memory the tables may take: three quarters of what the machine has
// free, since a table is committed as it is made and a table that took all
// of it would drive the system out of memory.
uint64_t memoryForTables() {
    const MemoryStatus status = queryMemoryStatus();
    const uint64_t bytes = status.freePhysical != 0 ? status.freePhysical : status.totalPhysical;
    if (bytes == 0) return UINT64_MAX;
    return bytes / 4 * 3;
}

}  // namespace

HashTables::HashTables(uint32_t requestedMask) {
    generateKeys();
    shortOfMemory = allocateFitting(requestedMask + 1) != requestedMask + 1;
}

HashTables::~HashTables() = default;

uint32_t HashTables::resize(uint32_t wanted, const GiveUp& giveUp) {
    const uint32_t current = mask + 1;
    if (wanted == current) {
        clear();
        return current;
    }
    // The old tables go first, so that their memory can serve the new ones.
    release();
    return allocateFitting(wanted, giveUp);
}

uint32_t HashTables::allocateFitting(uint32_t wanted, const GiveUp& giveUp) {
    // When memory is short, halve the tables until they fit, down to the
    // smallest size; only if even that fails does the engine run without,
    // keeping one slot of each so that every probe and store stays in bounds.
    for (uint32_t slots = wanted;; slots /= 2) {
        if (allocate(slots, giveUp)) return slots;
        if (slots <= 16384 || (giveUp && giveUp())) break;
    }
    allocate(1);
    return 1;
}

bool HashTables::allocate(uint32_t slots, const GiveUp& giveUp) {
    // The block comes zeroed (empty, every slot stale) and committed.
    if (slots > 1 && bytesFor(slots) > memoryForTables()) return false;
    if (!block.allocate(bytesFor(slots), giveUp)) {
        release();
        return false;
    }
    char* const base = static_cast<char*>(block.data());
    entries = reinterpret_cast<TtSlot*>(base);
    pawns.attach(reinterpret_cast<PawnTable::Slot*>(base + size_t{slots} * sizeof(TtSlot)), pawnSlotsFor(slots));
    mask = slots - 1;
    restartMarks();
    return true;
}

void HashTables::release() {
    entries = nullptr;
    pawns.attach(nullptr, 0);
    block.release();
    mask = 0;
}

void HashTables::generateKeys() {
    for (int row = 0; row < 120; ++row)
        for (int col = 0; col < 14; ++col) zobrist[row][col] = zobrist::KEYS[row][col];
}

// Clearing and marking run while no search does, so plain writes serve.
void HashTables::clear() {
    block.clear();
    restartMarks();
}

void HashTables::restartMarks() {
    generation.store(1, std::memory_order_relaxed);
    highMarksLeft.store(false, std::memory_order_relaxed);
}

uint8_t HashTables::nextMark() const {
    const uint8_t current = generation.load(std::memory_order_relaxed);
    return static_cast<uint8_t>(current == 255 ? 1 : current + 1);
}

std::optional<uint32_t> HashTables::sliceSweptBy(uint8_t mark) const {
    // The first mark of each half and 255 sweep nothing; the other 126 marks
    // of a half sweep a slice each, the upper half's old marks only once the
    // table has some.
    if (mark > 1 && mark < HALF_MARK) {
        if (!highMarksLeft.load(std::memory_order_relaxed)) return std::nullopt;
        return mark - 2u;
    }
    if (mark > HALF_MARK && mark < 255) return mark - HALF_MARK - 1u;
    return std::nullopt;
}

bool HashTables::markStartsSweep() const { return sliceSweptBy(nextMark()) == 0u; }

void HashTables::markAllStale() {
    const uint8_t next = nextMark();
    generation.store(next, std::memory_order_relaxed);
    if (next == HALF_MARK) highMarksLeft.store(true, std::memory_order_relaxed);
    const auto slice = sliceSweptBy(next);
    if (!slice) return;
    const bool upperHalf = next < HALF_MARK;
    sweepSlice(*slice, upperHalf);
    if (upperHalf && *slice + 1 == SWEEP_SLICES) highMarksLeft.store(false, std::memory_order_relaxed);
}

void HashTables::sweepSlice(uint32_t k, bool upperHalf) {
    const uint64_t slots = uint64_t{mask} + 1;
    const auto first = static_cast<uint32_t>(slots * k / SWEEP_SLICES);
    const auto last = static_cast<uint32_t>(slots * (k + 1) / SWEEP_SLICES);
    // Taking the mark out of both words keeps their XOR, so every slot keeps
    // its entry; and an old mark and none are alike to stores and probes, so
    // no search sees the difference. Helpers of the last search may still be
    // storing their own marks meanwhile: the words are written one by one,
    // and a slot caught between two writers only misses, as any torn slot
    // does.
    for (uint32_t i = first; i < last; ++i) {
        const uint64_t data = entries[i].data.load(std::memory_order_relaxed);
        const uint8_t mark = markOf(data);
        if (mark == 0 || (mark >= HALF_MARK) != upperHalf) continue;
        entries[i].data.store(data & ~MARK_MASK, std::memory_order_relaxed);
        entries[i].check.store(entries[i].check.load(std::memory_order_relaxed) ^ (data & MARK_MASK),
                               std::memory_order_relaxed);
    }
}

void HashTables::store(const Position& pos, int8_t remainingDepth, int16_t value, uint8_t searchSide, uint8_t moveFrom,
                       uint8_t moveTo, uint32_t boundType) {
    TtSlot& slot = entries[pos.hashKey & mask];
    const uint64_t current = generation.load(std::memory_order_relaxed);
    const uint64_t old = slot.data.load(std::memory_order_relaxed);
    if (markOf(old) == current && remainingOf(old) > remainingDepth) return;
    const uint64_t data =
        uint64_t{static_cast<uint16_t>(value)} | (uint64_t{static_cast<uint8_t>(remainingDepth)} << REMAINING_SHIFT) |
        (uint64_t{moveFrom} << FROM_SHIFT) | (uint64_t{moveTo} << TO_SHIFT) |
        (uint64_t{boundType & 3u} << BOUND_SHIFT) | identityBits(pos, searchSide) | (current << MARK_SHIFT);
    writeSlot(slot, data, pos.hashKey);
}

std::optional<TtEntry> HashTables::probe(const Position& pos, uint8_t searchSide) {
    TtSlot& slot = entries[pos.hashKey & mask];
    uint64_t data = slot.data.load(std::memory_order_relaxed);
    const uint64_t check = slot.check.load(std::memory_order_relaxed);
    if ((check ^ data) != pos.hashKey || (data & IDENTITY_MASK) != identityBits(pos, searchSide) ||
        remainingOf(data) <= 0) {
        return std::nullopt;
    }
    // Found: the slot is the current search's now.
    const uint64_t current = generation.load(std::memory_order_relaxed);
    if (markOf(data) != current) {
        data = (data & ~MARK_MASK) | (current << MARK_SHIFT);
        writeSlot(slot, data, pos.hashKey);
    }
    return decode(pos.hashKey, data);
}

TtEntry HashTables::entryAt(uint32_t i) const {
    const uint64_t data = entries[i & mask].data.load(std::memory_order_relaxed);
    return decode(static_cast<uint32_t>(entries[i & mask].check.load(std::memory_order_relaxed) ^ data), data);
}

int HashTables::fullPermille() const {
    const uint32_t sample = std::min<uint32_t>(mask + 1, 1000);
    uint32_t fresh = 0;
    const uint8_t current = generation.load(std::memory_order_relaxed);
    for (uint32_t i = 0; i < sample; ++i) fresh += markOf(entries[i].data.load(std::memory_order_relaxed)) == current;
    return static_cast<int>(uint64_t{fresh} * 1000 / sample);
}
