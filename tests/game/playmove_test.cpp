// When the engine plays the move its search returned, and what it records.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/front_fixture.h"

namespace {

// Runs playEngineMove on the starting position and checks whether a move is printed and recorded.
// SetUp gives White to the engine and resets limits and result; a test then fills in how the
// search ended and calls play, which adds the move and score and returns the captured output. The
// game record and position are inspected afterwards.
const char* const kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

class PlayEngineMoveTest : public FrontFixture {
protected:
    // Calls playEngineMove on the start position with the engine as White
    // and returns what it printed.
    std::string play(int16_t score, const Move& best) {
        // Limits and the other result fields are left as the test set them, so they must be filled
        // in before the call.
        result.move = best;
        result.score = score;
        return captured([&] { game->playEngineMove(result, limits, position()); });
    }
    void SetUp() override {
        FrontFixture::SetUp();
        setFen(kStart);
        limits = SearchLimits();
        limits.engineSide = 1;
        result = SearchResult();
    }
    SearchLimits limits;
    SearchResult result;
    // Squares count from a1 = 1, so e2 is 8 + 5 = 13 and e4 is 24 + 5 = 29.
    const Move e2e4{13, 29, 0, 0, WPAWN};
    GameRecord& record() { return game->record; }
};

TEST_F(PlayEngineMoveTest, PlaysOnlyAFinishedSearchForTheEngineSide) {
    struct Case {
        const char* what;
        int mode;
        int timedOut;
        int depth;
        int fixedDepth;
        int finished;
        int16_t score;
        int interrupt;
        int analyze;
        int engineSide;
        bool played;
    };
    // The mate rows have neither run out of time nor reached depth 31, so the score alone lets the
    // move be played. The interrupted rows show that abandoning the search outweighs a mate score,
    // used-up time and a reached depth.
    const Case cases[] = {
        {"clock, time used up", 0, 1, 4, 31, 0, 10, 0, 0, 1, true},
        {"fixed time, time used up", 1, 1, 4, 31, 0, 10, 0, 0, 1, true},
        {"clock, still running", 0, 0, 4, 31, 0, 10, 0, 0, 1, false},
        {"clock, deepest iteration done", 0, 0, 31, 31, 1, 10, 0, 0, 1, true},
        {"fixed depth reached", 2, 0, 5, 5, 1, 10, 0, 0, 1, true},
        {"fixed depth not reached", 2, 0, 4, 5, 0, 10, 0, 0, 1, false},
        {"mate found", 0, 0, 3, 31, 0, 29997, 0, 0, 1, true},
        {"mated", 0, 0, 3, 31, 0, -29996, 0, 0, 1, true},
        {"interrupted by a command", 0, 1, 4, 31, 0, 29997, 1, 0, 1, false},
        {"interrupted at the fixed depth", 2, 0, 5, 5, 0, 10, 1, 0, 1, false},
        {"analysis", 0, 1, 4, 31, 0, 10, 0, 1, 1, false},
        {"ponder search", 0, 1, 4, 31, 0, 10, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        // A played move would leave its mark on the next case, so the fixture is rebuilt. SetUp
        // also resets limits and result, which is why the case's values are filled in after it.
        TearDown();
        SetUp();
        limits.timeMode = static_cast<TimeMode>(c.mode);
        result.timedOut = c.timedOut != 0;
        result.depth = c.depth;
        limits.fixedDepth = c.fixedDepth;
        result.completed = c.finished != 0;
        if (c.interrupt) state().abandon();
        limits.mode = c.analyze ? SearchMode::Analyse : SearchMode::Play;
        limits.engineSide = static_cast<uint8_t>(c.engineSide);
        const std::string out = play(c.score, e2e4);
        if (c.played) {
            EXPECT_EQ(out, "move e2e4\n") << c.what;
            EXPECT_EQ(record().gameMoves->size(), 1) << c.what;
        } else {
            EXPECT_EQ(out, "") << c.what;
            EXPECT_EQ(record().gameMoves->size(), 0) << c.what;
        }
    }
}

TEST_F(PlayEngineMoveTest, RecordsTheMoveAndTheNewKey) {
    result.timedOut = true;
    limits.timeMode = TimeMode::Clock;
    play(10, e2e4);
    EXPECT_EQ(position().sideToMove, 0);
    EXPECT_EQ(position().pieceAt(29), WPAWN);
    ASSERT_EQ(record().repCount, 1);
    // The recorded key belongs to the position after the move, with Black to move.
    EXPECT_EQ(record().repKeys[0], position().hashKey);
    ASSERT_FALSE(record().gameMoves->isEmpty());
    EXPECT_EQ(record().gameMoves->at(0).toText(), "e2e4");
}

TEST_F(PlayEngineMoveTest, WithoutAMoveOfThisPositionTheFirstLegalMoveIsPlayed) {
    const std::string first = position().legalMoves().at(0).toText();
    const Move none;
    const Move stale{52, 36, 0, 0, BPAWN};  // e7e5: not a move of this position
    // One candidate is an empty move, the other a black pawn's move while White is to move;
    // neither is legal here. The reached fixed depth of 1 makes the engine move all the same.
    for (const Move* best : {&none, &stale}) {
        TearDown();
        SetUp();
        limits.timeMode = TimeMode::FixedDepth;
        result.depth = 1;
        limits.fixedDepth = 1;
        EXPECT_EQ(play(0, *best), "move " + first + "\n");
        EXPECT_EQ(record().gameMoves->size(), 1);
    }
}

TEST_F(PlayEngineMoveTest, GameKeysNeverRunPastTheirArray) {
    limits.timeMode = TimeMode::Clock;
    result.timedOut = true;
    // One entry short of the full array: after the move, room for more than MAX_PLY further keys
    // must remain, and the newest entry must still be the current position.
    record().repCount = REP_KEYS - 1;
    play(10, e2e4);
    EXPECT_LT(record().repCount, REP_KEYS - MAX_PLY);
    EXPECT_EQ(record().repKeys[record().repCount - 1], position().hashKey);
    EXPECT_EQ(record().claimKeys[record().repCount - 1], GameRecord::claimKeyOf(position()));
}

}  // namespace
