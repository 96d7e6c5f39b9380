// Attack detection: is a square attacked by the other colour, and by whom.
// A slider attacks along a ray when it is the first man on it.
#include "board/position.h"
#include "board/rays.h"

namespace {

template <int D>
inline bool sliderOnRay(int s, Bitboard occupied, Bitboard sliders) {
    if (!(rays::RAY[s][D] & sliders)) return false;
    const int t = rays::firstOccupied<D>(s, occupied);
    return t && (sliders & squareMask[t]);
}

template <int D>
inline Bitboard sliderBit(int s, Bitboard occupied, Bitboard sliders) {
    const int t = rays::firstOccupied<D>(s, occupied);
    return t ? sliders & squareMask[t] : 0;
}

}  // namespace

bool Position::isAttacked(uint8_t c, int s) const { return isAttackedThrough(c, s, whiteOccupancy | blackOccupancy); }

bool Position::isAttackedThrough(uint8_t c, int s, Bitboard occupied) const {
    const bool byWhite = c != 1;
    const Bitboard knights = byWhite ? whiteKnights : blackKnights;
    const Bitboard king = byWhite ? whiteKing : blackKing;
    // Knight and king attacks are symmetric: s is attacked when one of them
    // stands where a knight or king on s would reach.
    if (knightAttacks[s] & knights) return true;
    if (kingAttacks[s] & king) return true;
    if (byWhite) {
        if (s > 8) {
            if (fileOf[s] != 1 && (whitePawns & squareMask[s - 9])) return true;
            if (fileOf[s] != 8 && (whitePawns & squareMask[s - 7])) return true;
        }
    } else if (s < 57) {
        if (fileOf[s] != 1 && (blackPawns & squareMask[s + 7])) return true;
        if (fileOf[s] != 8 && (blackPawns & squareMask[s + 9])) return true;
    }
    const Bitboard rq = byWhite ? (whiteRooks | whiteQueens) : (blackRooks | blackQueens);
    if (rq && (sliderOnRay<EAST>(s, occupied, rq) || sliderOnRay<WEST>(s, occupied, rq) ||
               sliderOnRay<NORTH>(s, occupied, rq) || sliderOnRay<SOUTH>(s, occupied, rq)))
        return true;
    const Bitboard bq = byWhite ? (whiteBishops | whiteQueens) : (blackBishops | blackQueens);
    return bq && (sliderOnRay<NORTH_EAST>(s, occupied, bq) || sliderOnRay<SOUTH_WEST>(s, occupied, bq) ||
                  sliderOnRay<NORTH_WEST>(s, occupied, bq) || sliderOnRay<SOUTH_EAST>(s, occupied, bq));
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
