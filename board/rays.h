// Rays along the eight directions, shared by attack detection and move
// generation: for each square and direction the squares from it (not
// including it) to the board's edge, as a bitboard. The nearest man on a ray
// is one bit scan of the ray masked by the occupied squares.
#pragma once

#include <array>
#include <bit>
#include <type_traits>

#include "board/types.h"

enum Direction { EAST, WEST, NORTH, SOUTH, NORTH_EAST, SOUTH_WEST, NORTH_WEST, SOUTH_EAST };

namespace rays {
constexpr int STEP[8] = {1, -1, 8, -8, 9, -9, 7, -7};
constexpr int FILE_STEP[8] = {1, -1, 0, 0, 1, -1, -1, 1};
constexpr int RANK_STEP[8] = {0, 0, 1, -1, 1, -1, 1, -1};

// A direction as a type, for code written once for all eight.
template <int D>
using Dir = std::integral_constant<int, D>;

// Directions whose squares have ever higher numbers: their nearest man is
// the lowest bit of a ray, the others' the highest.
constexpr bool ascends(int d) { return STEP[d] > 0; }

namespace detail {
constexpr std::array<std::array<Bitboard, 8>, 65> makeRays() {
    std::array<std::array<Bitboard, 8>, 65> t{};
    for (int s = 1; s <= 64; ++s)
        for (int d = 0; d < 8; ++d) {
            int f = (s - 1) % 8 + 1, r = (s - 1) / 8 + 1;
            Bitboard b = 0;
            while (true) {
                f += FILE_STEP[d];
                r += RANK_STEP[d];
                if (f < 1 || f > 8 || r < 1 || r > 8) break;
                b |= Bitboard{1} << (8 * (r - 1) + f - 1);
            }
            t[s][d] = b;
        }
    return t;
}
}  // namespace detail

// RAY[s][d]: the squares from s in direction d up to the edge; RAY[0] is empty.
inline constexpr std::array<std::array<Bitboard, 8>, 65> RAY = detail::makeRays();

// First occupied square from s in direction d, 0 if the walk leaves the board.
template <int D>
inline int firstOccupied(int s, Bitboard occupied) {
    const Bitboard hit = RAY[s][D] & occupied;
    if (!hit) return 0;
    if constexpr (ascends(D))
        return std::countr_zero(hit) + 1;
    else
        return 64 - std::countl_zero(hit);
}
inline int firstOccupied(int s, int d, Bitboard occupied) {
    const Bitboard hit = RAY[s][d] & occupied;
    if (!hit) return 0;
    return ascends(d) ? std::countr_zero(hit) + 1 : 64 - std::countl_zero(hit);
}

// The nearest occupied square from s in direction D as a bitboard (empty
// when there is none), found without a branch.
template <int D>
inline Bitboard nearest(int s, Bitboard occupied) {
    const Bitboard hit = RAY[s][D] & occupied;
    if constexpr (ascends(D))
        return hit & (~hit + 1);
    else
        return std::bit_floor(hit);
}

// The squares a slider on s reaches in direction d: the empty ones and the
// first occupied one.
template <int D>
inline Bitboard reach(int s, Bitboard occupied) {
    const int blocker = firstOccupied<D>(s, occupied);
    return blocker ? RAY[s][D] ^ RAY[blocker][D] : RAY[s][D];
}
inline Bitboard rookReach(int s, Bitboard occupied) {
    return reach<EAST>(s, occupied) | reach<WEST>(s, occupied) | reach<NORTH>(s, occupied) | reach<SOUTH>(s, occupied);
}
inline Bitboard bishopReach(int s, Bitboard occupied) {
    return reach<NORTH_EAST>(s, occupied) | reach<SOUTH_WEST>(s, occupied) | reach<NORTH_WEST>(s, occupied) |
           reach<SOUTH_EAST>(s, occupied);
}

// The squares on the rank and file, or the two diagonals, through s (s itself
// not included): a rook or bishop elsewhere can never attack s.
namespace detail {
constexpr std::array<Bitboard, 65> makeLines(int d0) {
    std::array<Bitboard, 65> t{};
    for (int s = 1; s <= 64; ++s) t[s] = RAY[s][d0] | RAY[s][d0 + 1] | RAY[s][d0 + 2] | RAY[s][d0 + 3];
    return t;
}
}  // namespace detail
inline constexpr std::array<Bitboard, 65> STRAIGHT_LINES = detail::makeLines(EAST);
inline constexpr std::array<Bitboard, 65> DIAGONAL_LINES = detail::makeLines(NORTH_EAST);
}  // namespace rays
