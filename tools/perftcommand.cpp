#include "tools/perftcommand.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/move.h"
#include "board/perft.h"
#include "board/sanity.h"
#include "search/limits.h"

namespace {

// As deep as the search goes; deeper counts would never end anyway.
constexpr int MAX_PERFT_DEPTH = MAX_PLY - 1;
// Subtrees this shallow are counted whole between two looks at giveWay: at
// most a few million leaves, well under a second.
constexpr int WHOLE_DEPTH = 3;

// The leaves to depth (at least 1), or nothing when the count gave way.
std::optional<uint64_t> countLeaves(Position& pos, int depth, const std::function<bool()>& giveWay) {
    if (depth <= WHOLE_DEPTH) {
        if (giveWay()) return std::nullopt;
        return perft(pos, depth);
    }
    const MoveList legal = pos.legalMoves();
    uint64_t total = 0;
    for (int k = 0; k < legal.size(); ++k) {
        Move m = legal.at(k);
        pos.makeMove(&m);
        const std::optional<uint64_t> below = countLeaves(pos, depth - 1, giveWay);
        pos.unmakeMove(&m);
        if (!below) return std::nullopt;
        total += *below;
    }
    return total;
}

// A sound position and a depth the engine can count; otherwise the reason is printed.
bool refused(const Position& pos, int depth, GameEvents& out) {
    std::string why;
    if (!isPlayablePosition(pos, &why)) {
        out.message("Illegal position: " + why);
        return true;
    }
    if (depth < 1 || depth > MAX_PERFT_DEPTH) {
        out.message("Illegal depth: " + std::to_string(depth) + " (perft and divide count 1 to " +
                    std::to_string(MAX_PERFT_DEPTH) + " plies)");
        return true;
    }
    return false;
}

}  // namespace

void runPerftCommand(Position& pos, int depth, const std::function<bool()>& giveWay, GameEvents& out) {
    if (refused(pos, depth, out)) return;
    const auto start = std::chrono::steady_clock::now();
    const std::optional<uint64_t> count = countLeaves(pos, depth, giveWay);
    if (!count) return;
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // Leaves per millisecond are thousands of leaves per second; a count
    // done within the first millisecond is taken as one millisecond.
    const uint64_t perMs = *count / static_cast<uint64_t>(ms > 0 ? ms : 1);
    out.line("Perft " + std::to_string(depth) + ": " + std::to_string(*count) + " nodes in " + std::to_string(ms) +
             " ms (" + std::to_string(perMs) + " kN/s)");
}

namespace {

// The leaves below each legal move and their sum as the text of divide, each
// move's line made by moveLine and the sum's by totalLine; nothing when the
// count gave way.
template <class MoveLine, class TotalLine>
std::optional<std::string> divided(Position& pos, int depth, const std::function<bool()>& giveWay, MoveLine moveLine,
                                   TotalLine totalLine) {
    uint64_t total = 0;
    std::string text;
    const MoveList legal = pos.legalMoves();
    for (int k = 0; k < legal.size(); ++k) {
        Move m = legal.at(k);
        pos.makeMove(&m);
        const std::optional<uint64_t> count =
            depth > 1 ? countLeaves(pos, depth - 1, giveWay) : std::optional<uint64_t>(1);
        pos.unmakeMove(&m);
        if (!count) return std::nullopt;
        total += *count;
        text += moveLine(m.toText(), std::to_string(*count));
    }
    return text + totalLine(std::to_string(total));
}

}  // namespace

void runDivideCommand(Position& pos, int depth, const std::function<bool()>& giveWay, GameEvents& out) {
    if (refused(pos, depth, out)) return;
    const auto text = divided(
        pos, depth, giveWay, [](const std::string& m, const std::string& n) { return m + " " + n + "\n"; },
        [](const std::string& n) { return "Total: " + n + "\n"; });
    if (text) out.text(*text);
}

void runUciPerftCommand(Position& pos, int depth, const std::function<bool()>& giveWay, GameEvents& out) {
    if (refused(pos, depth, out)) return;
    const auto text = divided(
        pos, depth, giveWay, [](const std::string& m, const std::string& n) { return m + ": " + n + "\n"; },
        [](const std::string& n) { return "\nNodes searched: " + n + "\n"; });
    if (text) out.text(*text);
}
