// The board as the console shows it: keys, material, the evaluation, the
// counters and the diagram.
#pragma once

#include <string>

#include "board/position.h"

// The evaluation is the search's own, pawn table included: while a search
// runs (searchRunning) the display evaluates without touching that table.
std::string boardText(const Position& pos, bool searchRunning);
