// Drawn endings recognised by the evaluation.
#include "eval/endings.h"

#include <bit>

#include "board/bits.h"
#include "board/lookup.h"
#include "board/position.h"

namespace eval {

namespace {

int onlySquare(Bitboard b) { return std::countr_zero(b) + 1; }

bool isRookFile(int square) { return fileOf[square] == 1 || fileOf[square] == 8; }

// A bishop anywhere on a diagonal through the promotion square holds the
// pawn; men standing between them are not looked at.
bool bishopSeesSquare(Bitboard bishops, int square) {
    return (bishops & (diagonalA1H8[square] | diagonalH1A8[square])) != 0;
}

}  // namespace

bool isDrawnEnding(const Position& p) {
    if (p.pieceCount > 4) return false;
    const int w = p.whitePieceCount;
    const int b = p.blackPieceCount;
    const Bitboard minors = p.whiteKnights | p.whiteBishops | p.blackKnights | p.blackBishops;

    if (p.pieceCount == 2) return true;
    if (p.pieceCount == 3 && minors) return true;

    if (w == 2 && b == 2) {
        const Bitboard heavyOrPawns =
            p.whiteRooks | p.whiteQueens | p.whitePawns | p.blackRooks | p.blackQueens | p.blackPawns;
        if (!heavyOrPawns) return true;
    }

    if (w == 3 && b == 1 && countMen(p.whiteKnights) == 2) return true;
    if (b == 3 && w == 1 && countMen(p.blackKnights) == 2) return true;

    // A rook's pawn with the defending king anywhere in front of it.
    if (w == 2 && b == 1 && p.whitePawns) {
        const int pawn = onlySquare(p.whitePawns);
        const int king = p.blackKingSquare;
        if (isRookFile(pawn) && king > pawn && fileOf[king] == fileOf[pawn]) return true;
    }
    if (w == 1 && b == 2 && p.blackPawns) {
        const int pawn = onlySquare(p.blackPawns);
        const int king = p.whiteKingSquare;
        if (isRookFile(pawn) && king < pawn && fileOf[king] == fileOf[pawn]) return true;
    }

    // Bishop against pawn, the bishop covering the promotion square.
    if (w == 2 && b == 2) {
        if (p.blackPawns && p.whiteBishops) {
            const int promotion = makeSquare(fileOf[onlySquare(p.blackPawns)], 1);
            return bishopSeesSquare(p.whiteBishops, promotion);
        }
        if (p.whitePawns && p.blackBishops) {
            const int promotion = makeSquare(fileOf[onlySquare(p.whitePawns)], 8);
            return bishopSeesSquare(p.blackBishops, promotion);
        }
    }
    return false;
}

}  // namespace eval
