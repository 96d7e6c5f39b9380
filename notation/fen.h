// Sets up a position from FEN text (the bench positions, tests, UCI's
// "position fen"), read by the same reader as FEN and EPD files.
#pragma once

#include <string>

class Position;

// Placement, side, castling, en passant and half-move clock of the FEN text
// become pos. The two move counters may be left out. False, with pos
// unchanged and the reason in why when it is given, when the text is no
// well-formed FEN record.
bool setUpFen(Position& pos, const std::string& fen, std::string* why = nullptr);

// The FEN text of pos, with fullMove as the number of the move to be played.
std::string fenText(const Position& pos, int fullMove);
