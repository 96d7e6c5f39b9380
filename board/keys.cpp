// Zobrist keys of the placement and of the pawns, and the full recomputation
// of the derived counters after a position has been set up man by man.
#include <bit>

#include "board/position.h"
#include "board/zobrist.h"

// Rebuilds a position's keys and counters from scratch instead of updating them move by move. The
// keys are XORs over the occupied squares, read through pieceAt, and cover neither side to move
// nor castling rights here. The counters come from the bitboards, which must be complete first.
// Neither recomputation calls the other directly.
void Position::computeHashKeys() {
    hashKey = 0;
    pawnHashKey = 0;
    for (int s = 1; s <= 64; ++s) {
        const int p = pieceAt(s);
        if (p == EMPTY) continue;
        hashKey ^= zobrist::key(s, p);
        if (isPawn(p)) pawnHashKey ^= zobrist::key(s, p);
    }
}

// XOR undoes itself, so the same call adds or removes a man. The pawn key is not touched.
void Position::toggleKey(int s, int p) { hashKey ^= zobrist::key(s, p); }

void Position::recomputeDerivedState() {
    menFromBoards();
    // Positive favours White: a white rook against a black bishop gives 500 - 310 = 190.
    material = static_cast<int16_t>(100 * std::popcount(whitePawns) + 500 * std::popcount(whiteRooks) +
                                    300 * std::popcount(whiteKnights) + 310 * std::popcount(whiteBishops) +
                                    900 * std::popcount(whiteQueens) - 100 * std::popcount(blackPawns) -
                                    500 * std::popcount(blackRooks) - 300 * std::popcount(blackKnights) -
                                    310 * std::popcount(blackBishops) - 900 * std::popcount(blackQueens));
    pieceSquareSum = pieceSquareFromBoards();
    pieceCount = std::popcount(whiteOccupancy | blackOccupancy);
    whitePieceCount = std::popcount(whiteOccupancy);
    blackPieceCount = std::popcount(blackOccupancy);
    // Kings and pawns are left out; the usual starting position gives 14.
    officerCount = std::popcount(whiteQueens | blackQueens | whiteRooks | blackRooks | whiteBishops | blackBishops |
                                 whiteKnights | blackKnights);
    whiteKingSquare = static_cast<int8_t>(firstBit(whiteKing));
    blackKingSquare = static_cast<int8_t>(firstBit(blackKing));
    // Files count from 1, so slot 0 is not written.
    for (int f = 1; f <= 8; ++f) {
        whitePawnsOnFile[f] = std::popcount(whitePawns & fileMask[f]);
        blackPawnsOnFile[f] = std::popcount(blackPawns & fileMask[f]);
    }
}
