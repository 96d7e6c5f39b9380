// The board's lookup tables: leaper attacks, diagonals, files and ranks,
// distances and isolated-file counts. They never change, so they are built
// by the compiler once for the whole program and shared by every position.
#pragma once

#include <array>
#include <cstdint>

#include "board/types.h"

namespace detail {
constexpr int absolute(int x) { return x < 0 ? -x : x; }

// The squares t (1..64) for which pred(file of t, rank of t, file of s, rank of s) holds.
template <class Pred>
constexpr Bitboard squaresWhere(Pred pred, int s) {
    Bitboard b = 0;
    for (int t = 1; t <= 64; ++t)
        if (pred(fileOf[t], rankOf[t], fileOf[s], rankOf[s])) b |= squareMask[t];
    return b;
}

template <class Pred>
constexpr std::array<Bitboard, 65> bySquare(Pred pred) {
    std::array<Bitboard, 65> t{};
    for (int s = 1; s <= 64; ++s) t[s] = squaresWhere(pred, s);
    return t;
}

constexpr bool knightStep(int f, int r, int sf, int sr) {
    const int df = absolute(f - sf), dr = absolute(r - sr);
    return (df == 1 && dr == 2) || (df == 2 && dr == 1);
}
constexpr bool kingStep(int f, int r, int sf, int sr) {
    const int df = absolute(f - sf), dr = absolute(r - sr);
    return df <= 1 && dr <= 1 && (df || dr);
}
constexpr bool sameA1H8(int f, int r, int sf, int sr) { return f - r == sf - sr; }
constexpr bool sameH1A8(int f, int r, int sf, int sr) { return f + r == sf + sr; }

constexpr std::array<Bitboard, 9> makeFileMask() {
    std::array<Bitboard, 9> t{};
    for (int i = 1; i <= 8; ++i) t[i] = Bitboard{0x0101010101010101} << (i - 1);
    return t;
}
constexpr std::array<Bitboard, 9> makeRankMask() {
    std::array<Bitboard, 9> t{};
    for (int i = 1; i <= 8; ++i) t[i] = Bitboard{0xFF} << (8 * (i - 1));
    return t;
}
constexpr std::array<Bitboard, 65> makeClearMask() {
    std::array<Bitboard, 65> t{};
    for (int s = 0; s <= 64; ++s) t[s] = ~squareMask[s];
    return t;
}
constexpr std::array<std::array<uint8_t, 65>, 65> makeDistance() {
    std::array<std::array<uint8_t, 65>, 65> t{};
    for (int a = 1; a <= 64; ++a)
        for (int b = 1; b <= 64; ++b) {
            const int df = absolute(fileOf[a] - fileOf[b]), dr = absolute(rankOf[a] - rankOf[b]);
            t[a][b] = static_cast<uint8_t>(df > dr ? df : dr);
        }
    return t;
}
constexpr std::array<int32_t, 256> makeIsolatedBits() {
    std::array<int32_t, 256> t{};
    for (int v = 0; v < 256; ++v) {
        int n = 0;
        for (int bit = 0; bit < 8; ++bit) {
            if (!(v & (1 << bit))) continue;
            const bool left = bit > 0 && (v & (1 << (bit - 1)));
            const bool right = bit < 7 && (v & (1 << (bit + 1)));
            if (!left && !right) ++n;
        }
        t[v] = n;
    }
    return t;
}
constexpr std::array<int32_t, 14> makePieceValue() {
    std::array<int32_t, 14> t{};
    for (int p = 0; p < 14; ++p) t[p] = PIECE_VALUES[p];
    return t;
}

// All the tables in one object: a function reading several of them finds
// them from one address (in a position-independent program every table
// apart costs an instruction to locate).
struct BoardTables {
    std::array<Bitboard, 65> knightAttacks = bySquare(knightStep);
    std::array<Bitboard, 65> kingAttacks = bySquare(kingStep);
    std::array<Bitboard, 65> diagonalA1H8 = bySquare(sameA1H8);
    std::array<Bitboard, 65> diagonalH1A8 = bySquare(sameH1A8);
    std::array<Bitboard, 9> fileMask = makeFileMask();
    std::array<Bitboard, 9> rankMask = makeRankMask();
    std::array<Bitboard, 65> clearMask = makeClearMask();
    std::array<int32_t, 14> pieceValue = makePieceValue();
    std::array<int32_t, 256> isolatedBits = makeIsolatedBits();
    std::array<std::array<uint8_t, 65>, 65> distance = makeDistance();
};
inline constexpr BoardTables BOARD_TABLES{};
}  // namespace detail

// Indexed by square 1..64; entry 0 (no square) is empty.
inline constexpr const std::array<Bitboard, 65>& knightAttacks = detail::BOARD_TABLES.knightAttacks;
inline constexpr const std::array<Bitboard, 65>& kingAttacks = detail::BOARD_TABLES.kingAttacks;
// The diagonal through a square, the square included.
inline constexpr const std::array<Bitboard, 65>& diagonalA1H8 = detail::BOARD_TABLES.diagonalA1H8;
inline constexpr const std::array<Bitboard, 65>& diagonalH1A8 = detail::BOARD_TABLES.diagonalH1A8;
// Indexed by file (rank) 1..8; entry 0 is empty.
inline constexpr const std::array<Bitboard, 9>& fileMask = detail::BOARD_TABLES.fileMask;
inline constexpr const std::array<Bitboard, 9>& rankMask = detail::BOARD_TABLES.rankMask;
// Every square but s; entry 0 is every square.
inline constexpr const std::array<Bitboard, 65>& clearMask = detail::BOARD_TABLES.clearMask;
// PIECE_VALUES again, beside the tables that making a move and the attack
// test read.
inline constexpr const std::array<int32_t, 14>& pieceValue = detail::BOARD_TABLES.pieceValue;
// King steps between two squares; 0 when either is no square.
inline constexpr const std::array<std::array<uint8_t, 65>, 65>& distance = detail::BOARD_TABLES.distance;
// For a set of files (bit f-1 for file f), how many of them have no
// neighbour in the set.
inline constexpr const std::array<int32_t, 256>& isolatedBits = detail::BOARD_TABLES.isolatedBits;
