// Table sizes in the user's unit: megabytes of all the tables together.
#pragma once

#include <cstdint>

// Slots of the tables (a power of two of the "-h" family) that fit in the
// given number of megabytes, and the megabytes a number of slots takes.
uint32_t tableSlotsFor(int64_t megabytes);
int64_t megabytesFor(uint32_t slots);
// The largest Hash offered: the largest tables, or in a WebAssembly module
// the largest that fit in three quarters of its heap limit.
int64_t largestHashMegabytes();
