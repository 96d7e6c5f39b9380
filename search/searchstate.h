// Everything the search keeps between nodes, iterations and moves, grouped
// by who owns it:
//   - the limits of a search: a value the input thread sets (under a lock)
//     and think copies when it starts;
//   - the signals between the threads: the only atomics;
//   - the search memory (main thread), with one clear;
//   - the game record (handed between the threads with thinkRequest), with
//     one restart.
// One object per program, reached through theSearchState.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "board/move.h"
#include "board/position.h"
#include "board/types.h"
#include "board/repetition.h"
#include "board/scores.h"

// Wall-clock reading with whole seconds and milliseconds.
struct ClockReading {
    int64_t seconds = 0;
    int32_t millis = 0;
    static ClockReading now();
    // Milliseconds from this reading to later.
    int32_t elapsedTo(const ClockReading& later) const {
        return static_cast<int32_t>((later.seconds - seconds) * 1000 - millis + later.millis);
    }
};

// Initial engine clock in centiseconds; differs between the two builds.
extern const int32_t initialClock;

constexpr int MAX_PLY = 32;
constexpr int MAX_ITERATION = MAX_PLY - 1;  // the pv table and killers hold plies 0..31
constexpr int REP_KEYS = 1000;

// How the time of a search is decided.
enum class TimeMode : uint8_t {
    Clock,       // from the engine's clock ("level", "time"; UCI wtime/btime)
    FixedTime,   // baseTime milliseconds per move ("st"; UCI movetime)
    FixedDepth,  // fixedDepth iterations, no time limit ("sd"; UCI depth)
};

// What the input thread asks of a search. A plain value: think takes a copy
// when it starts, so changing the settings never touches a running search.
struct SearchLimits {
    TimeMode timeMode = TimeMode::Clock;
    int32_t fixedDepth = MAX_ITERATION;
    // Clock mode: the base time or the last "time" value, centiseconds.
    // Fixed time: milliseconds per move.
    int32_t baseTime = initialClock;
    int32_t clockRemaining = initialClock;  // the engine's clock, centiseconds
    int32_t movesToGo = 0;                  // moves left to the time control; 0 = the engine's own guess
    int32_t increment = 0;                  // milliseconds added to the clock per move
    uint32_t nodeLimit = 0;                 // stop after this many nodes; 0 = none
    uint8_t engineSide = BLACK;
    uint8_t ponderAllowed = 1;  // the engine may think on the opponent's time
    uint8_t infinite = 0;       // think until told to stop (UCI "go infinite")
    uint8_t icsMode = 0;        // connected to a chess server: whisper after a search
    uint8_t uci = 0;            // asked over UCI: "info" lines and a "bestmove" answer
    uint8_t silent = 0;         // no thinking lines and no whispers (the bench)

    // The limits of a fixed-depth search by side, everything else default.
    static SearchLimits fixedDepthSearch(int32_t depth, uint8_t side) {
        SearchLimits l;
        l.timeMode = TimeMode::FixedDepth;
        l.fixedDepth = depth;
        l.engineSide = side;
        l.ponderAllowed = 0;
        return l;
    }
};

class SearchState {
public:
    SearchState();
    ~SearchState();
    SearchState(const SearchState&) = delete;
    SearchState& operator=(const SearchState&) = delete;

    // "new": the initial position, a new game record, empty tables and
    // history, the clock back to the base time, every mode off.
    void resetForNewGame(Position& game);
    void prepareToMove(const Position& game);

    // --- limits (input thread; think copies them) ---
    SearchLimits limits() const {
        std::lock_guard<std::mutex> lock(limitsMutex);
        return requested;
    }
    void setLimits(const SearchLimits& l) {
        std::lock_guard<std::mutex> lock(limitsMutex);
        requested = l;
    }
    template <typename Change>
    void changeLimits(Change change) {
        std::lock_guard<std::mutex> lock(limitsMutex);
        change(requested);
    }
    void setEngineSide(uint8_t side) {
        changeLimits([&](SearchLimits& l) { l.engineSide = side; });
    }
    void toggleEngineSide() {
        changeLimits([](SearchLimits& l) { l.engineSide = l.engineSide == WHITE ? BLACK : WHITE; });
    }
    bool isEngineSide(uint8_t side) const { return side == limits().engineSide; }
    void setFixedDepth(int32_t d) {
        changeLimits([&](SearchLimits& l) {
            l.timeMode = TimeMode::FixedDepth;
            l.fixedDepth = d;
            l.ponderAllowed = 0;
        });
    }
    void setTimeMode(TimeMode mode) {
        changeLimits([&](SearchLimits& l) { l.timeMode = mode; });
    }

    // --- the input thread's own settings ---
    void setForceMode(uint8_t flag) { forceMode = flag; }
    bool isForceMode() const { return forceMode != 0; }
    void toggleRandom() { randomFlag = randomFlag ? 0 : 1; }
    void toggleBeep() { beepFlag = beepFlag ? 0 : 1; }

    // --- game record ---
    // An empty record: no moves, no position keys.
    void restartGameRecord();
    bool takeBack(Position& game);
    // pushRepKey records a game position after a move: its placement key for
    // the search and its full key for draw claims; when the list nears its
    // end the oldest keys give way, keeping room for a search line.
    void pushRepKey(Position& game);
    static GamePositionKey claimKeyOf(Position& game);
    void playUserMove(const Move& m, Position& game);
    bool checkGameOver(MoveList* legal, Position& game);
    void playEngineMove(int16_t score, const Move& best, Position& game);
    // Announces the engine's move ("move ...") and plays it as a game move.
    void recordEngineMove(Move m, Position& game);
    void loadPosition(const char* fileName, Position& game);
    // Any mate may end the next search again.
    void resetMateBounds() {
        mateBoundHigh = MATE_BOUND;
        mateBoundLow = -MATE_BOUND;
    }

    // --- search memory ---
    // Empty tables, no killers, no history, no principal variation: the
    // search then behaves as in a freshly started program.
    void clearSearchMemory();

    // Search.
    Move think(const Position& game, const SearchLimits& limits);
    int32_t timeForMove();
    int16_t alphaBeta(int16_t alpha, int16_t beta, uint8_t searchSide, uint8_t afterNullMove);
    int16_t quiesce(int16_t alpha, int16_t beta, uint8_t searchSide);
    void showThinking(char* summary, int32_t value);
    void showUciThinking(int32_t value);
    void whisper(const char* summary, int32_t value, int32_t lastValue);
    // The root line as far as it can be played from the searched position.
    std::vector<std::string> printableLine();
    // Thinking lines and whispers go through output; the front end sets it
    // (standard output until then).
    void write(std::string_view text) const;
    std::function<void(std::string_view)> output;

    // Search helpers.
    bool outOfTime();                 // reads the clock; sets timedOut and stop when over
    bool searchMustEnd();             // after each searched move: a command or a limit ends it (inline below)
    void storePvMove(const Move& m);  // m becomes the best line at the current ply
    void holdUntilInterrupted();      // deepest iteration done while pondering or analysing

    // ===== Signals between the threads: the only atomics. =====
    // Set by the search when it must end (time, a limit, a command).
    std::atomic<uint8_t> stop{0};
    // The input thread abandons the running search (then waits for thinkRequest to drop).
    std::atomic<uint8_t> interrupt{0};
    std::atomic<uint8_t> quit{0};
    // Hands the game position, the game record and the limits between the
    // threads: store with release, load with acquire.
    std::atomic<uint8_t> thinkRequest{0};
    // The running search thinks on the opponent's time; the input thread
    // clears it on UCI "ponderhit" and the search goes on as a timed one.
    std::atomic<uint8_t> pondering{0};
    std::atomic<uint8_t> analyze{0};

    // ===== Search memory (main thread). =====
    Position* position;  // the search's own copy of the game position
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

    // ===== The running search's own bookkeeping (main thread). =====
    SearchLimits searching;  // think's copy of the limits it was started with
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
    // The search began as a UCI ponder search and has not yet seen "ponderhit".
    uint8_t ponderStart = 0;
    // The second move of the line of the latest completed iteration: the
    // reply the engine expects (empty when the line had none).
    Move expectedReply;

    // ===== Game record (input thread; the play loop adds the engine's moves). =====
    MoveRecord* gameMoves;
    uint32_t repKeys[REP_KEYS] = {};
    // The same game positions as repKeys[0 .. repCount - 1], as a draw claim
    // compares them; the search's own keys above them leave this alone.
    GamePositionKey claimKeys[REP_KEYS] = {};
    int32_t repCount = 0;
    // Iterating stops once a value reaches these; think widens them when it
    // may not ponder, and loading, taking back and "go" put them back.
    int32_t mateBoundHigh = MATE_BOUND;
    int32_t mateBoundLow = -MATE_BOUND;

    // ===== The input thread's own settings. =====
    uint8_t forceMode = 0;   // the engine does not start thinking by itself
    uint8_t randomFlag = 0;  // toggled by "random"; nothing reads it
    uint8_t beepFlag = 1;    // toggled by "beep"; nothing reads it
    // An EPD suite is running; set before its searches are handed over.
    uint8_t epdTestRunning = 0;

private:
    mutable std::mutex limitsMutex;
    SearchLimits requested;
};

inline bool SearchState::searchMustEnd() {
    // A command (or the end of the program) abandons the search at once; the
    // clock is read on every 1024th node.
    if (stop.load(std::memory_order_relaxed) || interrupt.load(std::memory_order_relaxed) ||
        quit.load(std::memory_order_relaxed)) {
        stop.store(1, std::memory_order_relaxed);
        return true;
    }
    if (searching.nodeLimit != 0 && nodes >= searching.nodeLimit) {
        timedOut = 1;
        stop.store(1, std::memory_order_relaxed);
        return true;
    }
    return (nodes & 1023) == 0 && outOfTime();
}

extern SearchState* theSearchState;
