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
#include <vector>

#include "board/sanity.h"
#include "engine/engine.h"
#include "game/boardtext.h"
#include "notation/epdreader.h"
#include "notation/words.h"
#include "tools/tools.h"

namespace {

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

void runEpdTest(Engine& engine, const std::string& fileName) {
    Game& game = engine.game();
    GameEvents& out = engine.events();
    if (game.limits().timeMode == TimeMode::Clock) {
        out.line("Testing can only be done with fixed depth or fixed time (commands sd and st)");
        return;
    }
    std::string name = fileName;
    EpdReader reader;
    if (!reader.open(name)) {
        out.line("Could not open file" + name + " for reading");
        return;
    }
    if (!reader.isEpd()) {
        out.line(name + " is not an EPD file");
        return;
    }

    // The engine plays the side to move of every record, whatever the modes were.
    game.setForceMode(false);
    game.setAnalysing(false);
    TestTotals totals;
    // "quit" or the end of the input ends the run: the search under way is
    // stopped and the records done so far are reported.
    while (!reader.atEnd() && !engine.inputEnding()) {
        if (!reader.readPosition()) {
            // A line that is no record is named, so a suite with a stray line
            // shows why it runs fewer positions than it has lines.
            if (!reader.problem().empty())
                out.line("Line " + std::to_string(reader.line()) + " skipped: not an EPD record (" + reader.problem() +
                         ")");
            continue;
        }
        Position& pos = game.position;
        placeRecord(reader, pos);
        game.record.restartGameRecord();
        const std::optional<std::string> id = reader.id();
        const std::optional<std::string> best = reader.bestMoves();
        std::string why;
        if (!isPlayablePosition(pos, &why)) {
            out.line("Position skipped" + (id ? ": " + *id : std::string()) + " (" + why + ")");
            continue;
        }

        game.setEngineSide(pos.sideToMove);
        engine.resetMateBounds();
        out.line("Position loaded" + (id ? ": " + *id : std::string()) + " " + (best ? "Best move: " + *best : ""));
        out.text(boardText(pos, &engine.tables().pawns));

        // A record with no legal move is searched by nobody: its figures
        // count as zero.
        const SearchResult result = engine.searchSuitePosition();
        if (engine.inputEnding()) {
            // The record was not searched to the end: it is not counted.
            if (!game.record.gameMoves->isEmpty()) engine.takeBack();
            break;
        }

        // The engine's move, if it played one, is compared by the placement it reaches.
        const bool engineMoved = !game.record.gameMoves->isEmpty();
        const uint32_t reached = pos.hashKey;
        if (engineMoved) engine.takeBack();
        if (best) {
            for (const std::string& word : splitWords(*best)) {
                const int16_t before = game.record.gameMoves->size();
                game.enterUserMove(word);
                if (game.record.gameMoves->size() == before) continue;  // not a legal move here
                const bool same = pos.hashKey == reached;
                engine.takeBack();
                if (engineMoved && same) {
                    ++totals.solutions;
                    break;
                }
            }
        }
        totals.nodes += result.nodes;
        totals.milliseconds += static_cast<uint64_t>(std::max(result.elapsed, 0));
        totals.depth += static_cast<uint64_t>(std::max(result.lastDepth, 0));
        ++totals.positions;
    }

    out.line("Test " + name + " completed (Tolvane v" + VERSION + ")");
    out.line("Number of test positions: " + std::to_string(totals.positions));
    out.line("Number of solutions found: " + std::to_string(totals.solutions));
    out.line("Total number of nodes considered: " + std::to_string(totals.nodes));
    out.line("Average searchdepth: " + averageDepth(totals));
    out.line("Average NPS: " + std::to_string(averageSpeed(totals)));
}
