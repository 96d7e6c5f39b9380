// What the search needs to know of the machine it runs on.
#pragma once

#include <cstdint>

// The machine's physical memory in bytes; 0 when the system does not say.
uint64_t physicalMemoryBytes();
