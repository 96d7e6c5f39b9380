// Attack detection: is a square attacked by the other colour, and by whom.
// A slider attacks along a ray when it is the first man on it.
#include "board/position.h"
#include "board/rays.h"

namespace {

template <int D>
inline Bitboard sliderBit(int s, Bitboard occupied, Bitboard sliders) {
    const int t = rays::firstOccupied<D>(s, occupied);
    return t ? sliders & squareMask[t] : 0;
}

// Whether men of the colour other than c, except those on the squares of
// `gone`, attack s with the given squares taken as the occupied ones.
inline bool attackedBy(const Position& p, uint8_t c, int s, Bitboard occupied, Bitboard gone) {
    constexpr Bitboard FILE_A = 0x0101010101010101ull, FILE_H = FILE_A << 7;
    const bool byWhite = c != 1;
    const Bitboard target = squareMask[s];
    const Bitboard kept = ~gone;
    // Knight and king attacks are symmetric: s is attacked when one of them
    // stands where a knight or king on s would reach. A pawn attacks s from
    // one rank behind it (as seen from the pawn's side), one file either way.
    const Bitboard pawnSquares = byWhite ? ((target >> 9) & ~FILE_H) | ((target >> 7) & ~FILE_A)
                                         : ((target << 7) & ~FILE_H) | ((target << 9) & ~FILE_A);
    const Bitboard leapers = (p.knightAttacks[s] & (byWhite ? p.whiteKnights : p.blackKnights)) |
                             (p.kingAttacks[s] & (byWhite ? p.whiteKing : p.blackKing)) |
                             (pawnSquares & (byWhite ? p.whitePawns : p.blackPawns));
    if (leapers & kept) return true;
    // A slider attacks when it is the nearest man on one of its rays.
    const Bitboard rq = (byWhite ? (p.whiteRooks | p.whiteQueens) : (p.blackRooks | p.blackQueens)) & kept;
    const Bitboard bq = (byWhite ? (p.whiteBishops | p.whiteQueens) : (p.blackBishops | p.blackQueens)) & kept;
    // The rays are looked at only when a slider stands on their lines.
    if (rq & rays::STRAIGHT_LINES[s]) {
        const Bitboard straight = rays::nearest<EAST>(s, occupied) | rays::nearest<WEST>(s, occupied) |
                                  rays::nearest<NORTH>(s, occupied) | rays::nearest<SOUTH>(s, occupied);
        if (straight & rq) return true;
    }
    if (bq & rays::DIAGONAL_LINES[s]) {
        const Bitboard diagonal = rays::nearest<NORTH_EAST>(s, occupied) | rays::nearest<SOUTH_WEST>(s, occupied) |
                                  rays::nearest<NORTH_WEST>(s, occupied) | rays::nearest<SOUTH_EAST>(s, occupied);
        if (diagonal & bq) return true;
    }
    return false;
}

}  // namespace

bool Position::isAttacked(uint8_t c, int s) const {
    return attackedBy(*this, c, s, whiteOccupancy | blackOccupancy, 0);
}

bool Position::isAttackedThrough(uint8_t c, int s, Bitboard occupied) const {
    return attackedBy(*this, c, s, occupied, 0);
}

bool Position::keepsKingSafe(const Move& m) const {
    const int f = m.from, t = m.to;
    const int king = sideToMove == WHITE ? whiteKingSquare : blackKingSquare;
    const Bitboard occupied = ((whiteOccupancy | blackOccupancy) & ~squareMask[f]) | squareMask[t];
    // A man taken on t attacks nothing any more; a king moving there cannot
    // be attacked by the man it takes anyway.
    return !attackedBy(*this, sideToMove, f == king ? t : king, occupied, squareMask[t]);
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
