// What a search gives out: a report after every completed iteration, and
// its result when it ends. Plain values; how they are shown is the
// business of whoever asked for the search.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "board/move.h"

struct IterationReport {
    int depth = 0;
    int32_t value = 0;    // from the searched position's side to move
    int32_t elapsed = 0;  // milliseconds since the search started
    uint64_t nodes = 0;
    int selDepth = 0;        // the deepest ply the iteration reached, quiescence included
    int hashFull = 0;        // permille of the table the search has used
    std::vector<Move> line;  // the principal variation, as far as its moves are legal
    bool pondering = false;  // searched on the opponent's time
    // With several lines, this line's rank (1 the best); 0 with one line.
    int multiPv = 0;
};

using IterationReporter = std::function<void(const IterationReport&)>;

// The root move the search is on: its iteration, the move and its number
// (1 the first searched); told only after the first second of a search.
struct RootMoveReport {
    int depth = 0;
    Move move;
    int number = 0;
};
using RootMoveReporter = std::function<void(const RootMoveReport&)>;

struct SearchResult {
    // The root's move (empty when the root found none) and the value of
    // the last iteration, complete or not.
    Move move;
    int16_t score = 0;
    // The value and depth of the last completed iteration.
    int16_t lastValue = 0;
    int lastDepth = 0;
    int depth = 0;  // the iteration the search was in when it ended
    uint64_t nodes = 0;
    int32_t elapsed = 0;  // milliseconds, as of the last completed iteration
    // The reply the engine expects: the second move of the latest completed
    // iteration's line (empty when it had none).
    Move expectedReply;
    bool timedOut = false;   // ended by its time or node limit
    bool completed = false;  // ended by its own iteration rules
};

// The game the searched position comes from: the placement keys of its
// positions (oldest first, the searched position last), for the repetition
// test, and the number of moves played, for the clock rule.
struct GameKeys {
    const uint32_t* keys = nullptr;
    int32_t count = 0;
    int32_t movesPlayed = 0;
};
