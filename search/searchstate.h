// The search worker: one thread's search with its own memory (line,
// killers, history, position, clock) on the tables it is given.
//
// A search takes values in (the position, the game's keys, the limits) and
// gives values out (an IterationReport per completed iteration through the
// reporter, a SearchResult at the end); it prints nothing. Other threads
// reach a running search only through the signal methods (ponderHit,
// abandon, quit), which are atomics.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "board/move.h"
#include "board/position.h"
#include "board/scores.h"
#include "board/types.h"
#include "search/limits.h"
#include "search/ordering.h"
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

// A line of the root: its value and the root column of the
// principal-variation table.
struct RootLine {
    int16_t value = 0;
    Move moves[MAX_PLY];
};

// What the search keeps for one ply of the line it is on. Entry p is the
// node at ply p: the null move's reply searches at entry p + 2 (the passed
// move and the reply count as two plies) and internal iterative deepening
// at entry p + 3 (three plies shallower).
struct PlyEntry {
    int8_t ply = 0;
    // The moves that caused the latest cut-offs (or were best) at this ply,
    // newest first; they are tried early at every node of the ply.
    Killers killers;
};

// Cache-line aligned, for the same reason as the position: no line of a
// search's state is shared with another thread's.
class alignas(64) SearchState {
public:
    // The search probes and stores tables, and so do the helpers it starts.
    explicit SearchState(HashTables& tables);
    ~SearchState();
    SearchState(const SearchState&) = delete;
    SearchState& operator=(const SearchState&) = delete;

    // Searches game (whose history keys says) within limits; every
    // completed iteration goes to report (when it is set).
    SearchResult think(const Position& game, const GameKeys& keys, const SearchLimits& limits,
                       const IterationReporter& report = {}, const RootMoveReporter& rootMove = {});

    // --- the signals: any thread ---
    // Called by the thread that hands a request over, before the searching
    // thread may start it: clears an earlier abandon, and starts pondering
    // when mode is Ponder (so that a ponderhit that arrives before think
    // starts is not lost).
    void beginRequest(SearchMode mode);
    // Lifts pondering: a ponder search whose limits say so goes on as a
    // timed one; any other ponder search goes on until abandoned.
    void ponderHit() { pondering.store(false, std::memory_order_relaxed); }
    bool isPondering() const { return pondering.load(std::memory_order_relaxed); }
    // The running search ends without a move to play; think returns soon
    // (after its first iteration). Stays until beginRequest or clearSignals.
    void abandon() { abandoned.store(true, std::memory_order_relaxed); }
    bool isAbandoned() const { return abandoned.load(std::memory_order_relaxed); }
    // The program ends: a running think returns at once.
    void quit() { quitting.store(true, std::memory_order_relaxed); }
    bool isQuitting() const { return quitting.load(std::memory_order_relaxed); }
    // Quit, abandon, pondering and the last search's time-out all off (a
    // new game). No search may run.
    void clearSignals();

    // --- memory: no search may run ---
    // An empty memory (line, killers, history) and empty tables.
    void clearSearchMemory();
    // The history table alone.
    void clearHistory();
    // Line, killers, history, counts: as in a freshly started program; the
    // tables, which other searches may share, stay as they are.
    void clearOwnMemory();
    // Any mate may end the next search again.
    void resetMateBounds() {
        mateBoundHigh = MATE_BOUND;
        mateBoundLow = -MATE_BOUND;
    }

    // --- the helper threads (Lazy SMP) ---
    // The helper threads of a search started with more than one thread
    // search the same root with memories of their own and share the
    // tables; the first thread (this one) plays the move and reports. Each
    // helper is a search state of its own with a thread of its own: both
    // live from one search to the next, waiting for the next root.
    //
    // The pool holds threads - 1 helper threads from now on; called when
    // the number of threads is set, so that "go" never starts a thread.
    // Ignored while a search runs (the next search grows the pool itself).
    void prepareHelpers(int threads);
    // Helper threads waiting in the pool.
    int pooledHelpers();
    // Returns once no helper searches: before the tables are cleared or
    // resized, and before a new search starts.
    void waitForHelpers();

private:
    // The tests look inside (tests/support/search_inspector.h).
    friend class SearchInspector;

    // --- think's steps (think.cpp) ---
    // Takes the game's keys as the start of the search's own list.
    void setGameKeys(const GameKeys& keys);
    // The root moves searchmoves did not choose are left out.
    void leaveOutRootMovesNotChosen();
    // The root searched with the aspiration window (alpha, beta), then, when
    // the value falls on a bound of it, with wider windows.
    int16_t searchRootWithin(int16_t alpha, int16_t beta, uint8_t rootSide);
    // Deepest iteration done while pondering or analysing: waits for the
    // command that ends the search.
    void holdUntilReleased();
    // A mate found, without pondering, stays the bar for the next search.
    void keepMateBound(int16_t value);
    void setRootLine(const RootLine& line);
    // Several lines: after the iteration's first line (of value first), one
    // full-window pass per further line, each leaving out the root moves of
    // the lines before it. Returns the lines found, best first.
    std::vector<RootLine> searchFurtherLines(int16_t first, uint8_t rootSide);
    // The root line as far as it can be played from the searched position;
    // with fromTable, continued by the transposition table's moves.
    std::vector<Move> legalLine(bool fromTable = false);

    // --- the time (timerule.cpp, searchsupport.cpp) ---
    // Sets timeLimit (and the clock's start) for the running search from
    // its limits.
    void setTimeLimit();
    // Where the time of the move starts: when the request came, if it says
    // so and that is not in the future, else now.
    ClockReading moveClockStart() const;
    // Reads the clock: true, with the search stopped and timed out, when
    // its time is up (or, for a helper, its main search has ended).
    bool stopIfOutOfTime();
    // After each searched move: true, with the search stopped, when a
    // command or a limit ends it (search/searchsupport.h).
    bool stopIfDue();
    // The running search's deadline, for its helpers.
    void publishDeadline();
    // Pondering that the running search takes part in.
    bool ponderingNow() const { return searching.mode == SearchMode::Ponder && isPondering(); }
    bool analysing() const { return searching.mode == SearchMode::Analyse; }
    bool stopped() const { return stopFlag.load(std::memory_order_relaxed); }
    void stop() { stopFlag.store(true, std::memory_order_relaxed); }

    // --- the searches (alphabeta.cpp, quiesce.cpp) ---
    int16_t alphaBeta(PlyEntry* ss, int16_t alpha, int16_t beta, uint8_t searchSide, bool afterNullMove);
    int16_t quiesce(PlyEntry* ss, int16_t alpha, int16_t beta, uint8_t searchSide);
    // m becomes the best line at ply.
    void storePvMove(const Move& m, int ply);
    // best becomes the newest killer of the ply of ss.
    void addKiller(PlyEntry* ss, const MoveSquares& best);
    // The root's move loop is at its number-th move m (only after the first
    // second of the main search, and only when there is a reporter).
    void reachedRootMove(const Move& m, int number);
    bool leftOutAtRoot(const Move& m) const {
        for (const Move& r : rootLeftOut)
            if (r.sameAs(m)) return true;
        return false;
    }

    // --- the helper pool (helperpool.cpp) ---
    // A helper's search, as its pool thread runs it.
    struct HelperJob {
        SearchLimits limits;
        Position root;
        std::vector<uint32_t> keys;
        int32_t movesPlayed = 0;
    };
    // Starts threads - 1 helpers of the pool on the running search's root.
    void startHelpers(const SearchLimits& limits, int threads);
    // Tells the helpers to end; returns at once.
    void stopHelpers();
    // Nodes searched by the helpers of the running (or the last) search.
    uint64_t helperNodes() const;
    // The next iteration's depth: helpers skip some, each its own pattern,
    // so that they are not all at one depth with one another.
    int nextDepth() const;
    bool leaderEnds() const;
    // The body of pool thread index, which has seen the jobs up to seen.
    void helperLoop(int index, uint64_t seen);
    // Ends the pool's threads (when the search state goes).
    void shutDownPool();
    // Starts pool threads until there are count of them (under poolMutex).
    void growPool(int count);

    HashTables& tables;

    // --- the signals between threads: the only atomics besides the pool's ---
    // Set by the search when it must end (time, a limit, a command).
    std::atomic<bool> stopFlag{false};
    std::atomic<bool> abandoned{false};
    std::atomic<bool> quitting{false};
    // The search thinks on the opponent's time; lifting it turns a search
    // whose limits say so into a timed one.
    std::atomic<bool> pondering{false};
    // The nodes of the running search, brought up to date every 1024 nodes
    // and at its end, for whoever sums the threads' counts.
    std::atomic<uint64_t> publishedNodes{0};
    // When the running search must end, in milliseconds of the system
    // clock (NO_DEADLINE while it has no time limit): the helper threads
    // end at it as the main search does.
    static constexpr int64_t NO_DEADLINE = INT64_MAX;
    std::atomic<int64_t> deadline{NO_DEADLINE};

    // --- what the search learns and keeps between nodes, iterations and moves ---
    Move pv[MAX_PLY][MAX_PLY];
    // One entry per ply, and room for the null move's and the internal
    // iterative deepening's reach beyond the deepest ply searched.
    PlyEntry stack[MAX_PLY + 4];
    // The history and the hash and IID moves. The hash and IID moves are not
    // kept per ply: each node sets them as it starts, and a node's moves
    // scored after a search below it (the null move's, the IID's, a move's)
    // see what that search set last. The engine's node counts (the bench
    // signature) depend on this.
    OrderingMemory ordering;
    int8_t depth = 0;
    // The deepest ply reached in the running iteration, quiescence included.
    int8_t selDepth = 0;
    uint64_t nodes = 0;

    // --- the running search's own copy of its inputs and its clock ---
    SearchLimits searching;  // the limits the search was started with
    // The game's keys, then one per ply of the line being searched.
    uint32_t repKeys[REP_KEYS] = {};
    int32_t repCount = 0;
    int32_t movesPlayed = 0;
    ClockReading startTime;
    int32_t timeLimit = 0;
    int32_t lastElapsed = 0;
    int32_t lastDepth = 0;
    bool timedOut = false;
    // Inside a null-move search: no draws by repetition or the fifty-move
    // rule, and nothing learnt (history, killers, table).
    bool nullMoveActive = false;
    // The root found a move in the running search (pv[0][0] is then a move
    // of this position).
    bool rootMoveFound = false;
    // The search ended by its own iteration rules (its deepest iteration,
    // or a value at a mate bound), not by time or a command.
    bool searchCompleted = false;
    // The search began pondering with limits that make it a timed one once
    // pondering is lifted, which has not happened yet.
    bool ponderStart = false;
    Move expectedReply;
    const RootMoveReporter* rootMoveReporter = nullptr;
    // Root moves the running pass leaves out: those searchmoves did not
    // choose, then (several lines) those that head the lines already found
    // at this depth. A root that leaves moves out stores nothing in the
    // table, since its value is not the position's own.
    std::vector<Move> rootLeftOut;
    std::unique_ptr<Position> position;  // the search's own copy of the game position
    // Iterating stops once a value reaches these; think widens them when it
    // may not ponder, and loading, taking back and "go" put them back.
    int32_t mateBoundHigh = MATE_BOUND;
    int32_t mateBoundLow = -MATE_BOUND;

    // --- Lazy SMP ---
    int helperIndex = 0;  // 0 for the main search, 1.. for its helpers
    // The main search this helper works for (nullptr for the main search):
    // the helper ends with it, at its deadline or its stop.
    const SearchState* leader = nullptr;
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
