// The piece-square values a position keeps summed as its men move, so that
// the evaluation reads one number instead of visiting every piece: knights,
// bishops, rooks and queens on their squares, counted for White and against
// Black. Kings and pawns count 0 here; their square terms depend on the
// stage of the game and are added by the evaluation itself.
#pragma once

#include <array>
#include <cstdint>

#include "board/types.h"
#include "eval/tables.h"

namespace eval {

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
