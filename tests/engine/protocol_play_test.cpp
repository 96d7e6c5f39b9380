// Conversations in which the engine searches and plays: results after its
// move, take-backs of its move, pondering, analysis and the EPD test runner.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/engine_process.h"
#include "tests/support/temp_file.h"

namespace {

using Lines = std::vector<std::string>;
using std::chrono::milliseconds;

bool isMove(const std::string& line) { return startsWith(line, "move "); }
// Thinking lines start with the depth.
bool isThinking(const std::string& line) { return !line.empty() && line[0] >= '0' && line[0] <= '9'; }

class PlayProtocolTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine.skipStartup()); }

    // Lines before the pong, thinking lines left out.
    Lines exchange(const Lines& commands, milliseconds timeout = milliseconds(5000)) {
        Lines kept;
        for (const auto& l : exchangeLines(engine, commands, timeout))
            if (!isThinking(l)) kept.push_back(l);
        return kept;
    }

    // The lines after the next "move" line, up to the next ping's pong.
    std::optional<std::string> nextMove(milliseconds timeout = milliseconds(20000)) {
        if (!engine.readUntilMatch(isMove, timeout)) return std::nullopt;
        return engine.lastLines().back().substr(5);
    }

    void load(const TempFile& file) { ASSERT_EQ(exchange({"force", "load " + file.path()}), Lines{"Position loaded"}); }

    EngineProcess engine{TOLVANE_BINARY};
};

TEST_F(PlayProtocolTest, MateIsAnnouncedRightAfterTheMove) {
    TempFile file("mate.fen", "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1\n");
    load(file);
    engine.send("sd 3");
    engine.send("go");
    EXPECT_EQ(nextMove(), "a1a8");
    EXPECT_EQ(engine.readLine(), "1-0 {White mates}");
    // The game is over: the engine goes idle instead of pondering.
    EXPECT_EQ(exchange({}), Lines{});
}

TEST_F(PlayProtocolTest, NoLegalMoveIsAnnouncedWithoutAMove) {
    TempFile mated("mated.fen", "4k3/8/8/8/8/8/5PPP/3r2K1 w - - 0 1\n");
    // The play loop answers after the interpreter has gone on reading.
    auto announced = [&](const std::string& result) {
        const auto lines = engine.readUntil(result);
        ASSERT_TRUE(lines) << ::testing::PrintToString(engine.lastLines());
        for (const auto& l : *lines) EXPECT_FALSE(isMove(l)) << l;
    };
    load(mated);
    engine.send("sd 3");
    engine.send("go");
    announced("0-1 {Black mates}");
    TempFile stalemate("stalemate.fen", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1\n");
    load(stalemate);
    engine.send("go");
    announced("1/2-1/2 {Stalemate}");
}

// "undo" after the engine's answer gives the engine the move again, and it
// answers again; "remove" gives the user the move.
TEST_F(PlayProtocolTest, TakeBacksAfterTheEngineAnswered) {
    engine.send("sd 2");
    engine.send("e2e4");
    ASSERT_TRUE(nextMove());
    engine.send("undo");
    ASSERT_TRUE(nextMove());
    const Lines after = exchange({"remove"});
    for (const auto& l : after) EXPECT_FALSE(isMove(l)) << l;
    const Lines board = exchange({"bd"});
    ASSERT_EQ(board.size(), 25u);
    EXPECT_EQ(board[21], "|WP|WP|WP|WP|WP|WP|WP|WP|");
    EXPECT_EQ(board[11], "|BP|BP|BP|BP|BP|BP|BP|BP|");
}

// In clock mode the engine thinks on the user's time after its move; a ping
// is answered at once and the user's move is answered in turn.
TEST_F(PlayProtocolTest, PingWhilePondering) {
    engine.send("new");
    engine.send("level 40 5 0");
    engine.send("hard");
    engine.send("time 2000");  // under 30 seconds: half a second per move
    engine.send("e2e4");
    const auto reply = nextMove();
    ASSERT_TRUE(reply);
    const Lines board = exchange({"bd"}, milliseconds(1000));
    ASSERT_EQ(board.size(), 25u) << ::testing::PrintToString(board);
    EXPECT_EQ(board[7], "WKing: 5, BKing:61");
    const Lines legal = exchange({"legal"}, milliseconds(1000));
    EXPECT_FALSE(legal.empty());
    for (const auto& l : legal) EXPECT_EQ(l.size(), 4u) << l;
    engine.send("time 2000");
    engine.send("d2d4");
    EXPECT_TRUE(nextMove(milliseconds(5000)));
}

TEST_F(PlayProtocolTest, AnalysisNeverMoves) {
    engine.send("analyze");
    ASSERT_TRUE(engine.readUntilMatch(isThinking, milliseconds(5000)));
    engine.send("e2e4");
    ASSERT_TRUE(engine.readUntilMatch(isThinking, milliseconds(5000)));
    const Lines lines = exchange({"exit"});
    for (const auto& l : lines) EXPECT_FALSE(isMove(l)) << l;
    EXPECT_FALSE(engine.readLine(milliseconds(300)).has_value());
}

// A free queen is taken at depth 3 in both records.
TEST_F(PlayProtocolTest, EpdTestAtFixedDepth) {
    TempFile suite("queens.epd",
                   "4k3/8/8/3q4/8/8/3R4/4K3 w - - bm Rxd5; id \"white\";\n"
                   "4k3/3r4/8/8/3Q4/8/8/4K3 b - - bm Rxd4 Kf7; id \"black\";\n");
    const Lines lines = exchange({"sd 3", "test " + suite.path()}, milliseconds(60000));
    Lines report;
    for (const auto& l : lines)
        if (startsWith(l, "Number of") || startsWith(l, "Average searchdepth")) report.push_back(l);
    EXPECT_EQ(report,
              (Lines{"Number of test positions: 2", "Number of solutions found: 2", "Average searchdepth: 3.00"}));
    // Nothing to take back. (Force mode, or the engine, now to move in the
    // last record, would start a search whose move could beat the pong.)
    EXPECT_EQ(exchange({"force", "undo"}), Lines{"Takeback not possible"});
}

}  // namespace
