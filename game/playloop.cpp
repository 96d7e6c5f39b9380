// The play loop on the main thread: it waits for a request to think, runs
// the search on the game position, plays the engine's move, announces the
// end of the game, and goes on pondering or analysing or goes idle.
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "board/move.h"
#include "board/position.h"
#include "game/game.h"
#include "book/openingbook.h"
#include "game/output.h"
#include "board/sanity.h"
#include "protocol/uci.h"
#include "search/searchstate.h"

namespace {

void sleepTick() { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }

}  // namespace

void Game::playLoop() {
    SearchState& ss = *theSearchState;
    // The search starts from a copy of the game position taken under the
    // board lock, so console reports never see it half-read.
    auto snapshot = std::make_unique<Position>();

    while (running.load()) {
        // Step 1 and 2. Wait for a request; quit ends the loop.
        if (!ss.thinkRequest.load(std::memory_order_acquire) || ss.quit.load()) {
            sleepTick();
            continue;
        }

        // The limits go with the request: a search is started from a value.
        const SearchLimits limits = ss.limits();
        if (limits.uci) {
            answerUciSearch(*this, limits, *snapshot);
            continue;
        }

        // Positions the board code cannot handle are never searched.
        bool sound;
        {
            std::lock_guard<std::mutex> lock(boardMutex);
            sound = playableOrReported(*position, "tellusererror ");
        }
        if (!sound) {
            ss.pondering.store(0);
            ss.thinkRequest.store(0, std::memory_order_release);
            continue;
        }

        // Step 3 and 4. Without a legal move there is nothing to search.
        bool noMove;
        {
            std::lock_guard<std::mutex> lock(boardMutex);
            MoveList legal = position->legalMoves();
            noMove = legal.isEmpty();
            if (noMove) ss.checkGameOver(&legal, *position);
            *snapshot = *position;
        }
        if (noMove) {
            ss.pondering.store(0);
            ss.thinkRequest.store(0, std::memory_order_release);
            continue;
        }

        // Step 5. Search. An analysis never plays a move, even when "exit"
        // ends it just as an iteration completes.
        const bool analysing = ss.analyze.load() != 0;
        Move best;
        const bool fromBook = bookMayPlay(ss, *snapshot) && theOpeningBook->choose(*snapshot, best);
        if (!fromBook) best = ss.think(*snapshot, limits);

        // Steps 6 to 8. Play the move, judge the game, decide what follows.
        bool idle;
        {
            std::lock_guard<std::mutex> lock(boardMutex);
            if (fromBook)
                playBookMove(ss, best, *position);
            else if (!analysing)
                ss.playEngineMove(best.score, best, *position);
            MoveList legal = position->legalMoves();
            const bool over = ss.checkGameOver(&legal, *position);

            if (over || ss.interrupt.load() || ss.epdTestRunning) {
                idle = true;
            } else if (ss.analyze.load()) {
                // Analyse the current position again at once.
                ss.pondering.store(0);
                idle = false;
            } else if (limits.timeMode == TimeMode::Clock && limits.ponderAllowed &&
                       limits.engineSide != position->sideToMove) {
                // Think on the opponent's time.
                ss.pondering.store(1);
                idle = false;
            } else {
                idle = true;
            }
        }
        if (idle) {
            ss.pondering.store(0);
            ss.thinkRequest.store(0, std::memory_order_release);
        }
    }
}

std::unique_ptr<Move> legalChoice(Position& game, const Move& best) {
    // The move is taken from the legal moves of the game position. When the
    // search found none (every root move failed low at depth 1, or the root
    // was a draw by the fifty-move rule before any move was searched), the
    // first legal move is played.
    if (!best.isEmpty())
        if (const std::optional<Move> found = game.legalMoveLike(best)) return std::make_unique<Move>(*found);
    const MoveList legal = game.legalMoves();
    if (legal.isEmpty()) return nullptr;
    return std::make_unique<Move>(legal.at(0));
}

void SearchState::playEngineMove(int16_t score, const Move& best, Position& game) {
    // A search abandoned for a command plays nothing; the command decides
    // what happens next.
    if (interrupt.load() || quit.load()) return;

    const TimeMode mode = searching.timeMode;
    const bool play = (mode != TimeMode::FixedDepth && timedOut) ||
                      (mode == TimeMode::FixedDepth && depth >= searching.fixedDepth) || searchCompleted ||
                      score < -MATE_BOUND || score > MATE_BOUND;
    if (!play) return;
    // Ponder searches and analysis never move.
    if (game.sideToMove != searching.engineSide || analyze.load()) return;

    std::unique_ptr<Move> chosen = legalChoice(game, best);
    if (!chosen) return;
    chosen->score = score;
    recordEngineMove(*chosen, game);
}

void SearchState::recordEngineMove(Move m, Position& game) {
    sendLine("move " + m.toText());
    game.makeMove(&m);
    pushRepKey(game);
    gameMoves->push(m);
    depth = 0;
}
