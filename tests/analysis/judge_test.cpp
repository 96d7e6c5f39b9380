// The judging rule: the curve, the marks at their thresholds, the accuracy,
// the search's mate values, and what a side's moves add up to.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/judge.h"
#include "board/scores.h"

namespace {

TEST(Judge, ExpectedScoreCurve) {
    EXPECT_DOUBLE_EQ(whiteExpectedScore(Evaluation::pawns(0)), 0.5);
    EXPECT_NEAR(whiteExpectedScore(Evaluation::pawns(100)), 0.5910, 1e-4);
    EXPECT_NEAR(whiteExpectedScore(Evaluation::pawns(-300)), 0.2489, 1e-4);
    EXPECT_EQ(whiteExpectedScore(Evaluation::mateFor(3)), 1.0);
    EXPECT_EQ(whiteExpectedScore(Evaluation::mateFor(-1)), 0.0);
    // A checkmated White has lost; a checkmated Black has won for White.
    EXPECT_EQ(whiteExpectedScore(Evaluation::checkmated(true)), 0.0);
    EXPECT_EQ(whiteExpectedScore(Evaluation::checkmated(false)), 1.0);
}

TEST(Judge, DropsAndMarksFromTheMoversSide) {
    struct Case {
        Evaluation before, after;
        bool white;
        Mark mark;
    };
    const Case cases[] = {
        {Evaluation::pawns(30), Evaluation::pawns(20), true, Mark::None},
        // 0 -> -60: 5.5 points; -> -120: 10.9; -> -180: 16.0.
        {Evaluation::pawns(0), Evaluation::pawns(-60), true, Mark::Inaccuracy},
        {Evaluation::pawns(0), Evaluation::pawns(-120), true, Mark::Mistake},
        {Evaluation::pawns(0), Evaluation::pawns(-180), true, Mark::Blunder},
        // The same numbers are no loss for Black, who gains them.
        {Evaluation::pawns(0), Evaluation::pawns(-180), false, Mark::None},
        {Evaluation::pawns(0), Evaluation::pawns(180), false, Mark::Blunder},
        // A queen left: +9 for White.
        {Evaluation::pawns(10), Evaluation::pawns(900), false, Mark::Blunder},
        // Walking into a mate, and a mate thrown away into a lost position.
        {Evaluation::pawns(50), Evaluation::mateFor(-2), true, Mark::Blunder},
        {Evaluation::mateFor(4), Evaluation::pawns(-200), true, Mark::Blunder},
        // Deep in a won position a lot changes little.
        {Evaluation::pawns(1500), Evaluation::pawns(900), true, Mark::None},
    };
    for (const Case& c : cases) {
        const JudgedMove j = judgeMove(c.before, c.after, c.white);
        EXPECT_EQ(j.mark, c.mark) << c.before.text() << " -> " << c.after.text() << " drop " << j.drop;
        EXPECT_GE(j.drop, 0.0);
    }
    EXPECT_EQ(markOf(4.999), Mark::None);
    EXPECT_EQ(markOf(5.0), Mark::Inaccuracy);
    EXPECT_EQ(markOf(10.0), Mark::Mistake);
    EXPECT_EQ(markOf(15.0), Mark::Blunder);
}

TEST(Judge, AccuracyOfAMove) {
    EXPECT_NEAR(accuracyOf(0), 99.9999, 1e-9);
    EXPECT_NEAR(accuracyOf(10), 103.1668 * std::exp(-0.4354) - 3.1669, 1e-9);
    EXPECT_EQ(accuracyOf(100), 0.0);
}

TEST(Judge, SearchValuesAsWhitesEvaluation) {
    // Centipawns turn to White's side; mates count moves, not plies.
    EXPECT_EQ(Evaluation::fromSearch(35, true).text(), "0.35");
    EXPECT_EQ(Evaluation::fromSearch(35, false).text(), "-0.35");
    EXPECT_EQ(Evaluation::fromSearch(-5, true).text(), "-0.05");
    EXPECT_EQ(Evaluation::fromSearch(MATE_SCORE - 1, true).text(), "#1");
    EXPECT_EQ(Evaluation::fromSearch(MATE_SCORE - 5, false).text(), "#-3");
    EXPECT_EQ(Evaluation::fromSearch(2 - MATE_SCORE, true).text(), "#-1");
    EXPECT_EQ(Evaluation::fromSearch(4 - MATE_SCORE, false).text(), "#2");
    EXPECT_EQ(Evaluation::checkmated(true).text(), "#0");
}

TEST(Judge, SideSummary) {
    std::vector<JudgedMove> moves = {
        judgeMove(Evaluation::pawns(20), Evaluation::pawns(20), true),
        judgeMove(Evaluation::pawns(20), Evaluation::pawns(900), false),  // Black blunders a queen
        judgeMove(Evaluation::pawns(900), Evaluation::pawns(860), true),
        judgeMove(Evaluation::pawns(860), Evaluation::mateFor(1), false),  // walks into a mate
    };
    const SideSummary white = summarize(moves, true), black = summarize(moves, false);
    EXPECT_EQ(white.moves, 2);
    EXPECT_DOUBLE_EQ(white.averageCpLoss, 20.0);  // (0 + 40) / 2
    EXPECT_EQ(white.blunders + white.mistakes + white.inaccuracies, 0);
    EXPECT_EQ(black.moves, 2);
    EXPECT_EQ(black.blunders, 1);  // 900 -> mate is within the won position's noise
    // Losses clipped to +-1000 first: 880 and 140.
    EXPECT_DOUBLE_EQ(black.averageCpLoss, (880.0 + 140.0) / 2);
    EXPECT_LT(black.accuracy, white.accuracy);
}

}  // namespace
