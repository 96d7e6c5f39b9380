// The evaluation graph of a game as an SVG picture: White's expected score
// after each move, the midline, the axes, the marked moves as coloured dots
// and the players and result in the title.
#pragma once

#include <string>

#include "analysis/annotator.h"
#include "analysis/sourcegame.h"

// The picture's size and the plot area within it.
struct GraphFrame {
    double width = 600, height = 260;
    double left = 52, right = 16, top = 40, bottom = 40;
    double plotWidth() const { return width - left - right; }
    double plotHeight() const { return height - top - bottom; }
    // Where position j of n + 1 (0 the start, j after the j-th move) and
    // White's expected score e stand.
    double x(int j, int plies) const { return left + plotWidth() * j / (plies > 0 ? plies : 1); }
    double y(double e) const { return top + (1 - e) * plotHeight(); }
};

// The SVG text (a complete <svg> element) for an analysed game.
std::string evaluationGraph(const SourceGame& game, const GameAnalysis& analysis, const GraphFrame& frame = {});

// Text made safe for XML and HTML.
std::string escapeXml(const std::string& text);
