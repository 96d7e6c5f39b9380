// Attack detection: is a square attacked by the other colour, and by whom.
// A slider attacks along a ray when it is the first man on it.
#include "board/attacks.h"
#include "board/position.h"
#include "board/rays.h"

namespace {

template <int D>
inline Bitboard sliderBit(int s, Bitboard occupied, Bitboard sliders) {
    const int t = rays::firstOccupied<D>(s, occupied);
    return t ? sliders & squareMask[t] : 0;
}

}  // namespace

bool Position::isAttackedThrough(uint8_t c, int s, Bitboard occupied) const {
    return attacks::attackedBy(*this, c, s, occupied, 0);
}

bool Position::keepsKingSafe(const Move& m) const {
    const int f = m.from, t = m.to;
    const int king = sideToMove == WHITE ? whiteKingSquare : blackKingSquare;
    const Bitboard occupied = ((whiteOccupancy | blackOccupancy) & ~squareMask[f]) | squareMask[t];
    // A man taken on t attacks nothing any more; a king moving there cannot
    // be attacked by the man it takes anyway.
    return !attacks::attackedBy(*this, sideToMove, f == king ? t : king, occupied, squareMask[t]);
}

Bitboard Position::attackersOf(uint8_t c, int s) const {
    const bool byWhite = c != 1;
    Bitboard result = knightAttacks[s] & (byWhite ? whiteKnights : blackKnights);
    result |= kingAttacks[s] & (byWhite ? whiteKing : blackKing);
    if (byWhite) {
        if (s > 8) {
            if (fileOf[s] != 1 && (whitePawns & squareMask[s - 9])) result |= squareMask[s - 9];
            if (fileOf[s] != 8 && (whitePawns & squareMask[s - 7])) result |= squareMask[s - 7];
        }
    } else if (s < 57) {
        if (fileOf[s] != 1 && (blackPawns & squareMask[s + 7])) result |= squareMask[s + 7];
        if (fileOf[s] != 8 && (blackPawns & squareMask[s + 9])) result |= squareMask[s + 9];
    }
    const Bitboard occupied = whiteOccupancy | blackOccupancy;
    const Bitboard rq = byWhite ? (whiteRooks | whiteQueens) : (blackRooks | blackQueens);
    const Bitboard bq = byWhite ? (whiteBishops | whiteQueens) : (blackBishops | blackQueens);
    result |= sliderBit<EAST>(s, occupied, rq) | sliderBit<WEST>(s, occupied, rq) | sliderBit<NORTH>(s, occupied, rq) |
              sliderBit<SOUTH>(s, occupied, rq);
    result |= sliderBit<NORTH_EAST>(s, occupied, bq) | sliderBit<SOUTH_WEST>(s, occupied, bq) |
              sliderBit<NORTH_WEST>(s, occupied, bq) | sliderBit<SOUTH_EAST>(s, occupied, bq);
    return result;
}
