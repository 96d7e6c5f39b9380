// The hand-over between the input thread and the play loop: a request goes
// over as one value; commands abandon the running search and wait until the
// loop is idle; pongs wait for the engine's own move.
#include <mutex>
#include <utility>

#include "board/sanity.h"
#include "engine/engine.h"

ThinkRequest Engine::requestFor(const SearchLimits& limits) const {
    ThinkRequest request;
    request.limits = limits;
    request.limits.threads = options_.threads;
    request.limits.multiPv = options_.multiPv;
    request.bookAllowed = options_.ownBook;
    return request;
}

void Engine::startThinking(ThinkRequest request) {
    {
        std::lock_guard<std::mutex> lock(handOver_);
        // A request handed over while the loop still works on another starts
        // when that one ends; the loop gives it its signals then.
        pendingBegun_ = !busy_;
        if (pendingBegun_) search_.beginRequest(request.limits.mode);
        pending_ = std::move(request);
    }
    changed_.notify_all();
}

void Engine::resumeAfterCommand() {
    if (game_.isForceMode()) return;
    const SearchLimits& l = game_.limits();
    const bool analysing = game_.isAnalysing();
    bool engineToMove;
    std::string why;
    {
        std::lock_guard<std::mutex> lock(boardMutex_);
        engineToMove = l.engineSide == game_.position.sideToMove;
        const bool ponder = l.ponderAllowed && searchWasRunning_ && l.timeMode == TimeMode::Clock;
        if (!analysing && !engineToMove && !ponder) return;
        if (isPlayablePosition(game_.position, &why)) why.clear();
    }
    if (!why.empty()) {
        game_.events->unplayable(why);
        return;
    }
    ThinkRequest request = requestFor(l);
    request.limits.mode = analysing ? SearchMode::Analyse : engineToMove ? SearchMode::Play : SearchMode::Ponder;
    startThinking(std::move(request));
}

void Engine::interruptSearch() {
    {
        std::unique_lock<std::mutex> lock(handOver_);
        searchWasRunning_ = busy_ || pending_;
        // The running search and the one handed over next are abandoned:
        // the loop still takes the next, which ends at once (UCI answers
        // every "go", however soon "stop" follows).
        if (pending_ && !pendingBegun_) {
            search_.beginRequest(pending_->limits.mode);
            pendingBegun_ = true;
        }
        if (busy_ || pending_) search_.abandon();
        changed_.notify_all();
        changed_.wait(lock, [this] { return !busy_ && !pending_; });
    }
    // The search ended without a move: what waited for it goes out now,
    // before the command may start another.
    sendHeldLines();
}

void Engine::ponderHit() {
    {
        std::lock_guard<std::mutex> lock(handOver_);
        if (!busy_ && !pending_) return;
        search_.ponderHit();
    }
    changed_.notify_all();
}

void Engine::quit() {
    interruptSearch();
    {
        std::lock_guard<std::mutex> lock(handOver_);
        search_.quit();
        running_ = false;
        changed_.notify_all();
    }
}

bool Engine::searchRunning() {
    std::lock_guard<std::mutex> answer(answerMutex_);
    std::lock_guard<std::mutex> lock(handOver_);
    return busy_ || pending_;
}

void Engine::waitUntilIdle() {
    std::unique_lock<std::mutex> lock(handOver_);
    changed_.wait(lock, [this] { return !busy_ && !pending_; });
}

SearchResult Engine::searchSuitePosition() {
    ThinkRequest request = requestFor(game_.limits());
    request.limits.mode = SearchMode::Play;
    request.suite = true;
    request.bookAllowed = false;
    {
        std::lock_guard<std::mutex> lock(handOver_);
        lastResult_ = SearchResult();
    }
    startThinking(request);
    std::unique_lock<std::mutex> lock(handOver_);
    changed_.wait(lock, [this] { return !busy_ && !pending_; });
    return lastResult_;
}

bool Engine::takeRequest(ThinkRequest& request) {
    std::unique_lock<std::mutex> lock(handOver_);
    changed_.wait(lock, [this] { return pending_.has_value() || !running_; });
    if (!running_) return false;
    request = std::move(*pending_);
    pending_.reset();
    if (!pendingBegun_) search_.beginRequest(request.limits.mode);
    busy_ = true;
    busyMode_ = request.limits.mode;
    return true;
}

void Engine::endRequest(const SearchResult& result, std::optional<ThinkRequest> next) {
    {
        std::lock_guard<std::mutex> lock(handOver_);
        lastResult_ = result;
        // The loop goes on by itself (pondering, analysing again) unless a
        // command came meanwhile: a request of its own, or an abandon.
        if (next && !pending_ && !search_.isAbandoned() && running_) {
            search_.beginRequest(next->limits.mode);
            pending_ = std::move(next);
            pendingBegun_ = true;
        }
        busy_ = false;
        changed_.notify_all();
    }
    sendHeldLines();
}

bool Engine::thinksOnOwnMove() {
    std::lock_guard<std::mutex> lock(handOver_);
    // A ponder search whose expected move came thinks on the engine's move.
    const bool ownMove = busyMode_ == SearchMode::Play || (busyMode_ == SearchMode::Ponder && !search_.isPondering());
    return (busy_ && ownMove) || (pending_ && pending_->limits.mode == SearchMode::Play);
}

void Engine::sendAfterOwnMove(const std::string& line) {
    std::lock_guard<std::mutex> lock(heldMutex_);
    held_.push_back(line);
    // The play loop changes its state before it looks at the lines held, so
    // a line is sent either here or by the play loop, never lost.
    if (!thinksOnOwnMove()) {
        for (const std::string& l : held_) game_.events->line(l);
        held_.clear();
    }
}

void Engine::sendHeldLines() {
    std::lock_guard<std::mutex> lock(heldMutex_);
    if (held_.empty() || thinksOnOwnMove()) return;
    for (const std::string& l : held_) game_.events->line(l);
    held_.clear();
}

bool Engine::isServing() {
    std::lock_guard<std::mutex> lock(handOver_);
    return running_;
}

void Engine::reopen() {
    std::lock_guard<std::mutex> lock(handOver_);
    running_ = true;
    search_.clearSignals();
}
