// The console commands "perft N" and "divide N": counts of the leaves of the
// legal-move tree of the game position. Both leave the position as it was.
#pragma once

#include "board/position.h"

// One line: "Perft N: <leaves> nodes in <ms> ms (<kN/s> kN/s)".
void runPerftCommand(Position& pos, int depth);
// One line "<move> <leaves>" per legal move in legal-move order, then "Total: <leaves>".
void runDivideCommand(Position& pos, int depth);
