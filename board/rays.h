// Ray walks along the eight directions, shared by attack detection and move
// generation. A walk steps from a square while it stays on the board.
#pragma once

#include "board/types.h"

enum Direction { EAST, WEST, NORTH, SOUTH, NORTH_EAST, SOUTH_WEST, NORTH_WEST, SOUTH_EAST };

namespace rays {
constexpr int STEP[8] = {1, -1, 8, -8, 9, -9, 7, -7};
constexpr int FILE_STEP[8] = {1, -1, 0, 0, 1, -1, -1, 1};
constexpr int RANK_STEP[8] = {0, 0, 1, -1, 1, -1, 1, -1};

// Number of squares from s to the board's edge in each direction.
struct Lengths {
    int8_t n[65][8];
    constexpr Lengths() : n{} {
        for (int s = 1; s <= 64; ++s)
            for (int d = 0; d < 8; ++d) {
                int f = (s - 1) % 8 + 1, r = (s - 1) / 8 + 1, k = 0;
                while (true) {
                    f += FILE_STEP[d];
                    r += RANK_STEP[d];
                    if (f < 1 || f > 8 || r < 1 || r > 8) break;
                    ++k;
                }
                n[s][d] = static_cast<int8_t>(k);
            }
    }
};
inline constexpr Lengths LENGTH{};

// First occupied square from s in direction d, 0 if the walk leaves the board.
inline int firstOccupied(int s, int d, Bitboard occupied) {
    const int step = STEP[d];
    for (int k = LENGTH.n[s][d]; k > 0; --k) {
        s += step;
        if (occupied & squareMask[s]) return s;
    }
    return 0;
}
}  // namespace rays
