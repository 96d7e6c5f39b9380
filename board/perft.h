// Perft: the number of leaves of the legal-move tree, the move generator's
// standard correctness and speed check.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Position;

uint64_t perft(Position& pos, int depth);
// The leaves under each legal move, in legal-move order.
std::vector<std::pair<std::string, uint64_t>> divide(Position& pos, int depth);
