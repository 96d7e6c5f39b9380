// Reading a move typed by the user or written in a game record (standard
// algebraic notation as PGN files write it, or coordinates): every man that
// fits the disambiguation is tried, a promotion must name its piece, and
// exactly one legal move must fit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "board/move.h"

class Position;

// The legal move of pos that the text names: "Nf3", "exd5", "e8=Q", "e8Q",
// "Rae1", "O-O-O", "o-o", "Ng1-f3", "e4xd5", or coordinates ("g1f3",
// "e7e8q"); check and mate signs, the marks "!" and "?" and an en-passant
// mark ("exd6e.p.", "exd6 e.p.", "exd6 ep") after it are allowed. Null when
// no legal move, or more than one, fits the text.
std::unique_ptr<Move> findRecordedMove(Position& pos, const std::string& text);

// A castling word ("O-O", "0-0-0", "o-o", ...) as the king's move of side
// ("e1g1", ...); any other text as it is.
std::string castlingAsKingMove(const std::string& text, uint8_t side);

// The legal move of pos that a user typed: coordinates ("e2e4", "e7e8q"),
// castling ("O-O", "0-0-0", or the king's move), or the short form ("Nf3",
// "exd5"). Null when the position cannot be played or no legal move fits.
std::unique_ptr<Move> findTypedMove(Position& pos, const std::string& text);
