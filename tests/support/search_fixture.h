// Shared set-up for the search tests: the engine's singletons exist, every
// test starts from empty tables and a quiet search state, and positions are
// set up from FEN text in the search's own position.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/move.h"
#include "board/position.h"
#include "search/hashtables.h"
#include "search/searchstate.h"
#include "tests/support/engine_objects.h"
#include "tests/support/fen_util.h"

class SearchFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ensureEngineObjects();
        SearchState& s = ss();
        s.clearSearchMemory();
        s.repCount = 0;
        s.nullMoveActive = 0;
        s.stop = 0;
        s.interrupt = 0;
        s.SearchSignals::quit = 0;
        s.pondering = 0;
        s.analyze = 0;
        s.timedOut = 0;
        s.resetMateBounds();
        // A fixed-depth search without a depth limit of its own; the tests
        // change what they need and pass the value to think.
        limits = SearchLimits();
        limits.timeMode = TimeMode::FixedDepth;
        limits.clockRemaining = 30000;
        limits.baseTime = 30000;
        s.searching = limits;
        s.nodes = 0;
        s.ply = 0;
        s.depth = 0;
        s.timeLimit = 10000000;
        s.startTime = ClockReading::now();
        s.movesPlayed = 0;
    }

    static SearchState& ss() { return *theSearchState; }

    SearchLimits limits;

    // Puts the FEN position into the search's own position.
    Position& load(const std::string& fen) {
        setFromFen(*ss().position, fen);
        return *ss().position;
    }

    // One alpha-beta call on the loaded position at the given depth and ply,
    // with the side to move as the search side.
    int search(int depth, int ply, int alpha = -30000, int beta = 30000, uint8_t afterNull = 0) {
        SearchState& s = ss();
        s.depth = static_cast<int8_t>(depth);
        s.ply = static_cast<int8_t>(ply);
        s.nodes = 0;
        return s.alphaBeta(static_cast<int16_t>(alpha), static_cast<int16_t>(beta), s.position->sideToMove, afterNull);
    }
};
