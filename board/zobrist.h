// The random keys of the position's hash: one per square and man. They come
// from a fixed generator, so keys (and everything stored under them) are the
// same in every run.
#pragma once

#include <array>
#include <cstdint>

namespace zobrist {

// Rows 1..64 are the squares (the other rows are drawn but unused); columns
// are the man codes.
using Table = std::array<std::array<uint32_t, 14>, 120>;

namespace detail {
constexpr Table makeTable() {
    Table t{};
    uint32_t state = 12;
    auto draw = [&state]() {
        state = state * 214013u + 2531011u;
        return (state >> 16) & 0x7FFFu;
    };
    for (int row = 0; row < 120; ++row)
        for (int col = 0; col < 14; ++col) {
            const uint32_t a = draw();
            const uint32_t b = draw();
            const uint32_t c = draw();
            t[row][col] = (a << 29) | (b << 15) | c;
        }
    return t;
}
}  // namespace detail

inline constexpr Table KEYS = detail::makeTable();

// Key of man p on square s.
constexpr uint32_t key(int s, int p) { return KEYS[s][p]; }

}  // namespace zobrist
