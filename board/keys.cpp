// Zobrist keys of the placement and of the pawns, and the full recomputation
// of the derived counters after a position has been set up man by man.
#include <bit>

#include "board/position.h"
#include "search/hashtables.h"

void Position::computeHashKeys() {
    hashKey = 0;
    pawnHashKey = 0;
    const auto& z = theHashTables->zobrist;
    for (int s = 1; s <= 64; ++s) {
        if (!((whiteOccupancy | blackOccupancy) & squareMask[s])) continue;
        // The first bitboard that holds s names the man, whites first.
        const Bitboard m = squareMask[s];
        int p = 0;
        if (whiteKnights & m)
            p = WKNIGHT;
        else if (whiteKing & m)
            p = WKING;
        else if (whitePawns & m)
            p = WPAWN;
        else if (whiteRooks & m)
            p = WROOK;
        else if (whiteBishops & m)
            p = WBISHOP;
        else if (whiteQueens & m)
            p = WQUEEN;
        else if (blackKnights & m)
            p = BKNIGHT;
        else if (blackKing & m)
            p = BKING;
        else if (blackPawns & m)
            p = BPAWN;
        else if (blackRooks & m)
            p = BROOK;
        else if (blackBishops & m)
            p = BBISHOP;
        else if (blackQueens & m)
            p = BQUEEN;
        if (p == 0) continue;
        hashKey ^= z[s][p];
        if (isPawn(p)) pawnHashKey ^= z[s][p];
    }
}

void Position::toggleKey(int s, int p) { hashKey ^= theHashTables->zobrist[s][p]; }

void Position::recomputeDerivedState() {
    material = static_cast<int16_t>(100 * std::popcount(whitePawns) + 500 * std::popcount(whiteRooks) +
                                    300 * std::popcount(whiteKnights) + 310 * std::popcount(whiteBishops) +
                                    900 * std::popcount(whiteQueens) - 100 * std::popcount(blackPawns) -
                                    500 * std::popcount(blackRooks) - 300 * std::popcount(blackKnights) -
                                    310 * std::popcount(blackBishops) - 900 * std::popcount(blackQueens));
    pieceCount = std::popcount(whiteOccupancy | blackOccupancy);
    whitePieceCount = std::popcount(whiteOccupancy);
    blackPieceCount = std::popcount(blackOccupancy);
    officerCount = std::popcount(whiteQueens | blackQueens | whiteRooks | blackRooks | whiteBishops | blackBishops |
                                 whiteKnights | blackKnights);
    whiteKingSquare = static_cast<int8_t>(firstBit(whiteKing));
    blackKingSquare = static_cast<int8_t>(firstBit(blackKing));
    for (int f = 1; f <= 8; ++f) {
        whitePawnsOnFile[f] = std::popcount(whitePawns & fileMask[f]);
        blackPawnsOnFile[f] = std::popcount(blackPawns & fileMask[f]);
    }
}
