// Move ordering: the search scores the moves it generates from what it
// has learnt (killers, history, the hash and IID moves) and brings the
// best-scored later move to the head before taking it.
#pragma once

#include "board/move.h"
#include "board/position.h"

struct SearchMemory;

// Scores the moves of list from the first-th added on (0 = the first added)
// for the search at ply.
void scoreMoves(MoveList& list, int first, const SearchMemory& memory, int ply, const Position& position);

// The captures, or the quiet moves, of position appended to list and scored.
inline void generateScoredCaptures(MoveList& list, const Position& position, const SearchMemory& memory, int ply) {
    const int first = list.size();
    position.generateCaptures(list);
    scoreMoves(list, first, memory, ply, position);
}
inline void generateScoredNonCaptures(MoveList& list, const Position& position, const SearchMemory& memory, int ply) {
    const int first = list.size();
    position.generateNonCaptures(list);
    scoreMoves(list, first, memory, ply, position);
}
