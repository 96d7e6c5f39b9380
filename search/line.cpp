// The principal variation as a line of legal moves.
#include <vector>

#include "board/move.h"
#include "board/position.h"
#include "search/searchstate.h"

namespace {
bool sideToMoveIsMated(Position& pos) { return pos.inCheck() && pos.legalMoves().isEmpty(); }
}  // namespace

std::vector<Move> SearchState::legalLine() {
    // The table keeps entries of earlier searches and of other branches, so
    // the root line is played out on the searched position: it ends at an
    // empty entry, at a move that is not legal where it stands, and after a
    // move that mates. Every move made is taken back.
    std::vector<Move> line;
    std::vector<Move> made;
    made.reserve(MAX_PLY);
    for (int i = 0; i < depth && i < MAX_PLY; ++i) {
        const Move& entry = pv[i][0];
        if (entry.isEmpty()) break;
        const std::optional<Move> m = position->legalMoveLike(entry);
        if (!m) break;
        line.push_back(*m);
        made.push_back(*m);
        position->makeMove(&made.back());
        if (sideToMoveIsMated(*position)) break;
    }
    for (auto it = made.rbegin(); it != made.rend(); ++it) position->unmakeMove(&*it);
    return line;
}
