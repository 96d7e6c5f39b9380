// Several lines: the best few root moves, each with its own line and value.
#include <algorithm>
#include <vector>

#include "board/move.h"
#include "board/position.h"
#include "search/searchstate.h"

namespace {

struct FoundLine {
    int16_t value = 0;
    Move rootLine[MAX_PLY];  // the pv table's root column
};

}  // namespace

int16_t SearchState::searchFurtherLines(int16_t first, uint8_t rootSide, const IterationReporter& report) {
    const int wanted = std::min<int>(searching.multiPv, position->legalMoves().size());
    std::vector<FoundLine> lines;
    auto keepLine = [&](int16_t value) {
        FoundLine& line = lines.emplace_back();
        line.value = value;
        for (int i = 0; i < MAX_PLY; ++i) line.rootLine[i] = pv[i][0];
    };
    // A first pass that found no root move (its window missed) is done
    // again with the full window, as every further pass is.
    const uint8_t firstFound = rootMoveFound;
    if (firstFound) keepLine(first);
    excludedCount = 0;
    while (static_cast<int>(lines.size()) < wanted) {
        if (!lines.empty()) excludedRoot[excludedCount++] = lines.back().rootLine[0];
        rootMoveFound = 0;
        const int16_t value = alphaBeta(-MATE_SCORE, MATE_SCORE, rootSide, 0);
        // A stopped pass found no line; those before it stand.
        if (stop.load(std::memory_order_relaxed) || !rootMoveFound) break;
        keepLine(value);
    }
    excludedCount = 0;
    rootMoveFound = firstFound || !lines.empty();
    if (lines.empty()) return first;

    // A later pass may find more than an earlier one: best first.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const FoundLine& x, const FoundLine& y) { return x.value > y.value; });
    lastElapsed = startTime.elapsedTo(ClockReading::now());
    auto setRootLine = [&](const FoundLine& line) {
        for (int i = 0; i < MAX_PLY; ++i) pv[i][0] = line.rootLine[i];
    };
    if (report) {
        for (size_t k = 0; k < lines.size(); ++k) {
            setRootLine(lines[k]);
            IterationReport r;
            r.depth = depth;
            r.value = lines[k].value;
            r.elapsed = lastElapsed;
            r.nodes = nodes + helperNodes();
            r.line = legalLine();
            r.pondering = pondering.load(std::memory_order_relaxed) != 0;
            r.multiPv = static_cast<int>(k + 1);
            report(r);
        }
    }
    setRootLine(lines.front());
    return lines.front().value;
}
