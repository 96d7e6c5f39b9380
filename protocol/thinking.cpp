// Thinking output: one line per completed iteration, in the form the
// interfaces read as ply, score, centiseconds, nodes and principal line,
// and the summary the server whisper repeats. The text goes to the writer
// the front end gives the search state.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "board/move.h"
#include "board/position.h"
#include "search/searchstate.h"

namespace {

constexpr std::size_t SUMMARY_SIZE = 512;  // the caller's buffer in think

// Appends formatted text to the summary without running past its end.
template <typename... Args>
void appendSummary(char* summary, std::size_t& used, const char* format, Args... args) {
    if (used >= SUMMARY_SIZE - 1) return;
    const int n = std::snprintf(summary + used, SUMMARY_SIZE - used, format, args...);
    if (n > 0) used = std::min(SUMMARY_SIZE - 1, used + static_cast<std::size_t>(n));
}

bool sideToMoveIsMated(Position& pos) { return pos.inCheck() && pos.legalMoves().isEmpty(); }

}  // namespace

std::vector<std::string> SearchState::printableLine() {
    // The table keeps entries of earlier searches and of other branches, so
    // the root line is played out on the searched position: it ends at an
    // empty entry, at a move that is not legal where it stands, and after a
    // move that mates. Every move made is taken back.
    std::vector<std::string> line;
    std::vector<Move> made;
    made.reserve(MAX_PLY);
    for (int i = 0; i < depth && i < MAX_PLY; ++i) {
        const Move& entry = pv[i][0];
        if (entry.isEmpty()) break;
        const std::optional<Move> m = position->legalMoveLike(entry);
        if (!m) break;
        line.push_back(m->toText());
        made.push_back(*m);
        position->makeMove(&made.back());
        if (sideToMoveIsMated(*position)) break;
    }
    for (auto it = made.rbegin(); it != made.rend(); ++it) position->unmakeMove(&*it);
    return line;
}

void SearchState::showThinking(char* summary, int32_t value) {
    nowTime = ClockReading::now();
    const int32_t e = startTime.elapsedTo(nowTime);
    lastElapsed = e;
    if (stop.load(std::memory_order_relaxed)) return;

    // While pondering the opponent is to move in the searched position;
    // interfaces read the score as the engine's own.
    const int32_t shown = pondering.load(std::memory_order_relaxed) ? -value : value;
    char head[64];
    std::snprintf(head, sizeof head, "%d %d %d %u ", static_cast<int>(depth), static_cast<int>(shown),
                  static_cast<int>(e / 10), nodes);
    std::string line = head;
    const float secs = static_cast<float>(e * 0.001);
    std::size_t used = 0;
    summary[0] = '\0';
    appendSummary(summary, used, "(%.1f)s ", static_cast<double>(secs));
    appendSummary(summary, used, "Nodes: %u ", nodes);
    if (secs > 0) appendSummary(summary, used, "KNPS: %.0f ", nodes * 0.001 / secs);
    appendSummary(summary, used, "%s", "PV: ");
    lastDepth = depth;

    for (const std::string& text : printableLine()) {
        line += text;
        line += ' ';
        appendSummary(summary, used, "%s ", text.c_str());
    }
    line += '\n';
    if (!searching.silent) write(line);
}

void SearchState::whisper(const char* summary, int32_t value, int32_t lastValue) {
    char text[700];
    if (value > MATE_BOUND || value < -MATE_BOUND) {
        std::snprintf(text, sizeof text, "tellics whisper mate in %d\n", (MATE_SCORE - std::abs(value)) / 2 + 1);
    } else {
        nowTime = ClockReading::now();
        const int32_t e = startTime.elapsedTo(nowTime);
        lastElapsed = e;
        std::snprintf(text, sizeof text, "tellics whisper Depth: %d Value: %.2fs Time: %.1f%s\n",
                      static_cast<int>(lastDepth), lastValue * 0.01, e * 0.001, summary);
    }
    if (!searching.silent) write(text);
}

void SearchState::write(std::string_view text) const {
    if (output) output(text);
}
