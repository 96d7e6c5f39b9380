// Move ordering: every generated move gets its score on insertion, and the
// searches bring the best-scored later move to the head before taking it.
#include <cstdlib>

#include "board/move.h"
#include "board/position.h"
#include "search/searchstate.h"

namespace {
// The moves the search prefers at a ply, read once for a whole list.
struct Preferred {
    uint8_t killer1From, killer1To, killer2From, killer2To, killer3From, killer3To;
    uint8_t hashFrom, hashTo, iidFrom, iidTo;

    Preferred(const SearchState& ss, int ply)
        : killer1From(ss.killer1From[ply]),
          killer1To(ss.killer1To[ply]),
          killer2From(ss.killer2From[ply]),
          killer2To(ss.killer2To[ply]),
          killer3From(ss.killer3From[ply]),
          killer3To(ss.killer3To[ply]),
          hashFrom(ss.hashMoveFrom),
          hashTo(ss.hashMoveTo),
          iidFrom(ss.iidMoveFrom),
          iidTo(ss.iidMoveTo) {}
};

// The terms are summed without branches: which of them apply changes from
// move to move in no pattern a processor could learn.
inline int32_t orderingScore(const SearchState& ss, const Preferred& k, const Move& m, const Position& position) {
    const int from = m.from, to = m.to;
    int32_t s = ss.history[from][to];
    // Captures: most valuable victim first, cheapest attacker first.
    const int victim = position.pieceAt(to);
    s += (victim != EMPTY) * (10 * std::abs(position.pieceValue[victim]) - std::abs(position.pieceValue[m.piece]));
    s += 1500 * ((from == k.killer1From) & (to == k.killer1To));
    s += 1500 * ((from == k.killer2From) & (to == k.killer2To));
    s += 1500 * ((from == k.killer3From) & (to == k.killer3To));
    s += 100000 * ((from == k.hashFrom) & (to == k.hashTo));
    s += 1300 * ((from == k.iidFrom) & (to == k.iidTo));
    return s;
}
}  // namespace

void MoveList::addScored(const Move& m, int ply, const Position& position) {
    const SearchState& ss = *theSearchState;
    add(orderingScore(ss, Preferred(ss, ply), m, position), m);
}

void MoveList::scoreFrom(int k, int ply, const Position& position) {
    const SearchState& ss = *theSearchState;
    const Preferred preferred(ss, ply);
    for (int i = k; i < count; ++i) scores[i] = orderingScore(ss, preferred, moves[i], position);
}
