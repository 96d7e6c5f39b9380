// The program's tables and search, until one engine object owns them; and
// the engine's starting clock, which the build chooses (app/initial_clock.cpp).
#pragma once

#include <cstdint>

class HashTables;
class SearchState;

extern HashTables* theHashTables;
extern SearchState* theSearchState;
// Initial engine clock in centiseconds; differs between the two builds.
extern const int32_t initialClock;
