// The "mem" report: the machine's memory figures as text.
#pragma once

#include <string>

#include "search/machine.h"

// The five lines of the report.
std::string memoryReport(const MemoryStatus& status);
