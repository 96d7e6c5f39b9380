// Test helper: set a Position from a FEN string, and make sure the engine's
// singletons exist.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "board/position.h"
#include "game/engine_objects.h"
#include "notation/fen.h"
#include "search/hashtables.h"
#include "search/searchstate.h"

inline void ensureEngineObjects() {
    if (!theHashTables) theHashTables = new HashTables(65535);
    if (!theSearchState) theSearchState = new SearchState(*theHashTables);
}

inline void setFromFen(Position& pos, const std::string& fen) {
    ensureEngineObjects();
    std::string why;
    if (!setUpFen(pos, fen, &why)) ADD_FAILURE() << "malformed FEN in a test: " << fen << " (" << why << ")";
}

// The legal moves of pos as coordinate texts, in generation order.
inline std::vector<std::string> legalTexts(Position& pos) {
    const MoveList legal = pos.legalMoves();
    std::vector<std::string> out;
    for (int k = 0; k < legal.size(); ++k) out.push_back(legal.at(k).toText());
    return out;
}

// Sets pos from the FEN and plays the moves (coordinate texts) in turn;
// false at the first move that is not legal where it stands.
inline bool playFrom(Position& pos, const std::string& fen, const std::vector<std::string>& moves) {
    setFromFen(pos, fen);
    for (const std::string& text : moves) {
        const MoveList legal = pos.legalMoves();
        std::optional<Move> found;
        for (int k = 0; k < legal.size() && !found; ++k)
            if (legal.at(k).toText() == text) found = legal.at(k);
        if (!found) return false;
        pos.makeMove(&*found);
    }
    return true;
}
