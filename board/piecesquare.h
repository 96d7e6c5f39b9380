// The piece-square values a position keeps summed as its men move, so that
// the evaluation reads one number instead of visiting every piece: knights,
// bishops, rooks and queens on their squares, counted for White and against
// Black. Kings and pawns count 0 here; their square terms depend on the
// stage of the game and are added by the evaluation itself.
// The tables are the evaluation's; they stand here because the board keeps
// their sum up to date in every move it makes.
#pragma once

#include <array>
#include <cstdint>

#include "board/types.h"

namespace eval {

template <typename T>
using SquareTable = std::array<T, 65>;

// Diagram row 0 is rank 8, column 0 is file a.
template <typename T>
constexpr SquareTable<T> fromDiagram(const std::array<T, 64>& diagram) {
    SquareTable<T> t{};
    for (int rank = 1; rank <= 8; ++rank)
        for (int file = 1; file <= 8; ++file) t[8 * (rank - 1) + file] = diagram[8 * (8 - rank) + (file - 1)];
    return t;
}

// clang-format off
// Diagrams: rank 8 on the top row, files a to h from left to right.

// The piece tables below serve both colours unchanged.
inline constexpr SquareTable<int8_t> knightTable = fromDiagram<int8_t>({
    -10,  -8,  -8,  -8,  -8,  -8,  -8, -10,
     -4,  -3,  -2,  -2,  -2,  -2,  -3,  -4,
     -3,  -2,   5,   5,   5,   5,  -2,  -3,
     -3,  -2,   5,  10,  10,   5,  -2,  -3,
     -3,  -2,   5,  10,  10,   5,  -2,  -3,
     -3,  -2,   5,   5,   5,   5,  -2,  -3,
     -4,  -3,  -2,  -2,  -2,  -2,  -3,  -4,
    -10,  -8,  -8,  -8,  -8,  -8,  -8, -10,
});

inline constexpr SquareTable<int8_t> bishopTable = fromDiagram<int8_t>({
     -8,  -8,  -8,  -8,  -8,  -8,  -8,  -8,
     -4,  -2,  -2,  -2,  -2,  -2,  -2,  -4,
     -4,  -2,   5,   5,   5,   5,  -2,  -4,
     -4,  -2,   5,  10,  10,   5,  -2,  -4,
     -4,  -2,   5,  10,  10,   5,  -2,  -4,
     -4,  -2,   5,   5,   5,   5,  -2,  -4,
     -4,  -2,  -2,  -2,  -2,  -2,  -2,  -4,
     -8,  -8,  -8,  -8,  -8,  -8,  -8,  -8,
});

inline constexpr SquareTable<int8_t> rookTable = fromDiagram<int8_t>({
     -1,  -1,   4,   7,   7,   4,  -1,  -1,
     -1,  -1,   4,   7,   7,   4,  -1,  -1,
     -1,  -1,   4,   7,   7,   4,  -1,  -1,
     -1,  -1,   4,   7,   7,   4,  -1,  -1,
     -1,  -1,   4,   7,   7,   4,  -1,  -1,
     -1,  -1,   4,   7,   7,   4,  -1,  -1,
     -1,  -1,   4,   7,   7,   4,  -1,  -1,
     -1,  -1,   4,   7,   7,   4,  -1,  -1,
});

inline constexpr SquareTable<int8_t> queenTable = fromDiagram<int8_t>({
     -2,  -2,  -2,  -2,  -2,  -2,  -2,  -2,
      3,   3,   3,   3,   3,   3,   3,   3,
      1,   3,   3,   5,   5,   3,   3,   1,
      1,   3,   5,   5,   5,   5,   3,   1,
      1,   3,   5,   5,   5,   5,   3,   1,
      1,   3,   3,   5,   5,   3,   3,   1,
      3,   3,   3,   3,   3,   3,   3,   3,
     -2,  -2,  -2,  -2,  -2,  -2,  -2,  -2,
});

// clang-format on

inline constexpr auto PIECE_SQUARE = [] {
    std::array<SquareTable<int16_t>, 14> t{};
    auto both = [&t](int white, int black, const SquareTable<int8_t>& table) {
        for (int s = 1; s <= 64; ++s) {
            t[white][s] = table[s];
            t[black][s] = static_cast<int16_t>(-table[s]);
        }
    };
    both(WKNIGHT, BKNIGHT, knightTable);
    both(WBISHOP, BBISHOP, bishopTable);
    both(WROOK, BROOK, rookTable);
    both(WQUEEN, BQUEEN, queenTable);
    return t;
}();

}  // namespace eval
