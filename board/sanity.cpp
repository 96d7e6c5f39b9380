#include "board/sanity.h"

#include <bit>

namespace {

bool fail(std::string* why, const char* reason) {
    if (why) *why = reason;
    return false;
}

// The en-passant square is sound when it holds a pawn of the side not to
// move that has just come two squares forward: the squares it passed over and
// started from are empty.
bool epSquareMatches(const Position& pos) {
    const int e = pos.epSquare;
    if (e == 0) return true;
    if (e < 1 || e > 64) return false;
    const Bitboard occupied = pos.whiteOccupancy | pos.blackOccupancy;
    if (pos.sideToMove == WHITE) {
        return rankOf[e] == 5 && (pos.blackPawns & squareMask[e]) && !(occupied & squareMask[e + 8]) &&
               !(occupied & squareMask[e + 16]);
    }
    return rankOf[e] == 4 && (pos.whitePawns & squareMask[e]) && !(occupied & squareMask[e - 8]) &&
           !(occupied & squareMask[e - 16]);
}

}  // namespace

bool isPlayablePosition(const Position& pos, std::string* why) {
    if (pos.whiteOccupancy & pos.blackOccupancy) return fail(why, "a square holds men of both colours");
    if (std::popcount(pos.whiteKing) != 1) return fail(why, "White must have exactly one king");
    if (std::popcount(pos.blackKing) != 1) return fail(why, "Black must have exactly one king");
    if (std::popcount(pos.whiteOccupancy) > 16) return fail(why, "White has more than 16 men");
    if (std::popcount(pos.blackOccupancy) > 16) return fail(why, "Black has more than 16 men");
    constexpr Bitboard firstAndLastRank = 0xFF000000000000FFULL;
    if ((pos.whitePawns | pos.blackPawns) & firstAndLastRank)
        return fail(why, "a pawn stands on the first or last rank");
    // The counters the search reads must agree with the bitboards.
    const int whiteKingSq = std::countr_zero(pos.whiteKing) + 1;
    const int blackKingSq = std::countr_zero(pos.blackKing) + 1;
    if (pos.whiteKingSquare != whiteKingSq || pos.blackKingSquare != blackKingSq)
        return fail(why, "king squares do not match the board");
    if (pos.leftInCheck()) return fail(why, "the side not to move is in check");
    if (!epSquareMatches(pos)) return fail(why, "the en-passant square does not match the board");
    return true;
}

void dropStaleEnPassant(Position& pos) {
    if (!epSquareMatches(pos)) pos.epSquare = 0;
}
