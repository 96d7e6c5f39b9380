// What the engine asks the operating system about the machine: its memory
// figures.
//
// On Windows, one call gives all five: GlobalMemoryStatusEx.
//
// In WebAssembly (a browser or node), the module's own heap: the most it may
// grow to (emscripten_get_heap_max) is both its physical and its virtual
// total, and what it has not yet grown into is free. The host machine's
// memory is not the module's to take.
//
// Elsewhere, the Linux kernel's own reports (on a system without /proc the
// physical figures stay 0):
// - physical memory: MemTotal and MemAvailable of /proc/meminfo; the memory
//   load is the share of MemTotal that is not available;
// - the process's address space: its limit RLIMIT_AS (getrlimit) when one is
//   set, otherwise the size of the user address space of the architecture
//   (128 TiB on 64-bit systems, 3 GiB on 32-bit ones); the free part is that
//   total minus the process's current virtual size, VmSize of
//   /proc/self/status.
#include "search/machine.h"

#if defined(_WIN32)

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

MemoryStatus queryMemoryStatus() {
    MemoryStatus status;
    MEMORYSTATUSEX windowsStatus{};
    windowsStatus.dwLength = sizeof windowsStatus;
    if (!GlobalMemoryStatusEx(&windowsStatus)) return status;
    status.loadPercent = windowsStatus.dwMemoryLoad;
    status.totalPhysical = windowsStatus.ullTotalPhys;
    status.freePhysical = windowsStatus.ullAvailPhys;
    status.totalVirtual = windowsStatus.ullTotalVirtual;
    status.freeVirtual = windowsStatus.ullAvailVirtual;
    return status;
}

uint64_t memoryCeiling() { return UINT64_MAX; }

#elif defined(__EMSCRIPTEN__)

#include <emscripten/heap.h>

MemoryStatus queryMemoryStatus() {
    MemoryStatus status;
    const uint64_t total = emscripten_get_heap_max();
    const uint64_t grown = emscripten_get_heap_size();
    status.totalPhysical = total;
    status.freePhysical = grown < total ? total - grown : 0;
    if (total > 0) status.loadPercent = (total - status.freePhysical) * 100 / total;
    status.totalVirtual = total;
    status.freeVirtual = status.freePhysical;
    return status;
}

uint64_t memoryCeiling() { return emscripten_get_heap_max(); }

#else

#include <sys/resource.h>

#include <fstream>
#include <sstream>

namespace {

// Value in kB of a "Name:   1234 kB" line of a /proc file; 0 when missing.
uint64_t procValueKb(const char* path, const std::string& name) {
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        if (line.compare(0, name.size() + 1, name + ":") != 0) continue;
        std::istringstream fields(line.substr(name.size() + 1));
        uint64_t value = 0;
        fields >> value;
        return value;
    }
    return 0;
}

uint64_t addressSpaceSize() {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) return limit.rlim_cur;
    return sizeof(void*) == 8 ? uint64_t{1} << 47 : uint64_t{3} << 30;
}

}  // namespace

MemoryStatus queryMemoryStatus() {
    MemoryStatus status;
    status.totalPhysical = procValueKb("/proc/meminfo", "MemTotal") * 1024;
    status.freePhysical = procValueKb("/proc/meminfo", "MemAvailable") * 1024;
    if (status.freePhysical > status.totalPhysical) status.freePhysical = status.totalPhysical;
    if (status.totalPhysical > 0)
        status.loadPercent = (status.totalPhysical - status.freePhysical) * 100 / status.totalPhysical;
    status.totalVirtual = addressSpaceSize();
    const uint64_t used = procValueKb("/proc/self/status", "VmSize") * 1024;
    status.freeVirtual = used < status.totalVirtual ? status.totalVirtual - used : 0;
    return status;
}

uint64_t memoryCeiling() { return UINT64_MAX; }

#endif
