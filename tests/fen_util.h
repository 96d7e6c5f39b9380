// Test helper: set a Position from a FEN string, and make sure the engine's
// singletons exist.
#pragma once

#include <string>

#include "board/position.h"
#include "front/fen.h"
#include "search/hashtables.h"
#include "search/searchstate.h"

inline void ensureEngineObjects() {
    if (!theHashTables) theHashTables = new HashTables(65535);
    if (!theSearchState) theSearchState = new SearchState;
}

inline void setFromFen(Position& pos, const std::string& fen) {
    ensureEngineObjects();
    setUpFen(pos, fen);
}
