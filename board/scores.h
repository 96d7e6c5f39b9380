// Named search scores. Scores are centipawns from the side to move's view.
#pragma once

#include <cstdint>

// A side mated at ply p scores p - MATE_SCORE; no score lies outside
// [-MATE_SCORE, MATE_SCORE], so that window is the full one.
constexpr int16_t MATE_SCORE = 30000;
// Values beyond these are mates; a search that reaches one stops deepening.
constexpr int32_t MATE_BOUND = 20000;
