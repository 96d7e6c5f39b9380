// The game record: a user's move is recorded with its key and taken back.
#include <gtest/gtest.h>

#include <memory>

#include "board/move.h"
#include "board/position.h"
#include "game/gamerecord.h"

TEST(GameRecordTest, PlayUserMoveRecordsTheGame) {
    auto record = std::make_unique<GameRecord>();
    GameRecord& ss = *record;
    Position pos;
    pos.computeHashKeys();
    const int before = ss.repCount;
    ss.playUserMove(Move(13, 29, 0, 0, WPAWN), pos);
    EXPECT_EQ(ss.repCount, before + 1);
    EXPECT_EQ(ss.repKeys[ss.repCount - 1], pos.hashKey);
    EXPECT_EQ(ss.gameMoves->at(0).toText(), "e2e4");
    EXPECT_TRUE(ss.takeBack(pos));
    EXPECT_EQ(ss.repCount, before);
    EXPECT_EQ(pos.pieceAt(13), WPAWN);
    EXPECT_FALSE(ss.takeBack(pos));
}
