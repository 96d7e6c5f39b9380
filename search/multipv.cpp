// Several lines: the best few root moves, each with its own line and value.
#include <algorithm>
#include <vector>

#include "board/move.h"
#include "board/position.h"
#include "search/searchstate.h"

std::vector<RootLine> SearchState::searchFurtherLines(int16_t first, uint8_t rootSide) {
    // The moves the root may choose among: every legal move but those left
    // out (searchmoves).
    const int choices = position->legalMoves().size() - static_cast<int>(rootLeftOut.size());
    const int wanted = std::min<int>(searching.multiPv, choices);
    std::vector<RootLine> lines;
    auto keepLine = [&](int16_t value) {
        RootLine& line = lines.emplace_back();
        line.value = value;
        for (int i = 0; i < MAX_PLY; ++i) line.moves[i] = pv[i][0];
    };
    // A first pass that found no root move (its window missed) is done
    // again with the full window, as every further pass is.
    const bool firstFound = rootMoveFound;
    if (firstFound) keepLine(first);
    // Each further pass leaves out the root moves of the lines before it.
    const std::size_t chosenLeftOut = rootLeftOut.size();
    while (static_cast<int>(lines.size()) < wanted) {
        if (!lines.empty()) rootLeftOut.push_back(lines.back().moves[0]);
        rootMoveFound = false;
        const int16_t value = alphaBeta(&stack[0], -MATE_SCORE, MATE_SCORE, rootSide, false);
        // A stopped pass found no line; those before it stand.
        if (stopped() || !rootMoveFound) break;
        keepLine(value);
    }
    rootLeftOut.resize(chosenLeftOut);
    rootMoveFound = firstFound || !lines.empty();

    // A later pass may find more than an earlier one: best first.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const RootLine& x, const RootLine& y) { return x.value > y.value; });
    return lines;
}
