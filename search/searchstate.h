// Everything the search keeps between nodes, iterations and moves, and the
// flags through which the input thread and the play loop steer a search.
// One object per program, reached through theSearchState.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "board/move.h"
#include "board/position.h"
#include "search/repetition.h"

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
constexpr int REP_KEYS = 1000;

class SearchState {
public:
    SearchState();
    ~SearchState();
    SearchState(const SearchState&) = delete;
    SearchState& operator=(const SearchState&) = delete;

    void resetForNewGame(Position& game);
    // Empty tables, no killers, no history, no principal variation: the
    // search then behaves as in a freshly started program.
    void clearSearchMemory();
    void prepareToMove(const Position& game);

    // Small operations the command interpreter calls.
    bool takeBack(Position& game);
    void setEngineSide(uint8_t side) { engineSide = side; }
    void toggleEngineSide() { engineSide = engineSide ? 0 : 1; }
    bool isEngineSide(uint8_t side) const { return side == engineSide; }
    void setFixedDepth(int32_t d) {
        timeMode = 2;
        fixedDepth = d;
        ponderAllowed = 0;
    }
    void setTimeMode(int32_t mode) { timeMode = mode; }
    void setForceMode(uint8_t flag) { forceMode = flag; }
    bool isForceMode() const { return forceMode != 0; }
    void toggleRandom() { randomFlag = randomFlag ? 0 : 1; }
    void toggleBeep() { beepFlag = beepFlag ? 0 : 1; }

    // Game history. pushRepKey records a game position after a move: its
    // placement key for the search and its full key for draw claims; when
    // the list nears its end the oldest keys give way, keeping room for a
    // search line.
    void pushRepKey(Position& game);
    static GamePositionKey claimKeyOf(Position& game);
    void playUserMove(const Move& m, Position& game);
    bool checkGameOver(MoveList* legal, Position& game);
    void playEngineMove(int16_t score, const Move& best, Position& game);
    void loadPosition(const char* fileName, Position& game);

    // Search.
    Move think(const Position& game);
    int32_t timeForMove();
    int16_t alphaBeta(int16_t alpha, int16_t beta, uint8_t searchSide, uint8_t afterNullMove);
    int16_t quiesce(int16_t alpha, int16_t beta, uint8_t searchSide);
    void showThinking(char* summary, int32_t value);
    void whisper(const char* summary, int32_t value, int32_t lastValue);
    // The root line as far as it can be played from the searched position.
    std::vector<std::string> printableLine();
    // Thinking lines and whispers go through output; the front end sets it
    // (standard output until then).
    void write(std::string_view text) const;
    std::function<void(std::string_view)> output;

    // Search helpers.
    bool outOfTime();                 // reads the clock; sets timedOut and stop when over
    bool searchMustEnd();             // after each searched move: a command or the clock ends it
    void storePvMove(const Move& m);  // m becomes the best line at the current ply
    void holdUntilInterrupted();      // deepest iteration done while pondering or analysing

    // --- fields ---
    std::atomic<uint8_t> engineSide{0};
    std::atomic<int32_t> fixedDepth{31};
    std::atomic<uint8_t> randomFlag{0};
    std::atomic<uint8_t> beepFlag{1};
    int8_t depth = 0;
    Position* position;
    Move pv[MAX_PLY][MAX_PLY];
    MoveList* gameMoves;
    ClockReading startTime;
    ClockReading nowTime;
    int32_t timeLimit = 0;
    uint32_t nodes = 0;
    int32_t lastElapsed = 0;
    int32_t lastDepth = 0;
    std::atomic<uint8_t> timedOut{0};
    std::atomic<int32_t> timeMode{0};
    std::atomic<uint8_t> ponderAllowed{1};
    std::atomic<uint8_t> pondering{0};
    uint32_t repKeys[REP_KEYS] = {};
    // The same game positions as repKeys[0 .. repCount - 1], as a draw claim
    // compares them; the search's own keys above them leave this alone.
    GamePositionKey claimKeys[REP_KEYS] = {};
    int32_t repCount = 0;
    int8_t ply = 0;
    uint8_t killer1From[MAX_PLY] = {}, killer1To[MAX_PLY] = {};
    uint8_t killer2From[MAX_PLY] = {}, killer2To[MAX_PLY] = {};
    uint8_t killer3From[MAX_PLY] = {}, killer3To[MAX_PLY] = {};
    uint8_t hashMoveFrom = 0, hashMoveTo = 0;
    uint8_t iidMoveFrom = 0, iidMoveTo = 0;
    std::atomic<uint8_t> forceMode{0};
    std::atomic<int32_t> clockRemaining;
    std::atomic<int32_t> baseTime;
    std::atomic<uint8_t> stop{0};
    // Hands the game position between the threads: store with release, load with acquire.
    std::atomic<uint8_t> thinkRequest{0};
    std::atomic<uint8_t> quit{0};
    std::atomic<uint8_t> interrupt{0};
    std::atomic<uint8_t> analyze{0};
    std::atomic<uint8_t> epdTestRunning{0};
    std::atomic<uint8_t> icsMode{0};
    uint8_t nullMoveActive = 0;
    std::atomic<int32_t> mateBoundHigh{20000};
    std::atomic<int32_t> mateBoundLow{-20000};
    int32_t history[120][120] = {};
    // Set when the root found a move in the running search (pv[0][0] is
    // then a move of this position).
    uint8_t rootMoveFound = 0;
    // Set when the search ended by its own iteration rules (its deepest
    // iteration, or a value at a mate bound), not by time or a command.
    uint8_t searchCompleted = 0;
    // Suppresses thinking lines and whispers (the bench).
    uint8_t silent = 0;
};

extern SearchState* theSearchState;
