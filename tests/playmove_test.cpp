// When the engine plays the move its search returned, and what it records.
#include <gtest/gtest.h>

#include <string>

#include "search_fixture.h"

namespace {

// Checks when playEngineMove turns a search result into a move on the board, and what it leaves
// behind. The fixture puts the engine on White's side in the start position, each test sets the
// search state that decides the outcome, and play captures the printed reply. The tests then
// compare that reply, the board, the move list and the key arrays.
const char* const kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

class PlayEngineMoveTest : public SearchFixture {
protected:
    // Calls playEngineMove on the start position with the engine as White
    // and returns what it printed.
    std::string play(int16_t score, const Move& best) {
        ::testing::internal::CaptureStdout();
        ss().playEngineMove(score, best, game);
        return ::testing::internal::GetCapturedStdout();
    }
    // Also called by hand inside the loops below. It must run before a case sets its own fields,
    // because it puts engineSide and searchCompleted back to their starting values.
    void SetUp() override {
        SearchFixture::SetUp();
        setFromFen(game, kStart);
        ss().searching.engineSide = 1;
        ss().searchCompleted = 0;
    }
    Position game;
    // Squares count from a1 = 1, so e2 is 8 + 5 = 13 and e4 is 24 + 5 = 29.
    const Move e2e4{13, 29, 0, 0, WPAWN};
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
    // Pairs of rows differ in what decides them: at fixed depth 5, depth 5 plays and depth 4 does
    // not. Scores of 29997 and -29996 end a clock search at depth 3 with time left, yet an
    // interrupt holds back even a mate score with the time used up.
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
        // A played row leaves Black to move and one move recorded, so every row needs a fresh
        // start.
        SetUp();
        ss().searching.timeMode = static_cast<TimeMode>(c.mode);
        ss().timedOut = static_cast<uint8_t>(c.timedOut);
        ss().depth = static_cast<int8_t>(c.depth);
        ss().searching.fixedDepth = c.fixedDepth;
        ss().searchCompleted = static_cast<uint8_t>(c.finished);
        ss().interrupt = static_cast<uint8_t>(c.interrupt);
        ss().analyze = static_cast<uint8_t>(c.analyze);
        ss().searching.engineSide = static_cast<uint8_t>(c.engineSide);
        const std::string out = play(c.score, e2e4);
        if (c.played) {
            EXPECT_EQ(out, "move e2e4\n") << c.what;
            EXPECT_EQ(ss().gameMoves->size(), 1) << c.what;
            EXPECT_EQ(ss().depth, 0) << c.what;
        } else {
            EXPECT_EQ(out, "") << c.what;
            EXPECT_EQ(ss().gameMoves->size(), 0) << c.what;
        }
    }
}

TEST_F(PlayEngineMoveTest, RecordsTheMoveAndTheNewKey) {
    ss().timedOut = 1;
    ss().searching.timeMode = TimeMode::Clock;
    play(10, e2e4);
    EXPECT_EQ(game.sideToMove, 0);
    EXPECT_EQ(game.pieceAt(29), WPAWN);
    ASSERT_EQ(ss().repCount, 1);
    EXPECT_EQ(ss().repKeys[0], game.hashKey);
    ASSERT_FALSE(ss().gameMoves->isEmpty());
    EXPECT_EQ(ss().gameMoves->at(0).toText(), "e2e4");
}

TEST_F(PlayEngineMoveTest, WithoutAMoveOfThisPositionTheFirstLegalMoveIsPlayed) {
    const std::string first = game.legalMoves().at(0).toText();
    const Move none;
    const Move stale{52, 36, 0, 0, BPAWN};  // e7e5: not a move of this position
    // Neither candidate is legal for White here: one is a default Move, the other moves a black
    // pawn.
    for (const Move* best : {&none, &stale}) {
        SetUp();
        ss().searching.timeMode = TimeMode::FixedDepth;
        ss().depth = 1;
        ss().searching.fixedDepth = 1;
        EXPECT_EQ(play(0, *best), "move " + first + "\n");
        EXPECT_EQ(ss().gameMoves->size(), 1);
    }
}

TEST_F(PlayEngineMoveTest, GameKeysNeverRunPastTheirArray) {
    ss().searching.timeMode = TimeMode::Clock;
    ss().timedOut = 1;
    // Leaves room for a single key. After the move the count must have dropped far enough to keep
    // more than MAX_PLY entries free, with the new position's key still last in both arrays.
    ss().repCount = REP_KEYS - 1;
    play(10, e2e4);
    EXPECT_LT(ss().repCount, REP_KEYS - MAX_PLY);
    EXPECT_EQ(ss().repKeys[ss().repCount - 1], game.hashKey);
    EXPECT_EQ(ss().claimKeys[ss().repCount - 1], SearchState::claimKeyOf(game));
}

}  // namespace
