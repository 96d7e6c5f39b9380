// What a search is asked to do: a plain value that think copies when it
// starts, so changing the settings never touches a running search.
#pragma once

#include <cstdint>
#include <vector>

#include "board/move.h"
#include "board/types.h"

constexpr int MAX_PLY = 32;
constexpr int MAX_ITERATION = MAX_PLY - 1;  // the pv table and killers hold plies 0..31
constexpr int MAX_MULTI_PV = 64;
// Threads a search may use: at least 64, more on a machine with more.
int maxSearchThreads();

// How the time of a search is decided.
enum class TimeMode : uint8_t {
    Clock,       // from the engine's clock ("level", "time"; UCI wtime/btime)
    FixedTime,   // baseTime milliseconds per move ("st"; UCI movetime)
    FixedDepth,  // fixedDepth iterations, no time limit ("sd"; UCI depth)
};

// What the search is for.
enum class SearchMode : uint8_t {
    Play,  // a move to play, within the limits
    // Thinking on the opponent's time until pondering is lifted or the
    // search abandoned; whoever hands the request over starts pondering
    // with SearchState::beginRequest(Ponder), and a Ponder search whose
    // pondering was lifted before it started is an ordinary one.
    Ponder,
    Analyse,  // no time limit and no move played: only a command ends it
};

struct SearchLimits {
    SearchMode mode = SearchMode::Play;
    TimeMode timeMode = TimeMode::Clock;
    int32_t fixedDepth = MAX_ITERATION;
    // Clock mode: the base time or the last "time" value, centiseconds.
    // Fixed time: milliseconds per move. Whoever owns the game fills both
    // with its starting clock; a search of the default limits has no time.
    int32_t baseTime = 0;
    int32_t clockRemaining = 0;  // the engine's clock, centiseconds
    int32_t movesToGo = 0;       // moves left to the time control; 0 = the engine's own guess
    int32_t increment = 0;       // milliseconds added to the clock per move
    uint64_t nodeLimit = 0;      // stop after this many nodes; 0 = none
    // In every time mode: the deepest iteration (UCI "depth" beside a time).
    int32_t depthLimit = MAX_ITERATION;
    // Beside a clock: milliseconds per move at most (UCI "movetime" with
    // "wtime"/"btime"); 0 = none.
    int32_t moveTimeCap = 0;
    // Milliseconds kept back from every time budget for the interface and
    // the machine (UCI "Move Overhead").
    int32_t moveOverhead = 0;
    // When the request came, in milliseconds of the system clock (UCI "go"
    // as it was read): the time of the move counts from then, so that the
    // engine's own hand-over to the search is part of it. 0: from the start
    // of the search.
    int64_t requestedAt = 0;
    uint8_t engineSide = BLACK;
    bool ponderAllowed = true;  // the engine may think on the opponent's time
    bool infinite = false;      // think until told to stop
    // A ponder search that goes on as a timed one when pondering is lifted
    // (the expected move came); otherwise only a command ends pondering.
    bool ponderBecomesTimed = false;
    // The root chooses among these moves only (UCI "searchmoves"; each a
    // legal move of the position); empty: among all its moves.
    std::vector<Move> rootMoves;
    // Looks for a mate in this many moves (UCI "mate"): the search ends once
    // one is found, and after 2 * mateIn iterations at the latest; 0 = none.
    int32_t mateIn = 0;
    // Threads searching the root together (the first one's move is played)
    // and the number of best root moves given a line of their own.
    int32_t threads = 1;
    int32_t multiPv = 1;

    // The limits of a fixed-depth search by side, everything else default.
    static SearchLimits fixedDepthSearch(int32_t depth, uint8_t side) {
        SearchLimits l;
        l.timeMode = TimeMode::FixedDepth;
        l.fixedDepth = depth;
        l.engineSide = side;
        l.ponderAllowed = false;
        return l;
    }
};
