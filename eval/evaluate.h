// The static evaluation, from the side to move's point of view, and the
// pawn-structure score it adds. The search hands it the pawn table it
// probes and fills; the board display evaluates without one.
#pragma once

#include <cstdint>

#include "board/lookup.h"
#include "board/move.h"
#include "board/position.h"
#include "board/types.h"

class PawnTable;

namespace eval {

// How far material must lie outside the window for the evaluation to
// return it alone.
inline constexpr int LAZY_MARGIN = 200;

// The evaluation of pos; the pawn structure is read from and stored in pawns.
int16_t evaluate(const Position& pos, PawnTable& pawns, int16_t alpha, int16_t beta);
// evaluate(-30000, 30000) with the pawn structure computed afresh: no table is
// read or written, so the board display may call it while a search runs.
int16_t evaluateForDisplay(const Position& pos);

// Pawn-structure score from White's point of view, cached in pawns.
int16_t pawnScore(const Position& pos, PawnTable& pawns);
// The pawn-structure score without the table; also gives the sets of files
// (bit f-1 for file f) holding white and black pawns.
int16_t computePawnScore(const Position& pos, uint8_t& whiteFiles, uint8_t& blackFiles);

// Whether evaluate(alpha, beta), on a board of `men` men where the side to
// move has materialForMover, returns the material alone and at least beta:
// no drawn ending is looked for and the lazy cut applies.
inline bool standsOnMaterial(int men, int materialForMover, int16_t beta) {
    return men > 4 && materialForMover > beta + LAZY_MARGIN;
}

// Whether the reply to m, a move other than en passant and castling, would
// find its stand-pat evaluation returning material alone and at least its
// beta, -alpha, with alpha the mover's: the position after m has the taken
// man's value off the opponent's material and a promotion's gain added, as
// makeMove computes them.
inline bool replyStandsOnMaterial(const Position& pos, const Move& m, int16_t alpha) {
    const int victim = pos.manOn[m.to];
    auto after = static_cast<int16_t>(pos.material - pieceValue[victim]);
    if (m.promotion != 0) after = static_cast<int16_t>(after + pieceValue[m.promotion] - pieceValue[m.piece]);
    const int replyMaterial = pos.sideToMove == WHITE ? -after : after;  // the reply is Black's when White moves
    return standsOnMaterial(pos.pieceCount - (victim != EMPTY), replyMaterial, static_cast<int16_t>(-alpha));
}

}  // namespace eval
