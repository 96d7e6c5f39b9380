// The console commands "perft N" and "divide N": counts of the leaves of the
// legal-move tree of the game position. Both leave the position as it was.
//
// The count looks at giveWay between small subtrees; once it answers true
// (the input is ending) the count stops and nothing is printed. Depths below
// 1 or beyond the deepest search are refused with a message (a message of
// the protocol in use: a line of its own, or UCI's info string).
#pragma once

#include <functional>

#include "board/position.h"
#include "game/events.h"

// One line: "Perft N: <leaves> nodes in <ms> ms (<kN/s> kN/s)".
void runPerftCommand(Position& pos, int depth, const std::function<bool()>& giveWay, GameEvents& out);
// One line "<move> <leaves>" per legal move in legal-move order, then "Total: <leaves>".
void runDivideCommand(Position& pos, int depth, const std::function<bool()>& giveWay, GameEvents& out);
// UCI's "go perft N": one line "<move>: <leaves>" per legal move in
// legal-move order, an empty line, then "Nodes searched: <leaves>".
void runUciPerftCommand(Position& pos, int depth, const std::function<bool()>& giveWay, GameEvents& out);
