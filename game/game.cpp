// The game: a new game, the engine's own moves and the reply it expects.
#include "game/game.h"

#include "board/scores.h"

Game::Game(int32_t initialClock) : events(&silent) {
    requested.baseTime = initialClock;
    requested.clockRemaining = initialClock;
    position.setInitialPosition();
    position.computeHashKeys();
}

void Game::restart() {
    record.restartGameRecord();
    position.setInitialPosition();
    position.computeHashKeys();
    requested.clockRemaining = requested.baseTime;
    requested.engineSide = BLACK;
    forceMode = false;
    analysing = false;
}

bool Game::playSearchedMove(const SearchResult& result, const SearchLimits& limits, Position& game) {
    const int16_t score = result.score;
    const TimeMode mode = limits.timeMode;
    const bool play = (mode != TimeMode::FixedDepth && result.timedOut) ||
                      (mode == TimeMode::FixedDepth && result.depth >= limits.fixedDepth) || result.completed ||
                      score < -MATE_BOUND || score > MATE_BOUND;
    if (!play) return false;
    // Ponder searches and analysis never move.
    if (game.sideToMove != limits.engineSide || limits.mode == SearchMode::Analyse) return false;

    std::optional<Move> chosen = legalChoice(game, result.move);
    if (!chosen) return false;
    chosen->score = score;
    // The expected reply belongs to the searched move only.
    recordEngineMove(*chosen, game, chosen->sameAs(result.move) ? result.expectedReply : Move());
    return true;
}

void Game::recordEngineMove(Move m, Position& game, const Move& reply) {
    events->line("move " + m.toText());
    record.playUserMove(m, game);
    hintMove = reply;
    hintKey = game.hashKey;
}

std::optional<Move> Game::expectedReply() {
    if (hintMove.isEmpty() || position.hashKey != hintKey) return std::nullopt;
    return position.legalMoveLike(hintMove);
}

// The first legal move stands in when the search found none (the end of the
// program came before its first iteration was complete).
std::optional<Move> legalChoice(Position& game, const Move& best) {
    if (!best.isEmpty())
        if (const std::optional<Move> found = game.legalMoveLike(best)) return found;
    const MoveList legal = game.legalMoves();
    if (legal.isEmpty()) return std::nullopt;
    return legal.at(0);
}
