#include "eval/pawntable.h"

#include <cstring>
#include <new>

PawnTable* thePawnTable = nullptr;

bool PawnTable::allocate(uint32_t slots) {
    pawnEntries.reset(new (std::nothrow) PawnEntry[slots]);
    mask = pawnEntries ? slots - 1 : 0;
    return pawnEntries != nullptr;
}

void PawnTable::release() {
    pawnEntries.reset();
    mask = 0;
}

void PawnTable::clear() {
    std::memset(static_cast<void*>(pawnEntries.get()), 0, (size_t{mask} + 1) * sizeof(PawnEntry));
}
