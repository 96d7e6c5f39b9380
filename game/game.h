// The game: its position, its record, the settings the next request to
// think is made from, and the rules that judge it (results and claims,
// typed moves, loading). A plain object without locks: the engine that owns
// it (engine/engine.h) says which thread may touch what, and when.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "board/position.h"
#include "game/events.h"
#include "game/gamerecord.h"
#include "search/limits.h"
#include "search/report.h"
#include "tolvane_version.h"

inline constexpr const char* VERSION = TOLVANE_VERSION;

class Game {
public:
    // initialClock: the engine's clock, centiseconds, until the interface
    // sets one.
    explicit Game(int32_t initialClock);

    // --- the settings, kept by the input thread; each request copies them ---
    const SearchLimits& limits() const { return requested; }
    void setLimits(const SearchLimits& l) { requested = l; }
    template <typename Change>
    void changeLimits(Change change) {
        change(requested);
    }
    void setEngineSide(uint8_t side) { requested.engineSide = side; }
    void toggleEngineSide() { requested.engineSide = requested.engineSide == WHITE ? BLACK : WHITE; }
    bool isEngineSide(uint8_t side) const { return side == requested.engineSide; }
    void setFixedDepth(int32_t d) {
        requested.timeMode = TimeMode::FixedDepth;
        requested.fixedDepth = d;
        requested.ponderAllowed = 0;
    }
    void setTimeMode(TimeMode mode) { requested.timeMode = mode; }
    void disablePondering() { requested.ponderAllowed = 0; }
    void setForceMode(bool on) { forceMode = on; }
    bool isForceMode() const { return forceMode; }
    // xboard's analysis mode ("analyze" until "exit").
    void setAnalysing(bool on) { analysing = on; }
    bool isAnalysing() const { return analysing; }

    // --- the game ---
    // A new game: the initial position, an empty record, the clock back to
    // the base time, the engine playing Black, force and analysis off.
    void restart();
    bool takeBack(Position& game) { return record.takeBack(game); }
    void playUserMove(const Move& m, Position& game) { record.playUserMove(m, game); }
    // A move typed by the user or sent by the interface, played when it is
    // legal ("Illegal move: ..." otherwise).
    void enterUserMove(const std::string& text);
    // The line that refuses text ("Illegal move: ...") when it names no
    // legal move of the game position; nothing when it names one.
    std::optional<std::string> refusalOf(const std::string& text);
    // "load": the first record of a FEN or EPD file becomes the game
    // position; false when none was loaded (the game is unchanged).
    bool loadPosition(const char* fileName, Position& game);
    // Announces a result by rule (mate, stalemate, the draws the engine
    // claims); true when the game is over. legal: the moves of game. An EPD
    // suite's run (testing) announces nothing.
    bool checkGameOver(MoveList* legal, Position& game, bool testing = false);
    // Plays the move of a finished search as the engine's move, when the
    // search was for the engine's own move (not pondering or analysing) and
    // ended by its rules: time used up, the fixed depth reached, the deepest
    // iteration done, or a mate found. True when a move was played.
    bool playSearchedMove(const SearchResult& result, const SearchLimits& limits, Position& game);
    // Announces the engine's move and plays it as a game move; reply is the
    // reply the search expects, remembered for "hint".
    void recordEngineMove(Move m, Position& game, const Move& reply = Move());
    // The reply the engine expects to its last move, while the game is still
    // in the position that move reached and the reply is legal there.
    std::optional<Move> expectedReply();

    // The front end of the protocol in use (silent until one is attached).
    GameEvents* events;
    Position position;
    GameRecord record;

private:
    SearchLimits requested;
    bool forceMode = false;  // the engine does not start thinking by itself
    bool analysing = false;
    SilentEvents silent;
    // The expected reply to the engine's last move and the key of the
    // position that move reached.
    Move hintMove;
    uint32_t hintKey = 0;
};

// The legal move of game that best names (same squares and promotion); the
// first legal move when best is empty or names none; nothing without legal moves.
std::optional<Move> legalChoice(Position& game, const Move& best);
