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

// A test's view inside a search state.
class SearchInspector {
public:
    explicit SearchInspector(SearchState& state) : s(state) {}

    Position& position() { return *s.position; }
    uint64_t& nodes() { return s.nodes; }
    int8_t& depth() { return s.depth; }
    Move& pv(int column, int ply) { return s.pv[column][ply]; }
    int32_t& history(int from, int to) { return s.ordering.history[from][to]; }
    const Killers& killers(int ply) const { return s.stack[ply].killers; }
    bool& nullMoveActive() { return s.nullMoveActive; }
    bool& timedOut() { return s.timedOut; }
    bool& ponderStart() { return s.ponderStart; }
    bool stopped() const { return s.stopped(); }
    void clearStop() { s.stopFlag.store(false); }
    SearchLimits& searching() { return s.searching; }
    int32_t& movesPlayed() { return s.movesPlayed; }
    int32_t& timeLimit() { return s.timeLimit; }
    ClockReading& startTime() { return s.startTime; }
    int32_t mateBoundHigh() const { return s.mateBoundHigh; }
    void addRepetitionKey(uint32_t key) { s.repKeys[s.repCount++] = key; }
    int32_t repetitionKeys() const { return s.repCount; }

    // The time limit the running limits give (setTimeLimit).
    int32_t setTimeLimit() {
        s.setTimeLimit();
        return s.timeLimit;
    }
    ClockReading moveClockStart() const { return s.moveClockStart(); }
    bool stopIfOutOfTime() { return s.stopIfOutOfTime(); }
    std::vector<Move> legalLine() { return s.legalLine(); }

    // One alpha-beta call on the search's position at the given ply, with
    // the side to move as the search side; the iteration's depth must be set.
    int alphaBeta(int ply, int alpha, int beta, bool afterNullMove = false) {
        return s.alphaBeta(&s.stack[ply], static_cast<int16_t>(alpha), static_cast<int16_t>(beta),
                           s.position->sideToMove, afterNullMove);
    }
    int quiesce(int ply, int alpha, int beta) {
        return s.quiesce(&s.stack[ply], static_cast<int16_t>(alpha), static_cast<int16_t>(beta),
                         s.position->sideToMove);
    }

private:
    SearchState& s;
};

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
