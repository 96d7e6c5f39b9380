// Squares, pieces and bitboards shared by the whole engine.
//
// Squares are numbered 1..64: 1 = a1, 8 = h1, 9 = a2, 57 = a8, 64 = h8, and
// 0 means "no square". Square s is bit s-1 of a bitboard.
#pragma once

#include <array>
#include <cstdint>

using Square = int8_t;
using Bitboard = uint64_t;
using Piece = int8_t;

enum : Piece {
    EMPTY = 0,
    WKING = 1,
    WQUEEN = 2,
    WROOK = 3,
    WKNIGHT = 4,
    WBISHOP = 5,
    WPAWN = 6,
    NO_MAN = 7,
    BKING = 8,
    BQUEEN = 9,
    BROOK = 10,
    BKNIGHT = 11,
    BBISHOP = 12,
    BPAWN = 13,
};

// Material value of each man, positive for White's.
inline constexpr int32_t PIECE_VALUES[14] = {0, 0, 900, 500, 300, 310, 100, 0, 0, -900, -500, -300, -310, -100};

constexpr uint8_t WHITE = 1;
constexpr uint8_t BLACK = 0;

// The squares castling concerns: the kings' homes, the corners, and the
// squares between them.
enum : Square {
    A1 = 1,
    B1,
    C1,
    D1,
    E1,
    F1,
    G1,
    H1,
    A8 = 57,
    B8,
    C8,
    D8,
    E8,
    F8,
    G8,
    H8,
};

namespace detail {
constexpr std::array<Bitboard, 65> makeSquareMask() {
    std::array<Bitboard, 65> t{};
    for (int s = 1; s <= 64; ++s) t[s] = Bitboard{1} << (s - 1);
    return t;
}
constexpr std::array<int8_t, 65> makeFileOf() {
    std::array<int8_t, 65> t{};
    for (int s = 1; s <= 64; ++s) t[s] = static_cast<int8_t>((s - 1) % 8 + 1);
    return t;
}
constexpr std::array<int8_t, 65> makeRankOf() {
    std::array<int8_t, 65> t{};
    for (int s = 1; s <= 64; ++s) t[s] = static_cast<int8_t>((s - 1) / 8 + 1);
    return t;
}
constexpr std::array<std::array<char, 3>, 65> makeSquareName() {
    std::array<std::array<char, 3>, 65> t{};
    for (int s = 1; s <= 64; ++s) {
        t[s][0] = static_cast<char>('a' + (s - 1) % 8);
        t[s][1] = static_cast<char>('1' + (s - 1) / 8);
        t[s][2] = '\0';
    }
    return t;
}
}  // namespace detail

inline constexpr std::array<Bitboard, 65> squareMask = detail::makeSquareMask();
inline constexpr std::array<int8_t, 65> fileOf = detail::makeFileOf();
inline constexpr std::array<int8_t, 65> rankOf = detail::makeRankOf();
// Two-character names "a1".."h8"; entry 0 is the empty text.
inline constexpr std::array<std::array<char, 3>, 65> squareName = detail::makeSquareName();

constexpr bool isWhitePiece(int p) { return p >= 1 && p <= 6; }
constexpr bool isBlackPiece(int p) { return p >= 8 && p <= 13; }
constexpr bool isPawn(int p) { return p == WPAWN || p == BPAWN; }

// Square from file and rank, both 1..8.
constexpr int makeSquare(int file, int rank) { return file + 8 * (rank - 1); }
