// The principal variation as a line of legal moves.
#include <algorithm>
#include <optional>
#include <vector>

#include "board/move.h"
#include "board/position.h"
#include "search/hashtables.h"
#include "search/searchstate.h"

namespace {
bool sideToMoveIsMated(Position& pos) { return pos.inCheck() && pos.legalMoves().isEmpty(); }
}  // namespace

std::vector<Move> SearchState::legalLine(bool fromTable) {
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
    // Where the principal-variation table ends, the transposition table's
    // best moves go on, up to the iteration's depth, as long as they are
    // legal and bring no position of the line back.
    if (fromTable && line.size() == made.size() && !(position->inCheck() && position->legalMoves().isEmpty())) {
        std::vector<uint32_t> seen{position->hashKey};
        while (static_cast<int>(line.size()) < depth && static_cast<int>(line.size()) < MAX_PLY) {
            const std::optional<TtEntry> e = tables.probe(*position, searching.engineSide);
            if (!e || e->moveFrom == 0 || (e->boundType != BOUND_EXACT && e->boundType != BOUND_LOWER)) break;
            const MoveList legal = position->legalMoves();
            std::optional<Move> m;
            for (int k = 0; k < legal.size() && !m; ++k)
                if (legal.at(k).from == e->moveFrom && legal.at(k).to == e->moveTo) m = legal.at(k);
            if (!m) break;
            line.push_back(*m);
            made.push_back(*m);
            position->makeMove(&made.back());
            if (std::find(seen.begin(), seen.end(), position->hashKey) != seen.end()) {
                line.pop_back();
                break;
            }
            seen.push_back(position->hashKey);
            if (sideToMoveIsMated(*position)) break;
        }
    }
    for (auto it = made.rbegin(); it != made.rend(); ++it) position->unmakeMove(&*it);
    return line;
}
