// Writing the annotated game in PGN: the original tags with the annotator's,
// a comment per side with its figures, and every move with its evaluation
// ({[%eval 0.35]}, {[%eval #-3]}), its mark ($6, $2, $4), the better line as
// a variation, and whatever the original wrote after it.
#pragma once

#include <string>

#include "analysis/annotator.h"
#include "analysis/sourcegame.h"

// The game with its analysis, ending in a blank line.
std::string annotatedPgn(const SourceGame& game, const GameAnalysis& analysis, const std::string& annotator);
// A game that could not be analysed, copied through as it was with a
// comment that says why (a broken tag line is left out and quoted in it).
std::string copiedThroughPgn(const SourceGame& game, const std::string& why);
// A side's figures in words: "accuracy 87%, average loss 23 cp, 2 inaccuracies, 1 mistake, 0 blunders".
std::string summaryText(const SideSummary& side);
