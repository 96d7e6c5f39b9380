// Move ordering: the scores the search's memory gives, and scoring keeps
// the generation order of equal moves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/move.h"
#include "board/position.h"
#include "search/ordering.h"
#include "search/searchstate.h"
#include "tests/support/fen_util.h"

TEST(OrderingTest, ScoringKeepsTheGenerationOrder) {
    Position pos;
    pos.computeHashKeys();
    MoveList quiet;
    pos.generateNonCaptures(quiet);
    auto memory = std::make_unique<OrderingMemory>();
    MoveList scored;
    generateScoredNonCaptures(scored, pos, *memory, Killers{});
    ASSERT_EQ(scored.size(), quiet.size());
    for (int k = 0; k < quiet.size(); ++k) EXPECT_EQ(scored.at(k).toText(), quiet.at(k).toText());
}

TEST(OrderingTest, ScoresFromTheSearchMemory) {
    Position p = positionAt("4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1");
    // The search's memory is an argument of the scoring, not a global.
    Killers killers{};
    auto memory = std::make_unique<OrderingMemory>();
    const auto scored = [&](const Move& m) {
        MoveList list;
        list.push(m);
        scoreMoves(list, 0, *memory, killers, p);
        return list.scoreAt(0);
    };
    EXPECT_EQ(scored(Move(28, 36, 0, 0, WPAWN)), 10 * 900 - 100);  // exd5
    killers[0] = MoveSquares{5, 6};
    memory->history[5][6] = 7;
    EXPECT_EQ(scored(Move(5, 6, 0, 0, WKING)), 1500 + 7);
    memory->hashMove = MoveSquares{5, 4};
    memory->iidMove = MoveSquares{5, 4};
    EXPECT_EQ(scored(Move(5, 4, 0, 0, WKING)), 100000 + 1300);
}
