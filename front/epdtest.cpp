// The EPD test runner behind "test": every record of a suite becomes the
// game position, the engine searches it under the fixed depth or fixed time
// in force, and its move is compared with the record's best moves. The
// searches run in the play loop; this thread hands each one over through
// thinkRequest and waits for it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "front/epdreader.h"
#include "front/game.h"
#include "front/output.h"
#include "front/sanity.h"
#include "front/words.h"
#include "search/searchstate.h"

namespace {

using namespace std::chrono_literals;

struct TestTotals {
    uint64_t positions = 0;
    uint64_t solutions = 0;
    uint64_t nodes = 0;
    uint64_t milliseconds = 0;
    uint64_t depth = 0;
};

std::string averageDepth(const TestTotals& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f",
                  t.positions ? static_cast<double>(t.depth) / static_cast<double>(t.positions) : 0.0);
    return text;
}

// Nodes per whole second of the summed time; under one second, nodes per
// millisecond scaled to a second (0 when no time was measured at all).
uint64_t averageSpeed(const TestTotals& t) {
    if (t.milliseconds >= 1000) return t.nodes / (t.milliseconds / 1000);
    return t.milliseconds > 0 ? t.nodes * 1000 / t.milliseconds : 0;
}

}  // namespace

void Game::runEpdTest(const std::string& fileName) {
    SearchState& s = *theSearchState;
    if (s.limits().timeMode == TimeMode::Clock) {
        sendLine("Testing can only be done with fixed depth or fixed time (commands sd and st)");
        return;
    }
    std::string name = fileName;
    EpdReader reader;
    if (!reader.open(name)) {
        sendLine("Could not open file" + name + " for reading");
        return;
    }
    if (!reader.isEpd()) {
        sendLine(name + " is not an EPD file");
        return;
    }

    // The engine plays the side to move of every record, whatever the modes were.
    s.setForceMode(0);
    s.analyze = 0;
    s.epdTestRunning = 1;
    TestTotals totals;
    // "quit" or the end of the input ends the run: the search under way is
    // stopped and the records done so far are reported.
    while (!reader.atEnd() && !inputEnding()) {
        if (!reader.readPosition()) {
            // A line that is no record is named, so a suite with a stray line
            // shows why it runs fewer positions than it has lines.
            if (!reader.problem().empty())
                sendLine("Line " + std::to_string(reader.line()) + " skipped: not an EPD record (" + reader.problem() +
                         ")");
            continue;
        }
        Position& pos = *position;
        setUpFromRecord(reader, pos, s);
        const std::optional<std::string> id = reader.id();
        const std::optional<std::string> best = reader.bestMoves();
        std::string why;
        if (!isPlayablePosition(pos, &why)) {
            sendLine("Position skipped" + (id ? ": " + *id : std::string()) + " (" + why + ")");
            continue;
        }

        s.setEngineSide(pos.sideToMove);
        s.resetMateBounds();
        sendLine("Position loaded" + (id ? ": " + *id : std::string()) + " " + (best ? "Best move: " + *best : ""));
        pos.printBoard();

        // Figures of a search that does not run (no legal move) count as zero.
        s.nodes = 0;
        s.lastElapsed = 0;
        s.lastDepth = 0;
        resumeAfterCommand();
        while (s.thinkRequest.load(std::memory_order_acquire)) std::this_thread::sleep_for(10ms);
        if (inputEnding()) {
            // The record was not searched to the end: it is not counted.
            if (!s.gameMoves->isEmpty()) s.takeBack(pos);
            break;
        }

        // The engine's move, if it played one, is compared by the placement it reaches.
        const bool engineMoved = !s.gameMoves->isEmpty();
        const uint32_t reached = pos.hashKey;
        if (engineMoved) s.takeBack(pos);
        if (best) {
            for (const std::string& word : splitWords(*best)) {
                const int16_t before = s.gameMoves->size();
                enterUserMove(word);
                if (s.gameMoves->size() == before) continue;  // not a legal move here
                const bool same = pos.hashKey == reached;
                s.takeBack(pos);
                if (engineMoved && same) {
                    ++totals.solutions;
                    break;
                }
            }
        }
        totals.nodes += s.nodes;
        totals.milliseconds += static_cast<uint64_t>(std::max(s.lastElapsed, 0));
        totals.depth += static_cast<uint64_t>(std::max(s.lastDepth, 0));
        ++totals.positions;
    }
    s.epdTestRunning = 0;

    sendLine("Test " + name + " completed (Tolvane v" + VERSION + ")");
    sendLine("Number of test positions: " + std::to_string(totals.positions));
    sendLine("Number of solutions found: " + std::to_string(totals.solutions));
    sendLine("Total number of nodes considered: " + std::to_string(totals.nodes));
    sendLine("Average searchdepth: " + averageDepth(totals));
    sendLine("Average NPS: " + std::to_string(averageSpeed(totals)));
}
