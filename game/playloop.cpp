// The play loop on the main thread: it waits for a request to think, checks
// the position once, takes a book move or searches, and then either plays
// the engine's move on the game board, judges the game and goes on
// pondering, analysing or idle, or answers the request with the move for
// the interface to play.
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "board/move.h"
#include "board/position.h"
#include "board/sanity.h"
#include "book/openingbook.h"
#include "game/game.h"
#include "search/searchstate.h"

// The first legal move stands in when the search found none (the end of the
// program came before its first iteration was complete).
std::optional<Move> legalChoice(Position& game, const Move& best) {
    if (!best.isEmpty())
        if (const std::optional<Move> found = game.legalMoveLike(best)) return found;
    const MoveList legal = game.legalMoves();
    if (legal.isEmpty()) return std::nullopt;
    return legal.at(0);
}

void Game::playLoop() {
    SearchState& ss = *theSearchState;
    // The search starts from a copy of the game position taken under the
    // board lock, so console reports never see it half-read.
    auto snapshot = std::make_unique<Position>();
    const auto endRequest = [&] {
        ss.ponderHit();
        setThinkRequest(0);
        sendHeldLines();
    };

    while (running.load()) {
        // Step 1 and 2. Wait for a request; quit ends the loop (the input
        // thread drops running as its last touch of the game, unannounced).
        if (!thinkRequest.load(std::memory_order_acquire) || ss.isQuitting()) {
            waitForHandOver(
                [&] { return (thinkRequest.load(std::memory_order_acquire) && !ss.isQuitting()) || !running.load(); });
            continue;
        }

        // The limits go with the request: a search is started from a value.
        SearchLimits limits = this->limits();
        if (limits.mode == SearchMode::Play && ss.isPondering()) limits.mode = SearchMode::Ponder;
        lastResult = SearchResult();
        const bool answering = !events->playsMoves();

        // Step 3 and 4. Positions the board code cannot handle are never
        // searched; without a legal move there is nothing to search.
        std::string why;
        bool noMove = false;
        GameKeys keys;
        {
            std::lock_guard<std::mutex> lock(boardMutex);
            if (isPlayablePosition(*position, &why)) {
                MoveList legal = position->legalMoves();
                noMove = legal.isEmpty();
                if (noMove && !answering) checkGameOver(&legal, *position);
            }
            *snapshot = *position;
            keys = record.keys();
        }
        if (!why.empty()) {
            std::lock_guard<std::mutex> lock(answerMutex);
            if (!ss.isQuitting()) events->unplayable(why);
            endRequest();
            continue;
        }
        if (noMove && !answering) {
            endRequest();
            continue;
        }

        // Step 5. Search. An analysis never plays a move, even when "exit"
        // ends it just as an iteration completes.
        const bool analysing = limits.mode == SearchMode::Analyse;
        SearchResult result;
        const bool fromBook =
            !noMove && bookMayPlay(*snapshot, limits) && theOpeningBook->choose(*snapshot, result.move);
        if (fromBook) {
            // A book move is played as a search's finished move, of no value.
            result.completed = true;
            events->bookMove(result.move);
        }
        if (!noMove && !fromBook) {
            result = ss.think(
                *snapshot, keys, limits, [this](const IterationReport& r) { events->iteration(r); },
                [this](const RootMoveReport& r) { events->rootMove(r); });
            events->searchEnded(result, limits, *snapshot);
        }
        lastResult = result;

        if (answering) {
            // Never an answer before the command that ends a search that
            // thinks until told.
            while ((limits.infinite || ss.isPondering()) && !ss.isAbandoned() && !ss.isQuitting())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::lock_guard<std::mutex> lock(answerMutex);
            if (!ss.isQuitting()) events->answer(noMove ? nullptr : &result, *snapshot);
            endRequest();
            continue;
        }

        // Steps 6 to 8. Play the move, judge the game, decide what follows.
        bool idle;
        {
            std::lock_guard<std::mutex> lock(boardMutex);
            if (!analysing) playEngineMove(result, limits, *position);
            MoveList legal = position->legalMoves();
            const bool over = checkGameOver(&legal, *position);

            if (over || ss.isAbandoned() || epdTestRunning) {
                idle = true;
            } else if (this->limits().mode == SearchMode::Analyse) {
                // Analyse the current position again at once.
                ss.ponderHit();
                idle = false;
            } else if (limits.timeMode == TimeMode::Clock && limits.ponderAllowed &&
                       limits.engineSide != position->sideToMove) {
                // Think on the opponent's time.
                ss.beginRequest(SearchMode::Ponder);
                idle = false;
            } else {
                idle = true;
            }
        }
        if (idle) {
            endRequest();
        } else {
            notifyHandOver();
            sendHeldLines();
        }
    }
}

void Game::playEngineMove(const SearchResult& result, const SearchLimits& limits, Position& game) {
    const SearchState& ss = *theSearchState;
    // A search abandoned for a command plays nothing; the command decides
    // what happens next.
    if (ss.isAbandoned() || ss.isQuitting()) return;

    const int16_t score = result.score;
    const TimeMode mode = limits.timeMode;
    const bool play = (mode != TimeMode::FixedDepth && result.timedOut) ||
                      (mode == TimeMode::FixedDepth && result.depth >= limits.fixedDepth) || result.completed ||
                      score < -MATE_BOUND || score > MATE_BOUND;
    if (!play) return;
    // Ponder searches and analysis never move.
    if (game.sideToMove != limits.engineSide || limits.mode == SearchMode::Analyse) return;

    std::optional<Move> chosen = legalChoice(game, result.move);
    if (!chosen) return;
    chosen->score = score;
    recordEngineMove(*chosen, game);
    // The expected reply belongs to the searched move only.
    if (chosen->sameAs(result.move)) hintMove = result.expectedReply;
}

void Game::recordEngineMove(Move m, Position& game) {
    events->line("move " + m.toText());
    record.playUserMove(m, game);
    hintMove = Move();
    hintKey = game.hashKey;
}

std::optional<Move> Game::expectedReply() {
    if (hintMove.isEmpty() || position->hashKey != hintKey) return std::nullopt;
    return position->legalMoveLike(hintMove);
}

bool Game::bookMayPlay(const Position& pos, const SearchLimits& l) const {
    const SearchState& ss = *theSearchState;
    // A search asked to choose among some moves, or to find a mate, is
    // searched: the book knows neither.
    return theOpeningBook != nullptr && ownBook.load() && l.timeMode != TimeMode::FixedDepth &&
           l.depthLimit >= MAX_ITERATION && !l.infinite && l.nodeLimit == 0 && l.rootMoves.empty() && l.mateIn == 0 &&
           l.mode != SearchMode::Analyse && !ss.isPondering() && !epdTestRunning && !ss.isAbandoned() &&
           pos.sideToMove == l.engineSide;
}
