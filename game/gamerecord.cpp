#include "game/gamerecord.h"

#include <cstring>

// Keys a search line may add on top of the game's.
static constexpr int REP_RESERVE = 2 * MAX_PLY + 8;

void GameRecord::restartGameRecord() {
    repCount = 0;
    gameMoves = std::make_unique<MoveRecord>();
}

bool GameRecord::takeBack(Position& game) {
    if (gameMoves->isEmpty()) return false;
    Move m = gameMoves->pop();
    game.unmakeMove(&m);
    if (repCount > 0) {
        --repCount;
        repKeys[repCount] = 0;
    }
    return true;
}

void GameRecord::pushRepKey(Position& game) {
    if (repCount >= REP_KEYS - REP_RESERVE) {
        // Positions this old lie far beyond the fifty-move horizon.
        const int drop = repCount - (REP_KEYS - REP_RESERVE) + 1;
        std::memmove(repKeys, repKeys + drop, sizeof(uint32_t) * (repCount - drop));
        std::memmove(claimKeys, claimKeys + drop, sizeof(GamePositionKey) * (repCount - drop));
        repCount -= drop;
    }
    claimKeys[repCount] = claimKeyOf(game);
    repKeys[repCount++] = game.hashKey;
}

GamePositionKey GameRecord::claimKeyOf(Position& game) {
    GamePositionKey k;
    k.placement = game.hashKey;
    k.sideToMove = game.sideToMove;
    k.castling = game.castling.bits();
    // An en-passant square the side to move cannot use changes nothing.
    if (game.epSquare != 0) {
        const MoveList legal = game.legalMoves();
        for (int i = 0; i < legal.size(); ++i)
            if (legal.at(i).epCapture) k.epSquare = game.epSquare;
    }
    return k;
}

void GameRecord::playUserMove(const Move& move, Position& game) {
    Move m = move;
    game.makeMove(&m);
    pushRepKey(game);
    gameMoves->push(m);
}
