// The rules of the alpha-beta and quiescence searches: mate and stalemate,
// the draw rules, the table near the root, mate scores through the table,
// the null move and the stand-pat bound.
#include <gtest/gtest.h>

#include "eval/evaluate.h"
#include "tests/support/search_fixture.h"

namespace {

// White is a queen up and to move; six white men, Black has its king alone.
const char* const kQueenUp = "4k3/8/8/8/8/8/PPPP4/Q3K3 w - - 0 1";
// White to move mates with Qg7 (guarded by the king on f6).
const char* const kMateInOne = "7k/8/5K2/8/8/8/8/6Q1 w - - 0 1";

class AlphaBetaTest : public SearchFixture {};
class QuiesceTest : public SearchFixture {};

TEST_F(AlphaBetaTest, MatedSideScoresPlyMinus30000AndStalemateIsZero) {
    struct Case {
        const char* fen;
        int ply;
        int expected;
    };
    const Case cases[] = {
        {"k7/8/8/8/8/8/5PPP/3r2K1 w - - 0 1", 0, -30000},  // back-rank mate
        {"k7/8/8/8/8/8/5PPP/3r2K1 w - - 0 1", 3, -29997},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 0, 0},  // stalemate
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 3, 0},
    };
    for (const Case& c : cases) {
        fresh();
        load(c.fen);
        EXPECT_EQ(search(c.ply + 2, c.ply), c.expected) << c.fen << " at ply " << c.ply;
    }
}

TEST_F(AlphaBetaTest, FiftyMoveRuleDrawsBeforeTheTableUnlessInNullMoveSearch) {
    Position& pos = load("4k3/8/8/8/8/8/PPPP4/Q3K3 w - - 100 80");
    // An exact entry that would otherwise answer at ply 2.
    table().store(pos, 20, 777, pos.sideToMove, 0, 0, BOUND_EXACT);
    EXPECT_EQ(search(3, 2), 0);
    EXPECT_EQ(inside().nodes(), 0u);

    table().clear();
    inside().nullMoveActive() = true;
    EXPECT_GT(search(3, 2), 500);
}

// The root is asked for a move: it searches its moves whatever the draw
// rules say of its own position. Here the queen taken starts a new count.
TEST_F(AlphaBetaTest, RootSearchesItsMovesAtTheFiftyMoveLimit) {
    const char* const queenHangs = "4k3/8/8/8/8/8/8/q2QK3 w - - 100 90";
    load(queenHangs);
    EXPECT_EQ(search(1, 1), 0);
    fresh();
    load(queenHangs);
    EXPECT_GT(search(2, 0), 500);
    EXPECT_GT(inside().nodes(), 0u);
    EXPECT_EQ(inside().pv(0, 0).toText(), "d1a1");
}

// The fifty-move draw gives way to a mate on the board, as in the game's
// own result check; a check that can be met is still a draw.
TEST_F(AlphaBetaTest, FiftyMoveRuleGivesWayToMate) {
    struct Case {
        const char* fen;
        int expected;  // at ply 2
    };
    const Case cases[] = {
        {"1Q5k/8/6K1/8/8/8/8/8 b - - 100 80", 2 - 30000},  // mated by the hundredth half-move
        {"1Q5k/8/6K1/8/8/8/8/8 b - - 140 90", 2 - 30000},
        {"1Q5k/8/5K2/8/8/8/8/8 b - - 100 80", 0},  // in check, Kh7 answers it
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 100 80", 0},  // stalemate
    };
    for (const Case& c : cases) {
        fresh();
        load(c.fen);
        EXPECT_EQ(search(3, 2), c.expected) << c.fen;
        EXPECT_EQ(inside().nodes(), 0u) << c.fen;
    }

    // With the clock at 99, the mate on the back rank is worth more than
    // every drawing move at the hundredth half-move.
    fresh();
    load("7k/8/6K1/8/8/8/8/1Q6 w - - 99 80");
    EXPECT_EQ(search(3, 0), 30000 - 1);
    EXPECT_EQ(inside().pv(0, 0).toText(), "b1b8");
}

TEST_F(AlphaBetaTest, ThirdOccurrenceWithinTheReversibleWindowIsADraw) {
    Position& pos = load("4k3/8/8/8/8/8/PPPP4/Q3K3 w - - 2 40");
    const uint32_t key = pos.hashKey;
    const uint32_t keys[] = {key, 11, key, 12, key};
    for (uint32_t k : keys) inside().addRepetitionKey(k);
    // halfmoveClock 2: the window of four keys reaches the first occurrence.
    EXPECT_EQ(search(2, 1), 0);

    // halfmoveClock 1: three keys back, only one earlier occurrence is seen.
    pos.halfmoveClock = 1;
    EXPECT_GT(search(2, 1), 500);

    // A null-move search never calls a repetition, nor does the root, which
    // searches its moves.
    pos.halfmoveClock = 2;
    inside().nullMoveActive() = true;
    EXPECT_GT(search(2, 1), 500);
    inside().nullMoveActive() = false;
    EXPECT_GT(search(2, 0), 500);
    EXPECT_FALSE(inside().pv(0, 0).isEmpty());
}

TEST_F(AlphaBetaTest, TableNeverCutsAtPliesZeroAndOne) {
    for (int ply : {0, 1, 2}) {
        fresh();
        Position& pos = load(kQueenUp);
        table().store(pos, 20, 1234, pos.sideToMove, 0, 0, BOUND_EXACT);
        const int v = search(ply + 1, ply);
        if (ply <= 1) {
            EXPECT_NE(v, 1234) << "ply " << ply;
            EXPECT_GT(inside().nodes(), 0u) << "ply " << ply;
        } else {
            EXPECT_EQ(v, 1234);
            EXPECT_EQ(inside().nodes(), 0u);
        }
    }
}

TEST_F(AlphaBetaTest, BoundEntriesNarrowTheWindowBelowPlyOne) {
    Position& pos = load(kQueenUp);
    // A lower bound at or above beta cuts off with beta.
    table().store(pos, 20, 300, pos.sideToMove, 0, 0, BOUND_LOWER);
    EXPECT_EQ(search(3, 2, -50, 200), 200);
    EXPECT_EQ(inside().nodes(), 0u);
    // An upper bound at or below alpha returns the narrowed beta.
    table().clear();
    table().store(pos, 20, -300, pos.sideToMove, 0, 0, BOUND_UPPER);
    EXPECT_EQ(search(3, 2, -200, 50), -300);
    // A shallower entry only supplies its move.
    table().clear();
    table().store(pos, 0 + 1, 1234, pos.sideToMove, 0, 0, BOUND_EXACT);
    EXPECT_NE(search(4, 2), 1234);
}

TEST_F(AlphaBetaTest, MateScoresAreStoredRelativeToPlyOneAndComeBackAtAnyPly) {
    Position& pos = load(kMateInOne);
    // Found at ply 2: the mate lies one ply below, 30000 - 3.
    EXPECT_EQ(search(4, 2), 29997);
    const auto e = table().probe(pos, pos.sideToMove);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->boundType, BOUND_EXACT);
    EXPECT_EQ(e->value, 29998);
    EXPECT_EQ(e->remainingDepth, 4);
    EXPECT_EQ(e->moveFrom, 7);  // g1
    EXPECT_EQ(e->moveTo, 55);   // g7

    // Probed at ply 4 it is still a mate one ply below: 30000 - 5.
    EXPECT_EQ(search(6, 4), 29995);
    EXPECT_EQ(inside().nodes(), 0u);

    // A stored mate against the side to move comes back the same way.
    table().clear();
    table().store(pos, 10, -29998, pos.sideToMove, 0, 0, BOUND_EXACT);
    EXPECT_EQ(search(6, 4), -29995);
}

TEST_F(AlphaBetaTest, NullMoveCutsOnlyWhereAllowed) {
    // With the null move the node fails high without searching a move:
    // the opponent's quiescence at the horizon counts no node.
    load(kQueenUp);
    EXPECT_EQ(search(3, 2, -100, -50), -50);
    EXPECT_EQ(inside().nodes(), 0u);
    // At the horizon nothing is stored.
    EXPECT_FALSE(table().probe(inside().position(), inside().position().sideToMove));

    struct Case {
        const char* fen;
        int ply;
        uint8_t afterNull;
        const char* why;
    };
    const Case cases[] = {
        {kQueenUp, 1, 0, "ply below 2"},
        {kQueenUp, 2, 1, "right after a null move"},
        {"4k3/8/8/8/8/8/PPPP4/Q3K2r w - - 0 1", 2, 0, "in check"},
        {"4k3/8/8/8/8/8/PPP5/Q3K3 w - - 0 1", 2, 0, "five men"},
    };
    for (const Case& c : cases) {
        fresh();
        load(c.fen);
        search(c.ply + 1, c.ply, -100, -50, c.afterNull);
        EXPECT_GT(inside().nodes(), 0u) << c.why;
    }
}

TEST_F(AlphaBetaTest, NullMoveFailHighAboveTheHorizonStoresACappedLowerBound) {
    Position& pos = load(kQueenUp);
    EXPECT_EQ(search(5, 2, -100, -50), -50);
    const auto e = table().probe(pos, pos.sideToMove);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->boundType, BOUND_LOWER);
    EXPECT_EQ(e->value, -50);  // the fail-hard null-move value: beta
    EXPECT_EQ(e->moveFrom, 0);
    EXPECT_EQ(e->moveTo, 0);
    EXPECT_EQ(e->remainingDepth, 3);
}

TEST_F(AlphaBetaTest, AbortedSearchReturnsZeroAndRestoresTheNode) {
    Position& pos = load("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    const uint32_t key = pos.hashKey;
    ss().abandon();
    EXPECT_EQ(search(4, 0), 0);
    EXPECT_TRUE(inside().stopped());
    EXPECT_EQ(inside().repetitionKeys(), 0);
    EXPECT_EQ(pos.hashKey, key);
}

// A null-move search cut short by a command (or the clock) returned 0 without
// searching; that 0 must not reach the table as a bound of the node, neither
// as a lower bound (window below 0) nor as the failed-low mark (window above 0).
TEST_F(AlphaBetaTest, StoppedNullMoveSearchStoresNothing) {
    const int windows[][2] = {{-100, -50}, {50, 100}};
    for (const auto& w : windows) {
        fresh();
        Position& pos = load(kQueenUp);
        ss().abandon();  // the first move searched below the null move stops the search
        EXPECT_EQ(search(5, 2, w[0], w[1]), 0);
        EXPECT_TRUE(inside().stopped());
        EXPECT_FALSE(table().probe(pos, pos.sideToMove)) << "window " << w[0] << " " << w[1];
        int stored = 0;
        for (uint32_t i = 0; i <= table().mask; ++i) stored += table().entryAt(i).remainingDepth > 0;
        EXPECT_EQ(stored, 0);
    }
}

TEST_F(AlphaBetaTest, TimeLimitIsCheckedEvery1024Nodes) {
    load("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    inside().timeLimit() = -1;  // already exceeded
    EXPECT_EQ(search(6, 0), 0);
    EXPECT_TRUE(inside().timedOut());
    // The first clock reading stops it; the nodes counted on the way back up
    // stay far below the next reading.
    EXPECT_GE(inside().nodes(), 1024u);
    EXPECT_LT(inside().nodes(), 2048u);

    // Pondering reads no clock.
    fresh();
    load("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    inside().timeLimit() = -1;
    inside().searching().mode = SearchMode::Ponder;
    ss().beginRequest(SearchMode::Ponder);
    search(3, 0);
    EXPECT_FALSE(inside().timedOut());
    EXPECT_GT(inside().nodes(), 1024u);
}

TEST_F(QuiesceTest, QuietPositionReturnsTheStaticEvaluationBelowBeta) {
    Position& pos = load("4k3/8/8/8/8/8/PPPP4/Q3K3 w - - 0 1");
    for (int alpha : {-30000, 2000, 5000}) {
        const int beta = alpha == -30000 ? 30000 : alpha + 100;
        const int16_t expected =
            eval::evaluate(pos, table().pawns, static_cast<int16_t>(alpha), static_cast<int16_t>(beta));
        if (expected >= beta) continue;
        inside().nodes() = 0;
        EXPECT_EQ(inside().quiesce(0, static_cast<int16_t>(alpha), static_cast<int16_t>(beta)), expected)
            << "window " << alpha << " " << beta;
    }
}

TEST_F(QuiesceTest, StandPatAtOrAboveBetaReturnsBetaWithoutSearching) {
    load("4k3/8/8/3q4/8/8/8/3RK3 w - - 0 1");  // a capture is available
    EXPECT_EQ(inside().quiesce(0, -2000, -1500), -1500);
    EXPECT_EQ(inside().nodes(), 0u);
}

TEST_F(QuiesceTest, CapturesRaiseTheScoreAndEnterThePvTable) {
    Position& pos = load("4k3/8/8/3q4/8/8/8/3RK3 w - - 0 1");
    const int16_t standPat = eval::evaluate(pos, table().pawns, -30000, 30000);
    const int16_t v = inside().quiesce(0, -30000, 30000);
    EXPECT_GT(v, standPat + 500);
    EXPECT_EQ(inside().pv(0, 0).toText(), "d1d5");
    EXPECT_GE(inside().nodes(), 1u);
}

TEST_F(QuiesceTest, NoCapturesSearchedBeyondPly31) {
    Position& pos = load("4k3/8/8/3q4/8/8/8/3RK3 w - - 0 1");
    EXPECT_EQ(inside().quiesce(32, -30000, 30000), eval::evaluate(pos, table().pawns, -30000, 30000));
    EXPECT_EQ(inside().nodes(), 0u);
}

TEST_F(QuiesceTest, IllegalCapturesAreSkippedAndNotCounted) {
    // The knight's only capture would leave its king to the rook on e7.
    Position& pos = load("4k3/4r3/8/8/8/8/4N3/4K1q1 w - - 0 1");
    const int16_t standPat = eval::evaluate(pos, table().pawns, -30000, 30000);
    EXPECT_EQ(inside().quiesce(0, -30000, 30000), standPat);
    EXPECT_EQ(inside().nodes(), 0u);
}

}  // namespace
