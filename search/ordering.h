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
static_assert(sizeof(MoveSquares) == 2);

// The killers of one ply, newest first.
using Killers = std::array<MoveSquares, 3>;
// Good quiet moves by their squares, counted over the search.
using HistoryTable = int32_t[120][120];

// What the ordering learns over a search besides the killers of each ply.
struct OrderingMemory {
    HistoryTable history = {};
    // The hash and IID moves the ordering favours. A search sets them as
    // each node starts, and one memory serves every ply (see SearchState).
    MoveSquares hashMove;
    MoveSquares iidMove;
};

// Scores the moves of list from the first-th added on (0 = the first added)
// with the memory and the killers of the node's ply.
void scoreMoves(MoveList& list, int first, const OrderingMemory& memory, const Killers& killers,
                const Position& position);

// The captures, or the quiet moves, of position appended to list and scored.
inline void generateScoredCaptures(MoveList& list, const Position& position, const OrderingMemory& memory,
                                   const Killers& killers) {
    const int first = list.size();
    position.generateCaptures(list);
    scoreMoves(list, first, memory, killers, position);
}
inline void generateScoredNonCaptures(MoveList& list, const Position& position, const OrderingMemory& memory,
                                      const Killers& killers) {
    const int first = list.size();
    position.generateNonCaptures(list);
    scoreMoves(list, first, memory, killers, position);
}
