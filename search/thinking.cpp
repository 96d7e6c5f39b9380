// Thinking output: one line per completed iteration, in the form the
// interfaces read as ply, score, centiseconds, nodes and principal line,
// and the summary the server whisper repeats.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/move.h"
#include "front/output.h"
#include "search/searchstate.h"

namespace {

// Reports search progress as text. showThinking formats each iteration twice, once as an output
// line and once into the caller's summary buffer, both taking their moves from printableLine.
// whisper later sends that summary with the depth showThinking stored, so it relies on an earlier
// showThinking call that was not stopped.
constexpr std::size_t SUMMARY_SIZE = 512;  // the caller's buffer in think

// Appends formatted text to the summary without running past its end.
template <typename... Args>
void appendSummary(char* summary, std::size_t& used, const char* format, Args... args) {
    if (used >= SUMMARY_SIZE - 1) return;
    const int n = std::snprintf(summary + used, SUMMARY_SIZE - used, format, args...);
    // snprintf returns the length the whole text would have had, so a cut append must be clamped:
    // with 500 used and 40 more wanted, used becomes 511 and later appends return at once.
    if (n > 0) used = std::min(SUMMARY_SIZE - 1, used + static_cast<std::size_t>(n));
}

}  // namespace

std::vector<std::string> SearchState::printableLine() {
    // The root line; empty entries are skipped.
    std::vector<std::string> line;
    for (int i = 0; i < depth; ++i) {
        const Move& m = pv[i][0];
        if (m.from == 0 || m.to == 0) continue;
        line.push_back(m.toText());
    }
    return line;
}

void SearchState::showThinking(char* summary, int32_t value) {
    nowTime = ClockReading::now();
    const int32_t e = startTime.elapsedTo(nowTime);
    lastElapsed = e;
    const bool stopped = stop.load(std::memory_order_relaxed) != 0;

    std::string line;
    std::size_t used = 0;
    // A stopped search leaves summary and lastDepth untouched, so both still describe the last
    // iteration reported.
    if (!stopped) {
        char head[64];
        std::snprintf(head, sizeof head, "%d %d %d %u ", static_cast<int>(depth), static_cast<int>(value),
                      static_cast<int>(e / 10), nodes);
        line = head;
        const float secs = static_cast<float>(e * 0.001);
        summary[0] = '\0';
        appendSummary(summary, used, "(%.1f)s ", static_cast<double>(secs));
        appendSummary(summary, used, "Nodes: %u ", nodes);
        // Under a millisecond secs is 0, and the rate is left out rather than divided by zero.
        if (secs > 0) appendSummary(summary, used, "KNPS: %.0f ", nodes * 0.001 / secs);
        appendSummary(summary, used, "%s", "PV: ");
        lastDepth = depth;

        for (const std::string& text : printableLine()) {
            line += text;
            line += ' ';
            appendSummary(summary, used, "%s ", text.c_str());
        }
        line += '\n';
        if (!searching.silent) sendText(line);
    }
}

void SearchState::whisper(const char* summary, int32_t value, int32_t lastValue) {
    char text[700];
    if (value > 20000 || value < -20000) {
        // Mate values count plies down from 30000: 29999 gives 0 / 2 + 1 = 1 move, 29995 gives 5 /
        // 2 + 1 = 3.
        std::snprintf(text, sizeof text, "tellics whisper mate in %d\n", (30000 - std::abs(value)) / 2 + 1);
    } else {
        nowTime = ClockReading::now();
        const int32_t e = startTime.elapsedTo(nowTime);
        lastElapsed = e;
        std::snprintf(text, sizeof text, "tellics whisper Depth: %d Value: %.2fs Time: %.1f%s\n",
                      static_cast<int>(lastDepth), lastValue * 0.01, e * 0.001, summary);
    }
    if (!searching.silent) sendText(text);
}
