// Table sizes in megabytes, both ways, and the largest the machine allows.
#include "engine/tablesize.h"

#include <algorithm>

#include "search/hashtables.h"
#include "search/machine.h"

uint32_t tableSlotsFor(int64_t megabytes) {
    // The largest power of two that fits, from the smallest table of "-h" on.
    uint32_t slots = 1u << 14;
    while (slots < HashTables::MAX_SLOTS && megabytesFor(slots * 2) <= megabytes) slots *= 2;
    return slots;
}

int64_t largestHashMegabytes() {
    const uint64_t ceiling = memoryCeiling();
    const uint64_t usable = ceiling == UINT64_MAX ? INT32_MAX : ceiling / 4 * 3 >> 20;
    return megabytesFor(tableSlotsFor(static_cast<int64_t>(std::min<uint64_t>(usable, INT32_MAX))));
}

int64_t megabytesFor(uint32_t slots) {
    const auto bytes = static_cast<int64_t>(HashTables::bytesFor(slots));
    return (bytes + (1 << 20) - 1) >> 20;
}
