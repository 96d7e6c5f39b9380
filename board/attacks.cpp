// Attack detection: is a square attacked by the other colour, and by whom.
#include "board/position.h"
#include "board/rays.h"

bool Position::isAttacked(uint8_t c, int s) const {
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
    const Bitboard occupied = whiteOccupancy | blackOccupancy;
    const Bitboard rq = byWhite ? (whiteRooks | whiteQueens) : (blackRooks | blackQueens);
    if (rankMask[rankOf[s]] & rq) {
        int t = rays::firstOccupied(s, EAST, occupied);
        if (t && (rq & squareMask[t])) return true;
        t = rays::firstOccupied(s, WEST, occupied);
        if (t && (rq & squareMask[t])) return true;
    }
    if (fileMask[fileOf[s]] & rq) {
        int t = rays::firstOccupied(s, NORTH, occupied);
        if (t && (rq & squareMask[t])) return true;
        t = rays::firstOccupied(s, SOUTH, occupied);
        if (t && (rq & squareMask[t])) return true;
    }
    const Bitboard bq = byWhite ? (whiteBishops | whiteQueens) : (blackBishops | blackQueens);
    if (diagonalA1H8[s] & bq) {
        int t = rays::firstOccupied(s, NORTH_EAST, occupied);
        if (t && (bq & squareMask[t])) return true;
        t = rays::firstOccupied(s, SOUTH_WEST, occupied);
        if (t && (bq & squareMask[t])) return true;
    }
    if (diagonalH1A8[s] & bq) {
        int t = rays::firstOccupied(s, NORTH_WEST, occupied);
        if (t && (bq & squareMask[t])) return true;
        t = rays::firstOccupied(s, SOUTH_EAST, occupied);
        if (t && (bq & squareMask[t])) return true;
    }
    return false;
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
    for (int d = EAST; d <= SOUTH_EAST; ++d) {
        const Bitboard sliders = d <= SOUTH ? rq : bq;
        const int t = rays::firstOccupied(s, d, occupied);
        if (t && (sliders & squareMask[t])) result |= squareMask[t];
    }
    return result;
}
