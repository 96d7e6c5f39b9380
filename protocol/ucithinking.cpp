// The thinking line in UCI's form: after each completed iteration one "info"
// line with the same depth, value, node count and principal line as the
// xboard thinking line, the value as "score cp" or, for a mate, "score mate"
// in moves (negative when the engine is mated).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "search/searchstate.h"

namespace {

// Mate values are MATE_SCORE less the plies to the mate.
std::string scoreText(int32_t value) {
    char text[32];
    if (value > MATE_BOUND) {
        std::snprintf(text, sizeof text, "mate %d", (MATE_SCORE - value + 1) / 2);
    } else if (value < -MATE_BOUND) {
        std::snprintf(text, sizeof text, "mate -%d", (MATE_SCORE + value) / 2);
    } else {
        std::snprintf(text, sizeof text, "cp %d", static_cast<int>(value));
    }
    return text;
}

}  // namespace

void SearchState::showUciThinking(int32_t value) {
    nowTime = ClockReading::now();
    const int32_t e = startTime.elapsedTo(nowTime);
    lastElapsed = e;
    if (stop.load(std::memory_order_relaxed)) return;
    lastDepth = depth;

    const uint64_t nps = uint64_t{nodes} * 1000 / static_cast<uint64_t>(e > 0 ? e : 1);
    char head[160];
    std::snprintf(head, sizeof head, "info depth %d score %s nodes %u nps %llu time %d", static_cast<int>(depth),
                  scoreText(value).c_str(), nodes, static_cast<unsigned long long>(nps), static_cast<int>(e));
    std::string line = head;
    const std::vector<std::string> pvLine = printableLine();
    if (!pvLine.empty()) line += " pv";
    for (const std::string& text : pvLine) {
        line += ' ';
        line += text;
    }
    line += '\n';
    if (!searching.silent) write(line);
}
