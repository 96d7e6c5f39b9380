// Writing moves in standard algebraic notation, as PGN files and chess
// sites write them: "Nf3", "exd6", "Rae1", "N1d2", "Qh4xe1", "e8=Q+",
// "O-O-O", "Qxf7#".
#pragma once

#include <string>
#include <vector>

#include "board/move.h"

class Position;

// The SAN of m, a legal move of pos. pos is left as it was (the move is made
// and taken back to find check and mate).
std::string sanOf(Position& pos, const Move& m);

// The SAN of each move of line, played one after another from pos (which is
// left as it was); stops at the first move that is not legal where it stands.
std::vector<std::string> sanOfLine(const Position& pos, const std::vector<Move>& line);
