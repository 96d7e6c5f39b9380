// Constant square tables of the evaluation and the pawn structure, drawn as
// board diagrams (see board/piecesquare.h for the form). The knight, bishop,
// rook and queen tables live with the board, which keeps their sum.
#pragma once

#include <array>
#include <cstdint>

#include "board/piecesquare.h"

namespace eval {

// clang-format off
// Diagrams: rank 8 on the top row, files a to h from left to right.

// White king, middle game.
inline constexpr SquareTable<int8_t> kingTableWhite = fromDiagram<int8_t>({
     -8,  -8,  -8,  -8,  -8,  -8,  -8,  -8,
     -8,  -8,  -8,  -8,  -8,  -8,  -8,  -8,
     -8,  -8,  -8,  -8,  -8,  -8,  -8,  -8,
     -8,  -8,  -8, -20, -20,  -8,  -8,  -8,
     -8,  -8,  -8, -10, -10,  -8,  -8,  -8,
     -4,  -4,  -7,  -8,  -8,  -7,  -4,  -4,
     -2,  -2,  -2,  -5,  -5,  -2,  -2,  -2,
     16,  14,  10, -10, -10,   5,  20,  16,
});

// Black king, middle game: the white table turned half a circle, so b8 and
// g8 do not mirror b1 and g1.
inline constexpr SquareTable<int8_t> kingTableBlack = fromDiagram<int8_t>({
     16,  20,   5, -10, -10,  10,  14,  16,
     -2,  -2,  -2,  -5,  -5,  -2,  -2,  -2,
     -4,  -4,  -7,  -8,  -8,  -7,  -4,  -4,
     -8,  -8,  -8, -10, -10,  -8,  -8,  -8,
     -8,  -8,  -8, -20, -20,  -8,  -8,  -8,
     -8,  -8,  -8,  -8,  -8,  -8,  -8,  -8,
     -8,  -8,  -8,  -8,  -8,  -8,  -8,  -8,
     -8,  -8,  -8,  -8,  -8,  -8,  -8,  -8,
});

// Either king, end game.
inline constexpr SquareTable<int8_t> kingTableEnd = fromDiagram<int8_t>({
     -2,  -2,  -2,  -2,  -2,  -2,  -2,  -2,
     -2,  -1,  -1,  -1,  -1,  -1,  -1,  -2,
     -2,  -1,   5,   5,   5,   5,  -1,  -2,
     -2,  -1,   5,  10,  10,   5,  -1,  -2,
     -2,  -1,   5,  10,  10,   5,  -1,  -2,
     -2,  -1,   5,   5,   5,   5,  -1,  -2,
     -2,  -1,  -1,  -1,  -1,  -1,  -1,  -2,
     -2,  -2,  -2,  -2,  -2,  -2,  -2,  -2,
});

// A lone king against rook or queen: bonus for the attacker as the king
// nears the edge and the corners.
inline constexpr SquareTable<int8_t> mopUpTable = fromDiagram<int8_t>({
     18,  15,  11,  10,  10,  11,  15,  18,
     15,  11,   7,   5,   5,   7,  11,  15,
     11,   7,   3,   2,   2,   3,   7,  11,
     10,   5,   2,   0,   0,   2,   5,  10,
     10,   5,   2,   0,   0,   2,   5,  10,
     11,   7,   3,   2,   2,   3,   7,  11,
     15,  11,   7,   5,   5,   7,  11,  15,
     18,  15,  11,  10,  10,  11,  15,  18,
});

// White pawns, middle game.
inline constexpr SquareTable<int8_t> pawnTableWhite = fromDiagram<int8_t>({
      0,   0,   0,   0,   0,   0,   0,   0,
     50,  50,  50,  50,  50,  50,  50,  50,
     30,  30,  30,  30,  30,  30,  30,  30,
      1,   1,   5,   8,   8,   5,   1,   1,
      0,   0,   8,  20,  20,   8,   0,   0,
      0,   0,   3,  10,  10,   3,   0,   0,
      2,   2,   2, -10, -10,   2,   2,   2,
      0,   0,   0,   0,   0,   0,   0,   0,
});

// Black pawns, middle game: the white table mirrored, except that the
// unmoved d and e pawns cost a little more.
inline constexpr SquareTable<int8_t> pawnTableBlack = fromDiagram<int8_t>({
      0,   0,   0,   0,   0,   0,   0,   0,
      2,   2,   2, -12, -12,   2,   2,   2,
      0,   0,   3,  10,  10,   3,   0,   0,
      0,   0,   8,  20,  20,   8,   0,   0,
      1,   1,   5,   8,   8,   5,   1,   1,
     30,  30,  30,  30,  30,  30,  30,  30,
     50,  50,  50,  50,  50,  50,  50,  50,
      0,   0,   0,   0,   0,   0,   0,   0,
});

// White pawns, end game: only the rank counts.
inline constexpr SquareTable<int32_t> pawnTableEndWhite = fromDiagram<int32_t>({
      0,   0,   0,   0,   0,   0,   0,   0,
     60,  60,  60,  60,  60,  60,  60,  60,
     35,  35,  35,  35,  35,  35,  35,  35,
     20,  20,  20,  20,  20,  20,  20,  20,
     10,  10,  10,  10,  10,  10,  10,  10,
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
});

// Black pawns, end game.
inline constexpr SquareTable<int32_t> pawnTableEndBlack = fromDiagram<int32_t>({
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
     10,  10,  10,  10,  10,  10,  10,  10,
     20,  20,  20,  20,  20,  20,  20,  20,
     35,  35,  35,  35,  35,  35,  35,  35,
     60,  60,  60,  60,  60,  60,  60,  60,
      0,   0,   0,   0,   0,   0,   0,   0,
});
// clang-format on

// Cross-checks of the diagrams against the relations between them.
namespace detail {
// Square of the same file on the opposite rank: a1 <-> a8.
constexpr int flipRank(int s) { return ((s - 1) ^ 56) + 1; }

template <typename T>
constexpr bool sameForBothColours(const SquareTable<T>& t) {
    for (int s = 1; s <= 64; ++s)
        if (t[s] != t[flipRank(s)]) return false;
    return true;
}

constexpr bool blackKingIsWhiteTurned() {
    for (int s = 1; s <= 64; ++s)
        if (kingTableBlack[s] != kingTableWhite[65 - s]) return false;
    return true;
}

// d7 and e7 are the only squares where the two pawn tables differ.
template <typename T>
constexpr bool blackPawnsMirrorWhite(const SquareTable<T>& white, const SquareTable<T>& black, int exceptA,
                                     int exceptB) {
    for (int s = 1; s <= 64; ++s)
        if (s != exceptA && s != exceptB && black[s] != white[flipRank(s)]) return false;
    return true;
}
}  // namespace detail

static_assert(detail::blackKingIsWhiteTurned());
static_assert(detail::sameForBothColours(kingTableEnd));
static_assert(detail::sameForBothColours(mopUpTable));
static_assert(detail::sameForBothColours(knightTable));
static_assert(detail::sameForBothColours(bishopTable));
static_assert(detail::sameForBothColours(rookTable));
static_assert(detail::sameForBothColours(queenTable));
static_assert(detail::blackPawnsMirrorWhite(pawnTableWhite, pawnTableBlack, 52, 53));
static_assert(pawnTableBlack[52] == -12 && pawnTableBlack[53] == -12);
static_assert(detail::blackPawnsMirrorWhite(pawnTableEndWhite, pawnTableEndBlack, 0, 0));
static_assert(kingTableWhite[7] == 20 && kingTableBlack[58] == 20 && kingTableWhite[2] == 14);

}  // namespace eval
