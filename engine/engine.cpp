// The engine's parts: made, replaced, cleared; and what the game's commands
// do to the search beside the game.
#include "engine/engine.h"

#include <utility>

#include "board/sanity.h"

Engine::Engine(uint32_t tableMask, int32_t initialClock) : tables_(tableMask), search_(tables_), game_(initialClock) {}

Engine::~Engine() {
    search_.quit();
    search_.waitForHelpers();
}

bool Engine::openBook(const std::string& path, std::string& problem) {
    book_.reset();
    auto book = std::make_unique<OpeningBook>();
    // In the words of the protocol in use when the book is put out of use.
    book->report = [this](const std::string& line) { game_.events->message(line); };
    if (!book->load(path, problem)) return false;
    book_ = std::move(book);
    return true;
}

void Engine::attach(GameEvents& events) { game_.events = &events; }

void Engine::setInputEnding(std::function<bool()> ending) { inputEnding_ = std::move(ending); }

void Engine::setGivingWay(SearchState* search) {
    std::lock_guard<std::mutex> lock(givingWayMutex_);
    givingWay_ = search;
    // The input may have ended already.
    if (search && inputEnding()) {
        std::lock_guard<std::mutex> handOver(handOver_);
        search->abandon();
    }
}

void Engine::inputEnds() {
    std::lock_guard<std::mutex> lock(givingWayMutex_);
    if (!givingWay_) return;
    std::lock_guard<std::mutex> handOver(handOver_);
    givingWay_->abandon();
    changed_.notify_all();
}

uint32_t Engine::resizeTables(uint32_t slots) {
    interruptSearch();
    search_.waitForHelpers();
    return tables_.resize(slots, [this] { return inputEnding(); });
}

void Engine::setThreads(int32_t threads) {
    options_.threads = threads;
    // The pool's threads start now, not at "go".
    if (!searchRunning()) search_.prepareHelpers(threads);
}

void Engine::clearHash() {
    interruptSearch();
    search_.clearSearchMemory();
}

void Engine::newGame(bool everything) {
    interruptSearch();
    std::lock_guard<std::mutex> lock(boardMutex_);
    game_.restart();
    search_.waitForHelpers();
    if (everything)
        search_.clearSearchMemory();
    else
        tables_.clear();
    search_.resetMateBounds();
    search_.clearSignals();
    search_.clearHistory();
}

void Engine::prepareToMove() {
    game_.setEngineSide(game_.position.sideToMove);
    game_.setForceMode(false);
    search_.resetMateBounds();
}

bool Engine::takeBack() {
    if (!game_.takeBack(game_.position)) return false;
    search_.resetMateBounds();
    return true;
}

void Engine::loadPosition(const std::string& fileName) {
    if (game_.loadPosition(fileName.c_str(), game_.position)) search_.resetMateBounds();
}

void Engine::setPosition(const Position& start) {
    std::lock_guard<std::mutex> lock(boardMutex_);
    game_.position = start;
    game_.record.restartGameRecord();
    search_.resetMateBounds();
}

bool Engine::refuseIllegalMove(const std::string& text) {
    std::optional<std::string> refusal;
    {
        // The play loop may be making the engine's move.
        std::lock_guard<std::mutex> lock(boardMutex_);
        refusal = game_.refusalOf(text);
    }
    if (refusal) game_.events->line(*refusal);
    return refusal.has_value();
}
