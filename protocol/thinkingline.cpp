/*
 * Turns a search's figures into text for three readers: xboard, a chess server's whisper and UCI.
 * Each function works only on its arguments and returns a string, leaving the sending to its
 * caller. The whisper takes two steps: whisperSummary makes the tail from an iteration's report,
 * and whisperLine later sets it behind the final result.
 */
#include "protocol/thinkingline.h"

#include <cstdio>
#include <cstdlib>

#include "board/scores.h"

namespace {

constexpr std::size_t SUMMARY_SIZE = 512;

// Appends formatted text to the summary without letting it grow past its
// size.
template <typename... Args>
void appendSummary(std::string& summary, const char* format, Args... args) {
    if (summary.size() >= SUMMARY_SIZE - 1) return;
    char text[SUMMARY_SIZE];
    const int n = std::snprintf(text, sizeof text, format, args...);
    // snprintf returns the length the full text would have had, so the count is capped by the room
    // left; the summary stops at 511 characters and a long line of moves is simply cut.
    if (n > 0) summary.append(text, std::min(SUMMARY_SIZE - 1 - summary.size(), static_cast<std::size_t>(n)));
}

// Mate values are MATE_SCORE less the plies to the mate.
std::string uciScore(int32_t value) {
    char text[32];
    if (value > MATE_BOUND) {
        // Plies become moves, rounded up: a mate 3 plies away gives (3 + 1) / 2 = 2. Being mated
        // in 2 plies gives 2 / 2, so "mate -1".
        std::snprintf(text, sizeof text, "mate %d", (MATE_SCORE - value + 1) / 2);
    } else if (value < -MATE_BOUND) {
        std::snprintf(text, sizeof text, "mate -%d", (MATE_SCORE + value) / 2);
    } else {
        std::snprintf(text, sizeof text, "cp %d", static_cast<int>(value));
    }
    return text;
}

}  // namespace

std::string xboardThinkingLine(const IterationReport& r) {
    const int32_t shown = r.pondering ? -r.value : r.value;
    char head[64];
    // Elapsed time is in milliseconds, hence the division by 10 for centiseconds.
    std::snprintf(head, sizeof head, "%d %d %d %llu ", r.depth, static_cast<int>(shown),
                  static_cast<int>(r.elapsed / 10), static_cast<unsigned long long>(r.nodes));
    std::string line = head;
    for (const Move& m : r.line) {
        line += m.toText();
        line += ' ';
    }
    line += '\n';
    return line;
}

std::string whisperSummary(const IterationReport& r) {
    const float secs = static_cast<float>(r.elapsed * 0.001);
    std::string summary;
    appendSummary(summary, "(%.1f)s ", static_cast<double>(secs));
    appendSummary(summary, "Nodes: %llu ", static_cast<unsigned long long>(r.nodes));
    // Left out at zero elapsed time, which would divide by zero.
    if (secs > 0) appendSummary(summary, "KNPS: %.0f ", static_cast<double>(r.nodes) * 0.001 / secs);
    appendSummary(summary, "%s", "PV: ");
    for (const Move& m : r.line) appendSummary(summary, "%s ", m.toText().c_str());
    return summary;
}

std::string whisperLine(const SearchResult& result, const std::string& summary, int32_t elapsed) {
    char text[700];
    const int32_t value = result.score;
    if (value > MATE_BOUND || value < -MATE_BOUND) {
        // The sign is dropped, so the text doesn't tell who mates; 3 plies give 3 / 2 + 1 = 2.
        std::snprintf(text, sizeof text, "tellics whisper mate in %d\n", (MATE_SCORE - std::abs(value)) / 2 + 1);
    } else {
        std::snprintf(text, sizeof text, "tellics whisper Depth: %d Value: %.2fs Time: %.1f%s\n", result.lastDepth,
                      result.lastValue * 0.01, elapsed * 0.001, summary.c_str());
    }
    return text;
}

std::string uciInfoLine(const IterationReport& r) {
    const int32_t e = r.elapsed;
    // Dividing before multiplying keeps large node counts from overflowing, and the remainder
    // restores the precision: 2500 nodes in 400 ms give 6 * 1000 + 100 * 1000 / 400 = 6250. Zero
    // time counts as 1 ms.
    const uint64_t nps = r.nodes / static_cast<uint64_t>(e > 0 ? e : 1) * 1000 +
                         r.nodes % static_cast<uint64_t>(e > 0 ? e : 1) * 1000 / static_cast<uint64_t>(e > 0 ? e : 1);
    char head[200];
    const std::string rank = r.multiPv > 0 ? " multipv " + std::to_string(r.multiPv) : "";
    std::snprintf(head, sizeof head, "info depth %d seldepth %d%s score %s nodes %llu nps %llu hashfull %d time %d",
                  r.depth, r.selDepth, rank.c_str(), uciScore(r.value).c_str(),
                  static_cast<unsigned long long>(r.nodes), static_cast<unsigned long long>(nps), r.hashFull,
                  static_cast<int>(e));
    std::string line = head;
    if (!r.line.empty()) line += " pv";
    for (const Move& m : r.line) {
        line += ' ';
        line += m.toText();
    }
    line += '\n';
    return line;
}

std::string uciNoMoveLine(bool inCheck) { return inCheck ? "info depth 0 score mate 0" : "info depth 0 score cp 0"; }
