// UCI "go" parameters as search limits, and the clock rule they feed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/uci.h"
#include "tests/support/search_fixture.h"

namespace {

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::string w;
    for (char c : text + " ") {
        if (c == ' ') {
            if (!w.empty()) out.push_back(w);
            w.clear();
        } else {
            w.push_back(c);
        }
    }
    return out;
}

TEST(UciGoTest, ParametersBecomeLimits) {
    struct Case {
        const char* go;
        uint8_t side;
        TimeMode mode;
        int32_t depth;      // checked in fixed-depth mode
        int32_t time;       // fixed time: baseTime (ms); clock: clockRemaining (cs)
        int32_t increment;  // clock mode
        int32_t movesToGo;  // clock mode
        uint32_t nodes;
        bool infinite, ponder;
        size_t complaints;
        int32_t mate = 0;
        int32_t depthLimit = MAX_ITERATION;  // beside a time
        int32_t moveTimeCap = 0;             // beside a clock
    };
    const Case cases[] = {
        {"wtime 60000 btime 30000 winc 1000 binc 500", WHITE, TimeMode::Clock, 0, 6000, 1000, 0, 0, false, false, 0},
        {"wtime 60000 btime 30000 winc 1000 binc 500", BLACK, TimeMode::Clock, 0, 3000, 500, 0, 0, false, false, 0},
        {"btime 30000 wtime 60000 movestogo 12", BLACK, TimeMode::Clock, 0, 3000, 0, 12, 0, false, false, 0},
        {"movetime 1000", WHITE, TimeMode::FixedTime, 0, 950, 0, 0, 0, false, false, 0},
        {"movetime 100", WHITE, TimeMode::FixedTime, 0, 90, 0, 0, 0, false, false, 0},
        {"depth 7", WHITE, TimeMode::FixedDepth, 7, 0, 0, 0, 0, false, false, 0},
        // Given together, every limit applies.
        {"depth 7 wtime 1000 btime 1000", WHITE, TimeMode::Clock, 0, 100, 0, 0, 0, false, false, 0, 0, 7},
        {"depth 30 movetime 200", WHITE, TimeMode::FixedTime, 0, 180, 0, 0, 0, false, false, 0, 0, 30},
        {"wtime 60000 btime 60000 movetime 200", WHITE, TimeMode::Clock, 0, 6000, 0, 0, 0, false, false, 0, 0, 31, 180},
        // The mover's clock missing while the other's is given counts as 0.
        {"btime 30000 binc 500", WHITE, TimeMode::Clock, 0, 0, 0, 0, 0, false, false, 1},
        {"wtime 30000 depth 5", BLACK, TimeMode::Clock, 0, 0, 0, 0, 0, false, false, 1, 0, 5},
        {"nodes 5000", WHITE, TimeMode::FixedDepth, 31, 0, 0, 0, 5000, false, false, 0},
        {"infinite", WHITE, TimeMode::FixedDepth, 31, 0, 0, 0, 0, true, false, 0},
        {"ponder wtime 5000 btime 5000", WHITE, TimeMode::Clock, 0, 500, 0, 0, 0, false, true, 0},
        {"", WHITE, TimeMode::FixedDepth, 31, 0, 0, 0, 0, false, false, 0},
        {"wtime -20 btime 100", WHITE, TimeMode::Clock, 0, 0, 0, 0, 0, false, false, 1},
        // A bad limit stands for the smallest search; a bad movestogo is dropped.
        {"depth 0 movestogo -1 nodes x", WHITE, TimeMode::FixedDepth, 1, 0, 0, 0, 1, false, false, 3},
        {"depth", WHITE, TimeMode::FixedDepth, 1, 0, 0, 0, 0, false, false, 1},
        {"movetime 0", WHITE, TimeMode::FixedTime, 0, 1, 0, 0, 0, false, false, 1},
        {"movetime -5 depth", WHITE, TimeMode::FixedTime, 0, 1, 0, 0, 0, false, false, 2, 0, 1},
        {"wtime btime 500", WHITE, TimeMode::Clock, 0, 0, 0, 0, 0, false, false, 1},
        {"nodes 0 movetime", WHITE, TimeMode::FixedTime, 0, 1, 0, 0, 1, false, false, 2},
        {"depth 64", WHITE, TimeMode::FixedDepth, 31, 0, 0, 0, 0, false, false, 1},
        {"depth 99999999999999 wtime", WHITE, TimeMode::Clock, 0, 0, 0, 0, 0, false, false, 2, 0, 31},
        // A mate in n is looked for 2n plies deep at most, within the other limits.
        {"mate 3 movetime 500", WHITE, TimeMode::FixedTime, 0, 450, 0, 0, 0, false, false, 0, 3},
        {"mate 2", WHITE, TimeMode::FixedDepth, 4, 0, 0, 0, 0, false, false, 0, 2},
        {"mate 0", WHITE, TimeMode::FixedDepth, 2, 0, 0, 0, 0, false, false, 1, 1},
        {"mate", WHITE, TimeMode::FixedDepth, 2, 0, 0, 0, 0, false, false, 1, 1},
        {"mate 40", WHITE, TimeMode::FixedDepth, 31, 0, 0, 0, 0, false, false, 1, 16},
        {"mate 5 depth 3", WHITE, TimeMode::FixedDepth, 3, 0, 0, 0, 0, false, false, 0, 5},
        // The moves are the position's business (chooseRootMoves).
        {"searchmoves e2e4 d2d4 movetime 500", WHITE, TimeMode::FixedTime, 0, 450, 0, 0, 0, false, false, 0},
        {"frobnicate depth 3 7", WHITE, TimeMode::FixedDepth, 3, 0, 0, 0, 0, false, false, 0},
    };
    for (const Case& c : cases) {
        const UciGo go = parseGo(words(c.go), c.side);
        const SearchLimits& l = go.limits;
        SCOPED_TRACE(c.go);
        EXPECT_EQ(l.ponderBecomesTimed, 1);
        EXPECT_EQ(l.engineSide, c.side);
        EXPECT_EQ(l.timeMode, c.mode);
        if (c.mode == TimeMode::FixedDepth) {
            EXPECT_EQ(l.fixedDepth, c.depth);
        }
        if (c.mode == TimeMode::FixedTime) {
            EXPECT_EQ(l.baseTime, c.time);
        }
        if (c.mode == TimeMode::Clock) {
            EXPECT_EQ(l.clockRemaining, c.time);
            EXPECT_EQ(l.increment, c.increment);
            EXPECT_EQ(l.movesToGo, c.movesToGo);
        }
        EXPECT_EQ(l.nodeLimit, c.nodes);
        EXPECT_EQ(l.infinite != 0, c.infinite);
        EXPECT_EQ(go.ponder, c.ponder);
        EXPECT_EQ(go.complaints.size(), c.complaints);
        EXPECT_EQ(l.mateIn, c.mate);
        EXPECT_EQ(l.depthLimit, c.depthLimit);
        EXPECT_EQ(l.moveTimeCap, c.moveTimeCap);
    }
}

// The words after "searchmoves" up to the next parameter are the moves; the
// legal ones become the root's moves, and without one every move stays.
TEST(UciGoTest, SearchmovesKeepsTheLegalMovesNamed) {
    struct Case {
        const char* go;
        std::vector<std::string> rootMoves;
        size_t complaints;
    };
    const Case cases[] = {
        {"searchmoves e2e4 d2d4 depth 3", {"e2e4", "d2d4"}, 0},
        {"depth 3 searchmoves G1F3", {"g1f3"}, 0},
        {"searchmoves e2e5 e2e4 x7 nodes 9", {"e2e4"}, 2},
        {"searchmoves e7e5 infinite", {}, 2},
        {"searchmoves", {}, 1},
        {"depth 3", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.go);
        Position pos;
        pos.setInitialPosition();
        pos.computeHashKeys();
        UciGo go = parseGo(words(c.go), pos.sideToMove);
        chooseRootMoves(go, pos);
        std::vector<std::string> chosen;
        for (const Move& m : go.limits.rootMoves) chosen.push_back(m.toText());
        EXPECT_EQ(chosen, c.rootMoves);
        EXPECT_EQ(go.complaints.size(), c.complaints);
    }
}

class UciClockTest : public SearchFixture {};

// The clock rule with the moves to go and the increment a UCI client gives.
TEST_F(UciClockTest, MovesToGoAndIncrement) {
    struct Case {
        int clock;  // centiseconds
        int gameMoves;
        int movesToGo;
        int increment;  // milliseconds
        int expected;   // milliseconds
    };
    const Case cases[] = {
        {30000, 0, 0, 0, 7500},                                // the xboard rule unchanged
        {30000, 0, 10, 0, 30000},                              // a tenth of the clock at most
        {30000, 0, 40, 0, 7500},   {60000, 30, 50, 0, 12000},  // movestogo instead of the engine's guess
        {6000, 0, 1, 0, 6000},                                 // the last move before the control
        {30000, 0, 0, 1000, 8250},                             // three quarters of the increment
        {1000, 0, 0, 2000, 2000},                              // 500 + 1500
        {100, 0, 0, 2000, 250},                                // never more than a quarter of the clock
        {0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        fresh();
        Position& pos = load("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
        SearchLimits l;
        l.timeMode = TimeMode::Clock;
        l.clockRemaining = c.clock;
        l.movesToGo = c.movesToGo;
        l.increment = c.increment;
        l.engineSide = pos.sideToMove;
        inside().searching() = l;
        inside().movesPlayed() = c.gameMoves;
        EXPECT_EQ(inside().setTimeLimit(), c.expected)
            << "clock " << c.clock << " movestogo " << c.movesToGo << " inc " << c.increment;
    }
}

// "ponderhit": the time for the move counts from it.
TEST_F(UciClockTest, PonderhitStartsTheClockForTheMove) {
    SearchInspector s = inside();
    s.searching().ponderBecomesTimed = true;
    s.searching().mode = SearchMode::Ponder;
    s.ponderStart() = true;
    ss().beginRequest(SearchMode::Ponder);
    s.timeLimit() = 100;
    s.depth() = 2;  // past the first iteration, which the clock never cuts short
    s.startTime() = ClockReading::now();
    s.startTime().seconds -= 5;  // five seconds of pondering
    EXPECT_FALSE(s.stopIfOutOfTime());
    ss().ponderHit();
    EXPECT_FALSE(s.stopIfOutOfTime());
    EXPECT_GE(s.timeLimit(), 5100);
    EXPECT_FALSE(s.ponderStart());
    s.timeLimit() = 100;
    EXPECT_TRUE(s.stopIfOutOfTime());
}

}  // namespace
