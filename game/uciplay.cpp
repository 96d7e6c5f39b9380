// The play loop's side of UCI: every "go" gets exactly one "bestmove". A
// search that thinks until told ("infinite", "ponder") keeps its answer
// until "stop" or "ponderhit"; the expected reply goes with the move.
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "board/move.h"
#include "board/position.h"
#include "game/game.h"
#include "game/output.h"
#include "board/sanity.h"
#include "protocol/uci.h"
#include "search/searchstate.h"

namespace {

// "bestmove" with the legal move best names (the first legal move when it
// names none) and, when it is legal after it, the expected reply.
std::string answerFor(Position& pos, const Move& best, const Move& reply) {
    const std::unique_ptr<Move> chosen = legalChoice(pos, best);
    std::string answer = "bestmove " + chosen->toText();
    const bool asFound = chosen->sameAs(best);
    if (asFound && !reply.isEmpty()) {
        pos.makeMove(chosen.get());
        if (pos.legalMoveLike(reply)) answer += " ponder " + reply.toText();
        pos.unmakeMove(chosen.get());
    }
    return answer;
}

}  // namespace

std::mutex& uciAnswerMutex() {
    static std::mutex answering;
    return answering;
}

void answerUciSearch(Game& game, const SearchLimits& limits, Position& snapshot) {
    SearchState& ss = *theSearchState;
    std::string why;
    bool playable;
    bool noMove = false;
    {
        std::lock_guard<std::mutex> lock(game.boardMutex);
        playable = isPlayablePosition(*game.position, &why);
        if (playable) {
            noMove = game.position->legalMoves().isEmpty();
        }
        snapshot = *game.position;
    }

    std::string answer = "bestmove 0000";
    if (!playable) {
        sendLine("info string unplayable position (" + why + ")");
    } else {
        const Move best = noMove ? Move() : ss.think(snapshot, limits);
        // Never an answer before "stop" (or "ponderhit") to a search that
        // thinks until told.
        while ((limits.infinite || ss.pondering.load()) && !ss.interrupt.load() && !ss.quit.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!noMove) answer = answerFor(snapshot, best, ss.expectedReply);
    }
    std::lock_guard<std::mutex> lock(uciAnswerMutex());
    if (!ss.quit.load()) sendLine(answer);
    ss.pondering.store(0);
    ss.thinkRequest.store(0, std::memory_order_release);
}
