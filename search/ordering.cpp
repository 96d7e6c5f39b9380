// Move ordering: every generated move gets its score on insertion, and the
// searches bring the best-scored later move to the head before taking it.
#include <cstdlib>

#include "board/move.h"
#include "board/position.h"
#include "search/searchstate.h"

namespace {
// The terms are summed without branches: which of them apply changes from
// move to move in no pattern a processor could learn.
inline int32_t orderingScore(const SearchState& ss, const Move& m, int ply, const Position& position) {
    const int from = m.from, to = m.to;
    int32_t s = ss.history[from][to];
    // Captures: most valuable victim first, cheapest attacker first.
    const int victim = position.pieceAt(to);
    s += (victim != EMPTY) * (10 * std::abs(position.pieceValue[victim]) - std::abs(position.pieceValue[m.piece]));
    s += 1500 * ((from == ss.killer1From[ply]) & (to == ss.killer1To[ply]));
    s += 1500 * ((from == ss.killer2From[ply]) & (to == ss.killer2To[ply]));
    s += 1500 * ((from == ss.killer3From[ply]) & (to == ss.killer3To[ply]));
    s += 100000 * ((from == ss.hashMoveFrom) & (to == ss.hashMoveTo));
    s += 1300 * ((from == ss.iidMoveFrom) & (to == ss.iidMoveTo));
    return s;
}
}  // namespace

void MoveList::addScored(const Move& m, int ply, const Position& position) {
    add(orderingScore(*theSearchState, m, ply, position), m);
}

void MoveList::scoreFrom(int k, int ply, const Position& position) {
    const SearchState& ss = *theSearchState;
    for (int i = k; i < count; ++i) scores[i] = orderingScore(ss, moves[i], ply, position);
}
