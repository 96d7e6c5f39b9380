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

namespace {
Position at(const char* fen) {
    Position p;
    setFromFen(p, fen);
    return p;
}
}  // namespace

TEST(OrderingTest, ScoringKeepsTheGenerationOrder) {
    Position pos;
    pos.computeHashKeys();
    MoveList quiet;
    pos.generateNonCaptures(quiet);
    auto memory = std::make_unique<SearchMemory>();
    MoveList scored;
    generateScoredNonCaptures(scored, pos, *memory, 0);
    ASSERT_EQ(scored.size(), quiet.size());
    for (int k = 0; k < quiet.size(); ++k) EXPECT_EQ(scored.at(k).toText(), quiet.at(k).toText());
}

TEST(OrderingTest, ScoresFromTheSearchMemory) {
    Position p = at("4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1");
    // The search's memory is an argument of the scoring, not a global.
    auto memory = std::make_unique<SearchMemory>();
    SearchMemory& ss = *memory;
    const auto scored = [&](const Move& m) {
        MoveList list;
        list.push(m);
        scoreMoves(list, 0, ss, 3, p);
        return list.scoreAt(0);
    };
    EXPECT_EQ(scored(Move(28, 36, 0, 0, WPAWN)), 10 * 900 - 100);  // exd5
    ss.killer1From[3] = 5;
    ss.killer1To[3] = 6;
    ss.history[5][6] = 7;
    EXPECT_EQ(scored(Move(5, 6, 0, 0, WKING)), 1500 + 7);
    ss.hashMoveFrom = 5;
    ss.hashMoveTo = 4;
    ss.iidMoveFrom = 5;
    ss.iidMoveTo = 4;
    EXPECT_EQ(scored(Move(5, 4, 0, 0, WKING)), 100000 + 1300);
}
