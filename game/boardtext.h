// The board as the console shows it: keys, material, the evaluation, the
// counters and the diagram.
#pragma once

#include <string>

#include "board/position.h"

class PawnTable;

// The evaluation is the search's own, with the pawn table it is given: a
// pawn score stored here is one the next search reads. While a search runs
// the table is the search's alone, and pawns is null: the display then
// evaluates without a table.
std::string boardText(const Position& pos, PawnTable* pawns);
