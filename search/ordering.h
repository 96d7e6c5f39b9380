// Move ordering: the search scores the moves it generates from what it
// has learnt (killers, history, the hash and IID moves) and brings the
// best-scored later move to the head before taking it.
#pragma once

#include <array>
#include <cstdint>

#include "board/move.h"
#include "board/position.h"

// The squares of a move the search remembers; (0, 0) is no move, and the
// null move's mark (255, 255) matches no move either.
struct MoveSquares {
    uint8_t from = 0;
    uint8_t to = 0;
    static MoveSquares of(const Move& m) { return {static_cast<uint8_t>(m.from), static_cast<uint8_t>(m.to)}; }
    bool isNone() const { return from == 0; }
};

// The killers of one ply, newest first.
using Killers = std::array<MoveSquares, 3>;
// Good quiet moves by their squares, counted over the search.
using HistoryTable = int32_t[120][120];

// What the ordering reads at a node.
struct OrderingHints {
    const Killers& killers;
    MoveSquares hashMove;
    MoveSquares iidMove;
    const HistoryTable& history;
};

// Scores the moves of list from the first-th added on (0 = the first added).
void scoreMoves(MoveList& list, int first, const OrderingHints& hints, const Position& position);

// The captures, or the quiet moves, of position appended to list and scored.
inline void generateScoredCaptures(MoveList& list, const Position& position, const OrderingHints& hints) {
    const int first = list.size();
    position.generateCaptures(list);
    scoreMoves(list, first, hints, position);
}
inline void generateScoredNonCaptures(MoveList& list, const Position& position, const OrderingHints& hints) {
    const int first = list.size();
    position.generateNonCaptures(list);
    scoreMoves(list, first, hints, position);
}
