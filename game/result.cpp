// The end of the game by rule: mate, stalemate, and the draws the engine
// claims (fifty moves, threefold repetition, insufficient material).
#include <algorithm>
#include <bit>
#include <string>

#include "board/repetition.h"
#include "game/game.h"

namespace {

bool announceDraw(GameEvents& events, const char* reason) {
    events.line(std::string("1/2-1/2 {") + reason + "}");
    events.line("tellics draw");
    return true;
}

// Neither side can mate by any series of legal moves: no pawn, rook or
// queen, and either at most one minor piece or only bishops that all stand
// on squares of one colour. Positions where a mate can still arise (two
// knights, bishop against knight, bishops on both colours) are played on:
// claiming them would be a false claim that interfaces punish with a loss.
bool insufficientMaterial(const Position& pos) {
    const Bitboard heavyOrPawns =
        pos.whiteRooks | pos.blackRooks | pos.whiteQueens | pos.blackQueens | pos.whitePawns | pos.blackPawns;
    if (heavyOrPawns) return false;
    const Bitboard knights = pos.whiteKnights | pos.blackKnights;
    const Bitboard bishops = pos.whiteBishops | pos.blackBishops;
    if (std::popcount(knights | bishops) <= 1) return true;
    constexpr Bitboard LIGHT_SQUARES = 0x55AA55AA55AA55AAull;
    return knights == 0 && ((bishops & LIGHT_SQUARES) == 0 || (bishops & ~LIGHT_SQUARES) == 0);
}

}  // namespace

bool Game::checkGameOver(MoveList* legal, Position& game, bool testing) {
    if (!testing && legal->isEmpty()) {
        if (game.sideToMove == WHITE) {
            events->line(game.inCheck() ? "0-1 {Black mates}" : "1/2-1/2 {Stalemate}");
        } else {
            events->line(game.inCheck() ? "1-0 {White mates}" : "1/2-1/2 {Stalemate}");
        }
        return true;
    }
    if (!testing && game.halfmoveClock >= 100) return announceDraw(*events, "Draw by fifty move rule");
    if (testing) return false;

    // The position after the last move stands for the third time when two
    // earlier ones within the reach of the half-move clock are the same
    // position: the same men on the same squares, the same side to move,
    // the same castling rights and the same en-passant capture, if any.
    if (standsForThirdTime(record.claimKeys, std::min(record.repCount, REP_KEYS), int64_t{game.halfmoveClock} + 2))
        return announceDraw(*events, "Draw by repetition");

    if (insufficientMaterial(game)) return announceDraw(*events, "Draw by insufficient material");
    return false;
}
