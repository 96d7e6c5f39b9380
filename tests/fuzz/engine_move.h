// The engine's move as the play loop gets it, but on the calling thread: a
// search to a fixed depth on the game position, checked for what every search
// must give (a legal move if any, the positions left as they were).
#pragma once

#include <memory>

#include "board/move.h"
#include "board/position.h"
#include "search/hashtables.h"
#include "search/searchstate.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/search_inspector.h"

namespace fuzz {

// Searches pos (playable, with at least one legal move) to the given depth
// with the engine to move, and returns the move found (empty when none).
inline Move searchedMove(Position& pos, int depth) {
    // What earlier searches learnt would make the result depend on earlier
    // inputs: every search starts afresh, on emptied tables.
    auto search = std::make_unique<SearchState>(fuzzTables());
    SearchState& s = *search;
    s.clearSearchMemory();

    const BoardState before(pos);
    const Move best = s.think(pos, GameKeys(), SearchLimits::fixedDepthSearch(depth, pos.sideToMove)).move;
    check(BoardState(pos) == before, "the search leaves the game position alone");
    check(BoardState(SearchInspector(s).position()) == before, "the search takes back every move it makes");

    // The root may end the search before trying a move (a position standing
    // for the third time, the fifty-move rule); the play loop then plays the
    // first legal move. A move the search does give must be legal.
    if (best.isEmpty()) return best;
    const MoveList legal = pos.legalMoves();
    bool found = false;
    for (int k = 0; k < legal.size() && !found; ++k) {
        const Move& m = legal.at(k);
        found = m.from == best.from && m.to == best.to && m.promotion == best.promotion;
    }
    check(found, "the searched move is legal");
    return best;
}

}  // namespace fuzz
