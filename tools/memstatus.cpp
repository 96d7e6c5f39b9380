/*
 * Turns memory figures into report text, the load as a percentage and the rest as plain numbers in
 * the unit they came in.
 */
#include "tools/memstatus.h"

std::string memoryReport(const MemoryStatus& status) {
    return "Memory usage: " + std::to_string(status.loadPercent) + "%\n" +
           "Tot. physical memory: " + std::to_string(status.totalPhysical) + "\n" +
           "Free physical memory: " + std::to_string(status.freePhysical) + "\n" +
           "Tot. virtual memory: " + std::to_string(status.totalVirtual) + "\n" +
           "Free virtual memory: " + std::to_string(status.freeVirtual) + "\n";
}
