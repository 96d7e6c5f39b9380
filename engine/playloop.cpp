// The play loop on the main thread: it waits for a request to think, checks
// the position once, takes a book move or searches, and then either plays
// the engine's move on the game board, judges the game and goes on
// pondering, analysing or idle, or answers the request with the move for
// the interface to play.
#include <mutex>
#include <string>

#include "board/move.h"
#include "board/position.h"
#include "board/sanity.h"
#include "engine/engine.h"

void Engine::playLoop() {
    // The search starts from a copy of the game position taken under the
    // board lock, so console reports never see it half-read.
    Position snapshot;
    ThinkRequest request;

    // Step 1 and 2. Wait for a request; quit ends the loop.
    while (takeRequest(request)) {
        const SearchLimits& limits = request.limits;
        const bool answering = !game_.events->playsMoves();
        const bool analysing = limits.mode == SearchMode::Analyse;

        // Step 3 and 4. Positions the board code cannot handle are never
        // searched; without a legal move there is nothing to search.
        std::string why;
        bool noMove = false;
        GameKeys keys;
        {
            std::lock_guard<std::mutex> lock(boardMutex_);
            if (isPlayablePosition(game_.position, &why)) {
                MoveList legal = game_.position.legalMoves();
                noMove = legal.isEmpty();
                if (noMove && !answering) game_.checkGameOver(&legal, game_.position, request.suite);
            }
            snapshot = game_.position;
            keys = game_.record.keys();
        }
        if (!why.empty()) {
            std::lock_guard<std::mutex> lock(answerMutex_);
            if (!search_.isQuitting()) game_.events->unplayable(why);
            endRequest(SearchResult());
            continue;
        }
        if (noMove && !answering) {
            endRequest(SearchResult());
            continue;
        }

        // Step 5. Search. An analysis never plays a move, even when "exit"
        // ends it just as an iteration completes.
        SearchResult result;
        const bool fromBook = !noMove && bookMayPlay(snapshot, request) && book_->choose(snapshot, result.move);
        if (fromBook) {
            // A book move is played as a search's finished move, of no value.
            result.completed = true;
            game_.events->bookMove(result.move);
        }
        if (!noMove && !fromBook) {
            const ClockReading start = ClockReading::now();
            result = search_.think(
                snapshot, keys, limits, [this](const IterationReport& r) { game_.events->iteration(r); },
                [this](const RootMoveReport& r) { game_.events->rootMove(r); });
            if (!search_.isQuitting())
                game_.events->searchEnded(result, limits, snapshot, start.elapsedTo(ClockReading::now()));
        }

        if (answering) {
            // Never an answer before the command that ends a search that
            // thinks until told.
            {
                std::unique_lock<std::mutex> lock(handOver_);
                changed_.wait(lock, [&] {
                    return (!limits.infinite && !search_.isPondering()) || search_.isAbandoned() ||
                           search_.isQuitting();
                });
            }
            std::lock_guard<std::mutex> lock(answerMutex_);
            if (!search_.isQuitting()) game_.events->answer(noMove ? nullptr : &result, snapshot);
            endRequest(result);
            continue;
        }

        // Steps 6 to 8. Play the move, judge the game, decide what follows.
        std::optional<ThinkRequest> next;
        {
            std::lock_guard<std::mutex> lock(boardMutex_);
            if (!analysing) playEngineMove(result, request, game_.position);
            MoveList legal = game_.position.legalMoves();
            const bool over = game_.checkGameOver(&legal, game_.position, request.suite);
            if (over || search_.isAbandoned() || request.suite) {
                // idle
            } else if (analysing) {
                // Analyse the current position again at once.
                next = request;
            } else if (limits.timeMode == TimeMode::Clock && limits.ponderAllowed &&
                       limits.engineSide != game_.position.sideToMove) {
                // Think on the opponent's time.
                next = request;
                next->limits.mode = SearchMode::Ponder;
            }
        }
        endRequest(result, next);
    }
}

void Engine::playEngineMove(const SearchResult& result, const ThinkRequest& request, Position& game) {
    // A search abandoned for a command plays nothing; the command decides
    // what happens next.
    if (search_.isAbandoned() || search_.isQuitting()) return;
    game_.playSearchedMove(result, request.limits, game);
}

bool Engine::bookMayPlay(const Position& pos, const ThinkRequest& request) const {
    const SearchLimits& l = request.limits;
    // A search asked to choose among some moves, or to find a mate, is
    // searched: the book knows neither.
    return book_ != nullptr && request.bookAllowed && !request.suite && l.mode == SearchMode::Play &&
           l.timeMode != TimeMode::FixedDepth && l.depthLimit >= MAX_ITERATION && !l.infinite && l.nodeLimit == 0 &&
           l.rootMoves.empty() && l.mateIn == 0 && !search_.isAbandoned() && pos.sideToMove == l.engineSide;
}
