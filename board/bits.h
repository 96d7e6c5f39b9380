// Small bit helpers for the evaluation: its terms are sums, so squares may be
// visited in any order and the fast hardware scan is used.
#pragma once

#include <bit>
#include <cstdint>
#include <string_view>

#include "board/types.h"

namespace eval {

// The set of squares named in a space-separated list such as "f1 g1 h1".
consteval Bitboard squaresNamed(std::string_view names) {
    Bitboard set = 0;
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        const char file = names[i];
        const char rank = names[i + 1];
        if (file >= 'a' && file <= 'h' && rank >= '1' && rank <= '8') {
            set |= Bitboard{1} << (8 * (rank - '1') + (file - 'a'));
            ++i;
        }
    }
    return set;
}

constexpr Bitboard RANK_1 = 0x00000000000000FFULL;
constexpr Bitboard RANK_2 = RANK_1 << 8;
constexpr Bitboard RANK_7 = RANK_1 << 48;
constexpr Bitboard RANK_8 = RANK_1 << 56;

inline int countMen(Bitboard b) { return std::popcount(b); }

// Adds table[s] for every square s of b.
template <typename Table>
inline int sumOver(Bitboard b, const Table& table) {
    int sum = 0;
    while (b) {
        sum += table[std::countr_zero(b) + 1];
        b &= b - 1;
    }
    return sum;
}

}  // namespace eval
