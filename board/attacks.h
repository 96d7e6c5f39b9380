// Attack detection shared by the position's queries: whether men of one
// colour attack a square. Inline, as the search asks it after every move
// it makes.
#pragma once

#include <array>

#include "board/position.h"
#include "board/rays.h"
#include "board/types.h"

namespace attacks {

// PAWN_ATTACKERS[byWhite][s]: the squares from which a pawn of that colour
// attacks s, one rank behind it (as seen from the pawn's side) and one file
// either way.
inline constexpr auto PAWN_ATTACKERS = [] {
    constexpr Bitboard FILE_A = 0x0101010101010101ull, FILE_H = FILE_A << 7;
    std::array<std::array<Bitboard, 65>, 2> t{};
    for (int s = 1; s <= 64; ++s) {
        const Bitboard target = squareMask[s];
        t[1][s] = ((target >> 9) & ~FILE_H) | ((target >> 7) & ~FILE_A);
        t[0][s] = ((target << 7) & ~FILE_H) | ((target << 9) & ~FILE_A);
    }
    return t;
}();

// Whether men of the colour other than c, except those on the squares of
// `gone`, attack s with the given squares taken as the occupied ones.
inline bool attackedBy(const Position& p, uint8_t c, int s, Bitboard occupied, Bitboard gone) {
    const bool byWhite = c != 1;
    const Bitboard kept = ~gone;
    // Knight and king attacks are symmetric: s is attacked when one of them
    // stands where a knight or king on s would reach.
    const Bitboard pawnSquares = PAWN_ATTACKERS[byWhite][s];
    const Bitboard leapers = (knightAttacks[s] & (byWhite ? p.whiteKnights : p.blackKnights)) |
                             (kingAttacks[s] & (byWhite ? p.whiteKing : p.blackKing)) |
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

}  // namespace attacks

inline bool Position::isAttacked(uint8_t c, int s) const {
    return attacks::attackedBy(*this, c, s, whiteOccupancy | blackOccupancy, 0);
}
