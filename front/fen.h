// Sets up a position from a FEN record written into the program (the bench
// positions, tests): placement, side, castling, en passant, half-move clock.
// Files from users go through the EPD reader, which checks what it reads.
#pragma once

#include <string>

class Position;

void setUpFen(Position& pos, const std::string& fen);
