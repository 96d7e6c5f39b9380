#include "front/perftcommand.h"

#include <chrono>
#include <cstdint>
#include <string>

#include "board/perft.h"
#include "front/output.h"
#include "front/sanity.h"

namespace {

// A depth of 0 or less counts the position itself.
uint64_t leaves(Position& pos, int depth) { return depth <= 0 ? 1 : perft(pos, depth); }

bool refuseUnplayable(const Position& pos) {
    std::string why;
    if (isPlayablePosition(pos, &why)) return false;
    sendLine("Illegal position: " + why);
    return true;
}

}  // namespace

void runPerftCommand(Position& pos, int depth) {
    if (refuseUnplayable(pos)) return;
    const auto start = std::chrono::steady_clock::now();
    const uint64_t count = leaves(pos, depth);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // Leaves per millisecond are thousands of leaves per second; a count
    // done within the first millisecond is taken as one millisecond.
    const uint64_t perMs = count / static_cast<uint64_t>(ms > 0 ? ms : 1);
    sendLine("Perft " + std::to_string(depth) + ": " + std::to_string(count) + " nodes in " + std::to_string(ms) +
             " ms (" + std::to_string(perMs) + " kN/s)");
}

void runDivideCommand(Position& pos, int depth) {
    if (refuseUnplayable(pos)) return;
    uint64_t total = 0;
    std::string text;
    for (const auto& [move, count] : divide(pos, depth)) {
        total += count;
        text += move + " " + std::to_string(count) + "\n";
    }
    text += "Total: " + std::to_string(total) + "\n";
    sendText(text);
}
