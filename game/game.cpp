// The Game object: the game position, its record and the settings, shared
// by the input thread and the play loop, and the hand-over between them.
#include "game/game.h"

#include <cstring>
#include <mutex>

#include "board/sanity.h"
#include "search/hashtables.h"
#include "search/searchstate.h"

Game* theGame = nullptr;
HashTables* theHashTables = nullptr;
SearchState* theSearchState = nullptr;

Game::Game() : events(&silent) {
    position = new Position;
    position->setInitialPosition();
    position->computeHashKeys();
    theSearchState = new SearchState(*theHashTables);
    requested.baseTime = initialClock;
    requested.clockRemaining = initialClock;
}

Game::~Game() {
    delete position;
    theSearchState->quit();
    delete theSearchState;
}

void Game::resetForNewGame(Position& game, bool everything) {
    SearchState& ss = *theSearchState;
    record.restartGameRecord();
    game.setInitialPosition();
    game.computeHashKeys();
    ss.waitForHelpers();
    if (everything)
        ss.clearSearchMemory();
    else
        theHashTables->clear();
    ss.resetMateBounds();
    changeLimits([](SearchLimits& l) {
        l.clockRemaining = l.baseTime;
        l.engineSide = BLACK;
    });
    forceMode = 0;
    epdTestRunning = 0;
    ss.clearSignals();
    changeLimits([](SearchLimits& l) { l.mode = SearchMode::Play; });
    ss.clearHistory();
}

void Game::prepareToMove(const Position& game) {
    setEngineSide(game.sideToMove);
    forceMode = 0;
    theSearchState->resetMateBounds();
}

bool Game::takeBack(Position& game) {
    if (!record.takeBack(game)) return false;
    theSearchState->resetMateBounds();
    return true;
}

void Game::playUserMove(const Move& m, Position& game) { record.playUserMove(m, game); }

void Game::setThinkRequest(uint8_t value) {
    {
        std::lock_guard<std::mutex> lock(handOverMutex);
        thinkRequest.store(value, std::memory_order_release);
    }
    handedOver.notify_all();
}

void Game::notifyHandOver() {
    // Taking the lock orders the change before a waiter's next test.
    { std::lock_guard<std::mutex> lock(handOverMutex); }
    handedOver.notify_all();
}

void Game::waitUntilIdle() {
    waitForHandOver([this] { return !thinkRequest.load(std::memory_order_acquire); });
}

bool Game::thinksOnOwnMove() const {
    const SearchState& s = *theSearchState;
    return thinkRequest.load(std::memory_order_acquire) && !s.isPondering() && limits().mode != SearchMode::Analyse;
}

void Game::sendAfterOwnMove(const std::string& line) {
    std::lock_guard<std::mutex> lock(heldMutex);
    held.push_back(line);
    // The play loop changes its state before it looks at the lines held, so
    // a line is sent either here or by the play loop, never lost.
    if (!thinksOnOwnMove()) {
        for (const std::string& l : held) events->line(l);
        held.clear();
    }
}

void Game::sendHeldLines() {
    std::lock_guard<std::mutex> lock(heldMutex);
    if (held.empty() || thinksOnOwnMove()) return;
    for (const std::string& l : held) events->line(l);
    held.clear();
}

void Game::interruptSearch() {
    SearchState& s = *theSearchState;
    searchWasRunning = thinkRequest.load(std::memory_order_acquire);
    s.abandon();
    waitUntilIdle();
    // The search ended without a move: what waited for it goes out now,
    // before the command may start another.
    sendHeldLines();
}

void Game::resumeAfterCommand() {
    SearchState& s = *theSearchState;
    s.beginRequest(s.isPondering() ? SearchMode::Ponder : SearchMode::Play);
    if (forceMode) return;
    const SearchLimits l = limits();
    const bool analysing = l.mode == SearchMode::Analyse;
    const bool engineToMove = l.engineSide == position->sideToMove;
    const bool ponder = l.ponderAllowed && searchWasRunning && l.timeMode == TimeMode::Clock;
    if (!analysing && !engineToMove && !ponder) return;
    std::string why;
    if (!isPlayablePosition(*position, &why)) {
        events->unplayable(why);
        return;
    }
    s.beginRequest(analysing || engineToMove ? SearchMode::Play : SearchMode::Ponder);
    setThinkRequest(1);
}
