// Positions the engine can play on.
//
// The board editor and the position loader accept any placement, but move
// generation, the legality test and the evaluation rely on one king a side,
// no pawn on the first or last rank, the side not to move out of check and an
// en-passant square that names a pawn which has just advanced two squares.
// Every search, and every move entered by the user, is refused on a position
// that fails this check.
#pragma once

#include <string>
#include <string_view>

#include "board/position.h"

// True when the engine can generate moves, evaluate and search in pos.
// Otherwise false, with the reason in *why (when why is not null).
bool isPlayablePosition(const Position& pos, std::string* why);

// Clears the en-passant square when it does not name a pawn of the side not
// to move standing on its fourth rank with the two squares behind it empty.
void dropStaleEnPassant(Position& pos);
