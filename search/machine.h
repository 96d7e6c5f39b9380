// What the search (and the "mem" report) know of the machine: its memory,
// as the operating system reports it.
#pragma once

#include <cstdint>

struct MemoryStatus {
    uint64_t loadPercent = 0;    // share of physical memory in use
    uint64_t totalPhysical = 0;  // bytes
    uint64_t freePhysical = 0;   // bytes
    uint64_t totalVirtual = 0;   // address space the process may use, bytes
    uint64_t freeVirtual = 0;    // the part of it the process has not mapped, bytes
};

// Asks the operating system; figures it cannot give stay 0.
MemoryStatus queryMemoryStatus();

// The most memory the program could ever have, whatever is free: unlimited
// (UINT64_MAX) for a native program, the heap limit of a WebAssembly module.
uint64_t memoryCeiling();
