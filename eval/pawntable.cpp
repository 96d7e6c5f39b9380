#include "eval/pawntable.h"

#include <cstring>

PawnTable* thePawnTable = nullptr;

bool PawnTable::allocate(uint32_t slots) {
    // Zeroed by the system, page by page as the table fills.
    pawnEntries.reset(static_cast<Slot*>(std::calloc(slots, sizeof(Slot))));
    mask = pawnEntries ? slots - 1 : 0;
    return pawnEntries != nullptr;
}

void PawnTable::release() {
    pawnEntries.reset();
    mask = 0;
}

void PawnTable::clear() { std::memset(static_cast<void*>(pawnEntries.get()), 0, (size_t{mask} + 1) * sizeof(Slot)); }
