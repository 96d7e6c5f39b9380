// The four castlings, described once for the generator and for making and
// taking back the move.
#pragma once

#include <cstdint>

#include "board/castlingrights.h"
#include "board/types.h"

// One castling: the right it needs, the king's home and landing squares, the
// rook's corner and the square it lands on (the one the king crosses), and
// the squares between king and rook, which must be empty.
struct Castling {
    CastlingRights::Right right;
    int kingFrom, kingTo, rookFrom, rookTo;
    Bitboard between;
};

// By colour (BLACK, WHITE), the short castling first.
inline constexpr Castling CASTLINGS[2][2] = {
    {{CastlingRights::BLACK_SHORT, E8, G8, H8, F8, squareMask[F8] | squareMask[G8]},
     {CastlingRights::BLACK_LONG, E8, C8, A8, D8, squareMask[B8] | squareMask[C8] | squareMask[D8]}},
    {{CastlingRights::WHITE_SHORT, E1, G1, H1, F1, squareMask[F1] | squareMask[G1]},
     {CastlingRights::WHITE_LONG, E1, C1, A1, D1, squareMask[B1] | squareMask[C1] | squareMask[D1]}},
};
