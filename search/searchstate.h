// The search: its signals, its own memory, and the running search's
// bookkeeping. One object per program, reached through theSearchState.
//
// A search takes values in (the position, the game's keys, the limits) and
// gives values out (an IterationReport per completed iteration through the
// reporter, a SearchResult at the end); it prints nothing.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "board/move.h"
#include "board/position.h"
#include "board/scores.h"
#include "board/types.h"
#include "search/limits.h"
#include "search/report.h"

class HashTables;

// Wall-clock reading with whole seconds and milliseconds.
struct ClockReading {
    int64_t seconds = 0;
    int32_t millis = 0;
    static ClockReading now() {
        using namespace std::chrono;
        const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
        return ClockReading{ms / 1000, static_cast<int32_t>(ms % 1000)};
    }
    int64_t totalMillis() const { return seconds * 1000 + millis; }
    static ClockReading fromMillis(int64_t ms) { return ClockReading{ms / 1000, static_cast<int32_t>(ms % 1000)}; }
    // Milliseconds from this reading to later.
    int32_t elapsedTo(const ClockReading& later) const {
        return static_cast<int32_t>((later.seconds - seconds) * 1000 - millis + later.millis);
    }
};

constexpr int REP_KEYS = 1000;
// Milliseconds: no time limit.
constexpr int32_t NO_TIME_LIMIT = 10000000;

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
    std::atomic<uint64_t> publishedNodes{0};
    // When the running search must end, in milliseconds of the system
    // clock (NO_DEADLINE while it has no time limit): the helper threads
    // end at it as the main search does.
    static constexpr int64_t NO_DEADLINE = INT64_MAX;
    std::atomic<int64_t> deadline{NO_DEADLINE};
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
    // The deepest ply reached in the running iteration, quiescence included.
    int8_t selDepth = 0;
    uint64_t nodes = 0;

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
    const RootMoveReporter* rootMoveReporter = nullptr;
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
    explicit SearchState(HashTables&) : SearchState() {}
    ~SearchState();
    SearchState(const SearchState&) = delete;
    SearchState& operator=(const SearchState&) = delete;

    // Searches game (whose history keys says) within limits; every
    // completed iteration goes to report (when it is set).
    SearchResult think(const Position& game, const GameKeys& keys, const SearchLimits& limits,
                       const IterationReporter& report = {}, const RootMoveReporter& rootMove = {});

    // The signals, for the thread that hands requests over and commands.
    // Before a request is handed over: clears an earlier abandon and starts
    // pondering when the request ponders (so a ponderhit that comes before
    // the search starts is not lost).
    void beginRequest(SearchMode mode) {
        interrupt = 0;
        pondering = mode == SearchMode::Ponder ? 1 : 0;
        analyze = mode == SearchMode::Analyse ? 1 : 0;
    }
    void ponderHit() { pondering = 0; }
    bool isPondering() const { return pondering.load() != 0; }
    void abandon() { interrupt = 1; }
    bool isAbandoned() const { return interrupt.load() != 0; }
    void quit() { SearchSignals::quit = 1; }
    bool isQuitting() const { return SearchSignals::quit.load() != 0; }
    void clearSignals() {
        SearchSignals::quit = 0;
        interrupt = 0;
        analyze = 0;
        pondering = 0;
        timedOut = 0;
    }
    void clearHistory() { std::memset(history, 0, sizeof history); }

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
    // Where the time of the move starts: when the request came, if it says
    // so and that is not in the future, else now.
    ClockReading moveClockStart() const;
    int16_t alphaBeta(int16_t alpha, int16_t beta, uint8_t searchSide, uint8_t afterNullMove);
    int16_t quiesce(int16_t alpha, int16_t beta, uint8_t searchSide);
    // The root line as far as it can be played from the searched position;
    // with fromTable, continued by the transposition table's moves.
    std::vector<Move> legalLine(bool fromTable = false);
    // Several lines: after the iteration's first line (of value first), one
    // full-window pass per further line, each leaving out the root moves of
    // the lines before it. Returns the lines found, best first.
    std::vector<RootLine> searchFurtherLines(int16_t first, uint8_t rootSide);
    void setRootLine(const RootLine& line);
    // The root moves searchmoves did not choose are left out.
    void leaveOutRootMovesNotChosen();

    bool outOfTime();        // reads the clock; sets timedOut and stop when over
    void publishDeadline();  // the running search's deadline, for its helpers
    // The root's move loop is at its number-th move m (only after the first
    // second of the main search, and only when there is a reporter).
    void reachedRootMove(const Move& m, int number);
    bool searchMustEnd();             // after each searched move: a command or a limit ends it (search/searchsupport.h)
    void storePvMove(const Move& m);  // m becomes the best line at the current ply
    void holdUntilInterrupted();      // deepest iteration done while pondering or analysing

    // Lazy SMP: the helper threads of a search started with more than one
    // thread search the same root with memories of their own and share the
    // tables; the first thread (this one) plays the move and reports. Each
    // helper is a search state of its own with a thread of its own: both
    // live from one search to the next, waiting for the next root.
    int helperIndex = 0;  // 0 for the main search, 1.. for its helpers
    // The pool holds threads - 1 helper threads from now on; called when
    // the number of threads is set, so that "go" never starts a thread.
    // Ignored while a search runs (the next search grows the pool itself).
    void prepareHelpers(int threads);
    // Helper threads waiting in the pool.
    int pooledHelpers();
    // Starts threads - 1 helpers of the pool on the running search's root.
    void startHelpers(const SearchLimits& limits, int threads);
    // Tells the helpers to end; returns at once.
    void stopHelpers();
    // Returns once no helper searches: before the tables are cleared or
    // resized, and before a new search starts.
    void waitForHelpers();
    // Nodes searched by the helpers of the running (or the last) search.
    uint64_t helperNodes() const;
    // The next iteration's depth: helpers skip some, each its own pattern,
    // so that they are not all at one depth with one another.
    int nextDepth() const;

    Position* position;  // the search's own copy of the game position
    // Iterating stops once a value reaches these; think widens them when it
    // may not ponder, and loading, taking back and "go" put them back.
    int32_t mateBoundHigh = MATE_BOUND;
    int32_t mateBoundLow = -MATE_BOUND;

private:
    // A helper's search, as its pool thread runs it.
    struct HelperJob {
        SearchLimits limits;
        Position root;
        std::vector<uint32_t> keys;
        int32_t movesPlayed = 0;
    };
    // The main search this helper works for (nullptr for the main search):
    // the helper ends with it, at its deadline or its stop.
    const SearchState* leader = nullptr;
    bool leaderEnds() const;
    // The body of pool thread index, which has seen the jobs up to seen.
    void helperLoop(int index, uint64_t seen);
    // Ends the pool's threads (when the search state goes).
    void shutDownPool();
    // Starts pool threads until there are count of them (under poolMutex).
    void growPool(int count);

    // The pool, guarded by poolMutex: the helpers and their threads, how
    // many threads stay (poolSize), the job of the running search, its
    // number, how many helpers take part and how many are still searching.
    std::mutex poolMutex;
    std::condition_variable poolWake;
    std::condition_variable poolDone;
    std::vector<std::unique_ptr<SearchState>> helpers;
    std::vector<std::thread> helperThreads;
    int poolSize = 0;
    HelperJob job;
    uint64_t jobNumber = 0;
    int activeHelpers = 0;  // those woken for the last job
    int runningHelpers = 0;
    int searchHelpers = 0;  // those taking part in the running search (0 when it has none)
    bool poolSearching = false;
    uint64_t joinedHelperNodes = 0;  // the helpers' nodes once they have ended
};

extern SearchState* theSearchState;
