// The Polyglot opening-book format, shared by many chess programs: a book is
// a flat list of 16-byte big-endian entries (64-bit position key, 16-bit move,
// 16-bit weight, 32-bit learn value), sorted by key. This file holds what both
// the book builder and the engine's book reader need: the key of a position,
// the move encoding, and one entry's bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class Move;
class Position;

inline constexpr int BOOK_ENTRY_BYTES = 16;

struct BookEntry {
    uint64_t key = 0;
    uint16_t move = 0;
    uint16_t weight = 0;
    uint32_t learn = 0;
};

// The book key of the position: its men, side to move, castling rights still
// held (king and rook on their home squares), and the en-passant file when a
// pawn of the side to move stands beside the pawn that has just advanced two
// squares.
uint64_t polyglotKey(const Position& pos);

// The book encoding of a move of pos: from and to as row and file, the
// promotion as 1 knight .. 4 queen, castling as the king taking its own rook.
uint16_t encodeBookMove(const Move& m, const Position& pos);

// Squares (1..64) and promotion code of an encoded move; castling is turned
// back into the king's two-square move when the king stands on its square.
struct BookMoveSquares {
    int from = 0;
    int to = 0;
    int promotion = 0;  // engine piece code of the side to move, 0 for none
};
BookMoveSquares decodeBookMove(uint16_t move, const Position& pos);

// Coordinate text of an encoded move as written in the book ("e1h1" for
// castling, "a7a8q"), for messages and the book listing of a foreign move.
std::string bookMoveText(uint16_t move);

// One entry as its 16 bytes, and back.
std::array<unsigned char, BOOK_ENTRY_BYTES> entryBytes(const BookEntry& e);
BookEntry entryFromBytes(const unsigned char* bytes);
