// Shared set-up for the search tests: every case gets its own tables and
// its own search state, and positions are set up from FEN text in the
// search's own position. SearchInspector reaches the search's private
// memory for the tests that check it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/move.h"
#include "board/position.h"
#include "search/hashtables.h"
#include "search/searchstate.h"
#include "tests/support/fen_util.h"
#include "tests/support/search_inspector.h"

class SearchFixture : public ::testing::Test {
protected:
    // A fixed-depth search without a depth limit of its own; the tests
    // change what they need and pass the value to think.
    static SearchLimits fixedDepthLimits() {
        SearchLimits l;
        l.timeMode = TimeMode::FixedDepth;
        l.clockRemaining = 30000;
        l.baseTime = 30000;
        return l;
    }

    void SetUp() override { fresh(); }

    // A new search on new tables, as a program that has just started: each
    // case of a table of cases starts with one.
    void fresh() {
        state.reset();
        tables = std::make_unique<HashTables>(65535);
        state = std::make_unique<SearchState>(*tables);
        limits = fixedDepthLimits();
        inside().searching() = limits;
        inside().timeLimit() = NO_TIME_LIMIT;
        inside().startTime() = ClockReading::now();
    }

    SearchState& ss() { return *state; }
    SearchInspector inside() { return SearchInspector(*state); }
    HashTables& table() { return *tables; }

    std::unique_ptr<HashTables> tables;
    std::unique_ptr<SearchState> state;
    SearchLimits limits;

    // Puts the FEN position into the search's own position.
    Position& load(const std::string& fen) {
        setFromFen(inside().position(), fen);
        return inside().position();
    }

    // One alpha-beta call on the loaded position at the given depth and ply,
    // with the side to move as the search side.
    int search(int depth, int ply, int alpha = -30000, int beta = 30000, bool afterNull = false) {
        SearchInspector in = inside();
        in.depth() = static_cast<int8_t>(depth);
        in.nodes() = 0;
        return in.alphaBeta(ply, alpha, beta, afterNull);
    }
};
