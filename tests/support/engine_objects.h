// Test helper for the tests of the search and above: make sure the engine's
// hash tables and search state exist.
#pragma once

#include "search/hashtables.h"
#include "search/searchstate.h"

inline void ensureEngineObjects() {
    if (!theHashTables) theHashTables = new HashTables(65535);
    if (!theSearchState) theSearchState = new SearchState;
}
