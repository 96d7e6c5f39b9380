// The game shared by the input thread (the command interpreter) and the
// main thread (the play loop): the game position, its record, the settings
// a search is started with, and the hand-over of a request to think.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "board/position.h"
#include "game/engine_objects.h"
#include "game/events.h"
#include "game/gamerecord.h"
#include "search/limits.h"
#include "search/report.h"
#include "tolvane_version.h"

inline constexpr const char* VERSION = TOLVANE_VERSION;

class Game {
public:
    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // --- the settings (input thread; a search takes a copy) ---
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
    void disablePondering() {
        changeLimits([](SearchLimits& l) { l.ponderAllowed = 0; });
    }
    void setForceMode(uint8_t flag) { forceMode = flag; }
    bool isForceMode() const { return forceMode != 0; }
    void toggleRandom() { randomFlag = randomFlag ? 0 : 1; }
    void toggleBeep() { beepFlag = beepFlag ? 0 : 1; }

    // --- the game (input thread, with the play loop idle) ---
    // "new": the initial position, a new game record, empty tables and
    // history, the clock back to the base time, every mode off. With
    // everything, the search forgets all it learnt (killers and lines too),
    // so that it answers as a freshly started engine does (UCI's
    // "ucinewgame").
    void resetForNewGame(Position& game, bool everything = false);
    void prepareToMove(const Position& game);
    bool takeBack(Position& game);
    void playUserMove(const Move& m, Position& game);
    // A move typed by the user or sent by the interface, played when it is
    // legal ("Illegal move: ..." otherwise).
    void enterUserMove(const std::string& text);
    // Answers "Illegal move: ..." and returns true when text names no legal
    // move of the game position; safe while a search runs.
    bool refuseIllegalMove(const std::string& text);
    // "load": the first record of a FEN or EPD file becomes the game position.
    void loadPosition(const char* fileName, Position& game);
    // Announces a result by rule (mate, stalemate, the draws the engine
    // claims); true when the game is over. legal: the moves of game.
    bool checkGameOver(MoveList* legal, Position& game);

    // --- handing the game to the play loop and back ---
    // Stops a running search and waits until the play loop is idle.
    void interruptSearch();
    // Hands the game to the play loop when the engine is to think.
    void resumeAfterCommand();
    // Raises (1) or clears (0) the request to think, and wakes whoever waits
    // for the hand-over.
    void setThinkRequest(uint8_t value);
    // Wakes whoever waits for the hand-over after another change of the
    // play loop's state (pondering starts).
    void notifyHandOver();
    // Waits until the play loop is idle.
    void waitUntilIdle();
    // Sends the line at once unless the engine thinks on its own move; then
    // it goes out as soon as that think ends, after the move or, when a
    // command ends the search, without one. Lines held back keep their order.
    void sendAfterOwnMove(const std::string& line);
    // Sends the lines held back once the engine no longer thinks on its own
    // move; the play loop calls it whenever it changes state.
    void sendHeldLines();
    // Waits until done() holds. done is tested under the hand-over lock
    // whenever the play loop changes state, and at least every 10 ms.
    template <typename Done>
    void waitForHandOver(Done done) {
        std::unique_lock<std::mutex> lock(handOverMutex);
        while (!done()) handedOver.wait_for(lock, std::chrono::milliseconds(10));
    }

    // --- the play loop (main thread) ---
    void playLoop();
    void playEngineMove(const SearchResult& result, const SearchLimits& limits, Position& game);
    // Announces the engine's move and plays it as a game move.
    void recordEngineMove(Move m, Position& game);
    // True when the engine is to play its own move now, under these limits,
    // and may take it from the book: a game with a clock or a fixed time per
    // move, with no node limit, neither thinking until told nor pondering,
    // analysing or testing.
    bool bookMayPlay(const Position& pos, const SearchLimits& limits) const;
    // The reply the engine expects to its last move, while the game is still
    // in the position that move reached and the reply is legal there.
    // Called with boardMutex held.
    std::optional<Move> expectedReply();

    // True once "quit" or the end of the input has been read ahead while a
    // long console command runs; that command then gives way.
    bool inputEnding() const { return endOfInput && endOfInput(); }

    // The front end's view of the input's end (none: never).
    std::function<bool()> endOfInput;
    // The front end of the protocol in use.
    GameEvents* events;

    // Hands the game position, the game record and the limits between the
    // threads: store with release, load with acquire.
    std::atomic<uint8_t> thinkRequest{0};
    std::atomic<uint8_t> searchWasRunning{0};
    std::atomic<uint8_t> running{1};
    Position* position;
    GameRecord record;
    // Held while the engine's move is made on the game position and while the
    // console reports read it during a search.
    std::mutex boardMutex;
    // Held while the play loop answers a search request and ends it, and
    // while the input thread asks whether one runs: an interface may answer
    // a move with the next request at once.
    std::mutex answerMutex;

    // The input thread's own settings.
    uint8_t forceMode = 0;   // the engine does not start thinking by itself
    uint8_t randomFlag = 0;  // toggled by "random"; nothing reads it
    uint8_t beepFlag = 1;    // toggled by "beep"; nothing reads it
    // The engine may play from its book (UCI's OwnBook).
    std::atomic<uint8_t> ownBook{1};
    // An EPD suite is running; set before its searches are handed over.
    std::atomic<uint8_t> epdTestRunning{0};
    // The result of the latest request to think (empty when it searched
    // nothing); the play loop sets it before it hands the game back.
    SearchResult lastResult;

private:
    bool thinksOnOwnMove() const;

    std::mutex handOverMutex;
    // The lines held back by sendAfterOwnMove, in order.
    std::mutex heldMutex;
    std::vector<std::string> held;
    std::condition_variable handedOver;
    mutable std::mutex limitsMutex;
    SearchLimits requested;
    SilentEvents silent;
    // The expected reply to the engine's last move and the key of the
    // position that move reached (guarded by boardMutex).
    Move hintMove;
    uint32_t hintKey = 0;
};

extern Game* theGame;

// The legal move of game that best names (same squares and promotion); the
// first legal move when best is empty or names none; nothing without legal moves.
std::optional<Move> legalChoice(Position& game, const Move& best);
