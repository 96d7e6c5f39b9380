// The search: its signals, its own memory, and the running search's
// bookkeeping. One object per program, reached through theSearchState.
//
// A search takes values in (the position, the game's keys, the limits) and
// gives values out (an IterationReport per completed iteration through the
// reporter, a SearchResult at the end); it prints nothing.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "board/move.h"
#include "board/position.h"
#include "board/scores.h"
#include "board/types.h"
#include "search/joiningthread.h"
#include "search/limits.h"
#include "search/report.h"

// Wall-clock reading with whole seconds and milliseconds.
struct ClockReading {
    int64_t seconds = 0;
    int32_t millis = 0;
    static ClockReading now() {
        using namespace std::chrono;
        const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
        return ClockReading{ms / 1000, static_cast<int32_t>(ms % 1000)};
    }
    // Milliseconds from this reading to later.
    int32_t elapsedTo(const ClockReading& later) const {
        return static_cast<int32_t>((later.seconds - seconds) * 1000 - millis + later.millis);
    }
};

constexpr int REP_KEYS = 1000;

// The signals between the input thread and the search: the only atomics.
struct SearchSignals {
    // Set by the search when it must end (time, a limit, a command).
    std::atomic<uint8_t> stop{0};
    // The input thread abandons the running search.
    std::atomic<uint8_t> interrupt{0};
    std::atomic<uint8_t> quit{0};
    // The running search thinks on the opponent's time; lifting it turns a
    // search whose limits say so into a timed one.
    std::atomic<uint8_t> pondering{0};
    std::atomic<uint8_t> analyze{0};
    // The nodes of the running search, brought up to date every 1024 nodes
    // and at its end, for whoever sums the threads' counts.
    std::atomic<uint32_t> publishedNodes{0};
};

// What the search learns and keeps between nodes, iterations and moves.
struct SearchMemory {
    Move pv[MAX_PLY][MAX_PLY];
    uint8_t killer1From[MAX_PLY] = {}, killer1To[MAX_PLY] = {};
    uint8_t killer2From[MAX_PLY] = {}, killer2To[MAX_PLY] = {};
    uint8_t killer3From[MAX_PLY] = {}, killer3To[MAX_PLY] = {};
    int32_t history[120][120] = {};
    uint8_t hashMoveFrom = 0, hashMoveTo = 0;
    uint8_t iidMoveFrom = 0, iidMoveTo = 0;
    int8_t ply = 0;
    int8_t depth = 0;
    uint32_t nodes = 0;

    // No line, no killers, no history: as in a freshly started program.
    void clear();
};

// A line of the root: its value and the root column of the
// principal-variation table.
struct RootLine {
    int16_t value = 0;
    Move moves[MAX_PLY];
};

// The running search's own copy of its inputs and its clock.
struct RunningSearch {
    SearchLimits searching;  // the limits the search was started with
    // The game's keys, then one per ply of the line being searched.
    uint32_t repKeys[REP_KEYS] = {};
    int32_t repCount = 0;
    int32_t movesPlayed = 0;
    ClockReading startTime;
    ClockReading nowTime;
    int32_t timeLimit = 0;
    int32_t lastElapsed = 0;
    int32_t lastDepth = 0;
    uint8_t timedOut = 0;
    uint8_t nullMoveActive = 0;
    // Set when the root found a move in the running search (pv[0][0] is
    // then a move of this position).
    uint8_t rootMoveFound = 0;
    // Set when the search ended by its own iteration rules (its deepest
    // iteration, or a value at a mate bound), not by time or a command.
    uint8_t searchCompleted = 0;
    // The search began pondering with limits that make it a timed one once
    // pondering is lifted, which has not happened yet.
    uint8_t ponderStart = 0;
    Move expectedReply;
    // Root moves the running pass leaves out: those searchmoves did not
    // choose, then (several lines) those that head the lines already found
    // at this depth. A root that leaves moves out stores nothing in the
    // table, since its value is not the position's own.
    std::vector<Move> rootLeftOut;
    bool leftOutAtRoot(const Move& m) const {
        for (const Move& r : rootLeftOut)
            if (r.sameAs(m)) return true;
        return false;
    }
};

class SearchState : public SearchSignals, public SearchMemory, public RunningSearch {
public:
    SearchState();
    ~SearchState();
    SearchState(const SearchState&) = delete;
    SearchState& operator=(const SearchState&) = delete;

    // Searches game (whose history keys says) within limits; every
    // completed iteration goes to report (when it is set).
    SearchResult think(const Position& game, const GameKeys& keys, const SearchLimits& limits,
                       const IterationReporter& report = {});

    // Empty tables as well as an empty memory.
    void clearSearchMemory();
    // Any mate may end the next search again.
    void resetMateBounds() {
        mateBoundHigh = MATE_BOUND;
        mateBoundLow = -MATE_BOUND;
    }
    // Takes the game's keys as the start of the search's own list.
    void setGameKeys(const GameKeys& keys);

    int32_t timeForMove();
    int16_t alphaBeta(int16_t alpha, int16_t beta, uint8_t searchSide, uint8_t afterNullMove);
    int16_t quiesce(int16_t alpha, int16_t beta, uint8_t searchSide);
    // The root line as far as it can be played from the searched position.
    std::vector<Move> legalLine();
    // Several lines: after the iteration's first line (of value first), one
    // full-window pass per further line, each leaving out the root moves of
    // the lines before it. Returns the lines found, best first.
    std::vector<RootLine> searchFurtherLines(int16_t first, uint8_t rootSide);
    void setRootLine(const RootLine& line);
    // The root moves searchmoves did not choose are left out.
    void leaveOutRootMovesNotChosen();

    bool outOfTime();                 // reads the clock; sets timedOut and stop when over
    bool searchMustEnd();             // after each searched move: a command or a limit ends it (search/searchsupport.h)
    void storePvMove(const Move& m);  // m becomes the best line at the current ply
    void holdUntilInterrupted();      // deepest iteration done while pondering or analysing

    // Lazy SMP: the helper threads of a search started with more than one
    // thread search the same root with memories of their own and share the
    // tables; the first thread (this one) plays the move and reports. Each
    // helper is a search state of its own, kept between searches.
    int helperIndex = 0;  // 0 for the main search, 1.. for its helpers
    void startHelpers(const SearchLimits& limits);
    void stopHelpers();
    // Nodes searched by the helpers of the running (or the last) search.
    uint32_t helperNodes() const;
    // The next iteration's depth: helpers skip some, each its own pattern,
    // so that they are not all at one depth with one another.
    int nextDepth() const;

    Position* position;  // the search's own copy of the game position
    // Iterating stops once a value reaches these; think widens them when it
    // may not ponder, and loading, taking back and "go" put them back.
    int32_t mateBoundHigh = MATE_BOUND;
    int32_t mateBoundLow = -MATE_BOUND;

private:
    std::vector<std::unique_ptr<SearchState>> helpers;
    // Declared after the helpers, so that the threads are joined before the
    // helpers they run go.
    std::vector<JoiningThread> helperThreads;
    uint32_t joinedHelperNodes = 0;  // the helpers' nodes once they have ended
};

extern SearchState* theSearchState;
