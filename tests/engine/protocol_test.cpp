// Conversations with the engine program over its standard input and output,
// as xboard holds them: start-up, replies, settings, the board editor,
// take-backs, loading positions, the console reports and the end of input.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/position.h"
#include "tests/support/engine_process.h"
#include "tests/support/fen_util.h"
#include "tests/support/temp_file.h"

namespace {

using Lines = std::vector<std::string>;
using std::chrono::milliseconds;

const std::string featureLine =
    "feature setboard=0 myname=\"Tolvane 1.31\" ping=1 playother=0 san=0 usermove=0 time=1 draw=0 sigint=0 "
    "sigterm=0 reuse=1 analyze=1 colors=0 ics=1 name=0 pause=0 smp=1 memory=1 option=\"MultiPV -spin 1 1 64\" done=1";

const std::string startFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

class ProtocolTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine.skipStartup()); }

    // Sends the commands and returns what the engine prints before the pong
    // of a ping sent after them.
    Lines exchange(const Lines& commands) { return exchangeLines(engine, commands); }

    EngineProcess engine{TOLVANE_BINARY};
};

TEST(ProtocolStartup, BannerAndHelpComeBeforeAnyCommand) {
    EngineProcess engine(TOLVANE_BINARY);
    ASSERT_TRUE(engine.skipStartup());
    const Lines& lines = engine.lastLines();
    EXPECT_EQ(lines.front(), "Welcome to Tolvane v1.31 for Win32");
    const auto summary = std::find(lines.begin(), lines.end(), "Tolvane command summary");
    ASSERT_NE(summary, lines.end());
    const Lines help(summary, lines.end());
    ASSERT_EQ(help.size(), 13u);
    EXPECT_EQ(help[1], std::string(63, '-'));
    EXPECT_EQ(help[2], "b2b3     move from b2 to b3      quit     exit Tolvane");
    EXPECT_EQ(help[10], "undo     takeback a move         load     load a FEN/EPD position");
    EXPECT_EQ(help[11], "test     perform a EPD test");
    EXPECT_EQ(help[12], std::string(63, '-'));
}

TEST_F(ProtocolTest, XboardStartSequencePrintsOnlyFeaturesAndPong) {
    engine.send("xboard");
    engine.send("protover 2");
    for (const char* f : {"setboard", "myname", "ping", "playother", "san", "usermove", "time", "draw", "sigint",
                          "sigterm", "reuse", "analyze", "colors", "ics", "name", "pause", "done"})
        engine.send(std::string("accepted ") + f);
    for (const char* c : {"new", "random", "ics -", "level 40 5 0", "post", "hard", "ping 1"}) engine.send(c);
    const auto lines = engine.readUntil("pong 1");
    ASSERT_TRUE(lines) << ::testing::PrintToString(engine.lastLines());
    EXPECT_EQ(*lines, (Lines{featureLine, "pong 1"}));
    EXPECT_EQ(exchange({}), Lines{});
}

TEST_F(ProtocolTest, ProtocolVersionOtherThanTwo) {
    EXPECT_EQ(exchange({"protover 1"}), Lines{"Unable to set protocol. Missing or illegal protocol data."});
}

// While the engine thinks on its own move the pong follows that move; while
// it ponders or analyses the pong comes at once and the search goes on.
TEST_F(ProtocolTest, PingWhileThinking) {
    engine.send("time 500");  // five seconds left: the engine moves within moments
    engine.send("go");
    const auto lines = engine.sync(milliseconds(10000));
    ASSERT_TRUE(lines);
    EXPECT_EQ(std::count_if(lines->begin(), lines->end(), [](const std::string& l) { return startsWith(l, "move "); }),
              1)
        << ::testing::PrintToString(*lines);
    // Pondering now: no move of the engine's, and the ponder search never
    // ends by itself.
    for (const auto& l : exchange({})) EXPECT_FALSE(startsWith(l, "move ")) << l;
    engine.send("force");
    engine.send("analyze");
    for (const auto& l : exchange({})) EXPECT_FALSE(startsWith(l, "move ")) << l;
    // "force" stops a search: no move follows.
    engine.send("exit");
    engine.send("time 30000");
    engine.send("go");
    const auto after = exchange({"force"});
    for (const auto& l : after) EXPECT_FALSE(startsWith(l, "move ")) << l;
    EXPECT_FALSE(engine.readLine(milliseconds(300)).has_value());
}

// A ping sent while the engine thinks on its own move is answered as soon as
// a command ends that think without a move, not when the next command comes.
TEST(PingProtocolTest, PongGoesOutWhenACommandEndsTheThinkWithoutAMove) {
    for (const char* command : {"force", "new", "edit", "undo", "remove", "quit"}) {
        SCOPED_TRACE(command);
        EngineProcess engine(TOLVANE_BINARY);
        ASSERT_TRUE(engine.skipStartup());
        for (const char* c : {"xboard", "new", "sd 1000", "go", "ping 7", command}) engine.send(c);
        // The search would take far longer than this.
        const auto lines = engine.readUntil("pong 7", milliseconds(3000));
        ASSERT_TRUE(lines) << ::testing::PrintToString(engine.lastLines());
        for (const auto& l : *lines) EXPECT_FALSE(startsWith(l, "move ")) << l;
    }
}

// "cores": the engine plays its move with several threads at a fixed time.
TEST_F(ProtocolTest, CoresSearchPlaysALegalMove) {
    EXPECT_EQ(exchange({"xboard", "protover 2"}).size(), 1u);
    engine.send("cores 3");
    engine.send("st 1");
    engine.send("e2e4");
    const auto lines = engine.readUntilMatch([](const std::string& l) { return startsWith(l, "move "); },
                                             std::chrono::milliseconds(5000));
    ASSERT_TRUE(lines);
    const std::string move = lines->back().substr(5);
    Position pos;
    ASSERT_TRUE(playFrom(pos, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {"e2e4"}));
    const std::vector<std::string> legal = legalTexts(pos);
    EXPECT_NE(std::find(legal.begin(), legal.end(), move), legal.end()) << move;
}

// The console reports read the game position while the engine thinks.
TEST_F(ProtocolTest, ReportsWhileThinking) {
    // Thinking lines ("depth score time nodes pv") may come in between.
    auto withoutThinking = [](Lines lines) {
        std::erase_if(lines, [](const std::string& l) {
            return !l.empty() && l[0] >= '0' && l[0] <= '9' && l.find(' ') != std::string::npos;
        });
        return lines;
    };
    engine.send("analyze");
    const Lines board = withoutThinking(exchange({"bd"}));
    ASSERT_EQ(board.size(), 25u);
    EXPECT_EQ(board[23], "|WR|WN|WB|WQ|WK|WB|WN|WR|");
    EXPECT_EQ(withoutThinking(exchange({"legal"})).size(), 20u);
    // The empty block grid: White is not in check.
    EXPECT_EQ(withoutThinking(exchange({"escapes"})), Lines(8, "00000000"));
    exchange({"exit"});
}

TEST_F(ProtocolTest, QuitEndsTheProgram) {
    engine.send("quit");
    EXPECT_EQ(engine.waitForExit(milliseconds(1000)), 0);
}

TEST_F(ProtocolTest, EndOfInputEndsTheProgram) {
    engine.send("force");
    engine.closeInput();
    EXPECT_EQ(engine.waitForExit(milliseconds(1000)), 0);
}

TEST_F(ProtocolTest, EndOfInputWhileThinking) {
    engine.send("go");
    engine.closeInput();
    EXPECT_EQ(engine.waitForExit(milliseconds(1000)), 0);
}

TEST_F(ProtocolTest, EndOfInputInsideEdit) {
    engine.send("force\nedit\n#\nKe1");
    engine.closeInput();
    EXPECT_EQ(engine.waitForExit(milliseconds(1000)), 0);
}

TEST_F(ProtocolTest, PerftAndDivideRefuseDepthsTheEngineCannotCount) {
    const Lines depths = {"0", "-1", "32", "40", "300000"};
    Lines commands;
    Lines expected;
    for (const char* command : {"perft", "divide"}) {
        for (const auto& d : depths) {
            commands.push_back(std::string(command) + " " + d);
            expected.push_back("Illegal depth: " + d + " (perft and divide count 1 to 31 plies)");
        }
    }
    EXPECT_EQ(exchange(commands), expected);
    // The engine goes on as before.
    EXPECT_EQ(exchange({"perft 2"})[0].substr(0, 21), "Perft 2: 400 nodes in");
}

// While perft, divide, bench or test runs, the engine still reads its input:
// other commands wait and are served afterwards, and "quit" or the end of
// the input ends the program within a second.
TEST(LongCommandProtocolTest, QuitOrEndOfInputEndsALongCommandWithinASecond) {
    TempFile suite("long.epd", std::string(startFen).substr(0, startFen.size() - 4) + " bm e2e4; id \"start\";\n");
    const Lines settings[] = {{}, {}, {}, {"sd 30"}};
    const std::string commands[] = {"perft 9", "divide 9", "bench", "test " + suite.path()};
    for (int i = 0; i < 4; ++i) {
        for (const bool byQuit : {true, false}) {
            SCOPED_TRACE(commands[i] + (byQuit ? ", then quit" : ", then the end of input"));
            EngineProcess engine(TOLVANE_BINARY);
            ASSERT_TRUE(engine.skipStartup());
            for (const auto& s : settings[i]) engine.send(s);
            engine.send(commands[i]);
            engine.send("ping 1");
            // Busy: the ping waits.
            auto early = engine.readUntil("pong 1", milliseconds(300));
            EXPECT_FALSE(early) << "answered during " << commands[i];
            if (byQuit)
                engine.send("quit");
            else
                engine.closeInput();
            EXPECT_EQ(engine.waitForExit(milliseconds(1000)), 0);
            if (i == 3) {
                // The runner reports the records done so far: none.
                auto rest = engine.readUntil("Number of test positions: 0", milliseconds(1000));
                EXPECT_TRUE(rest) << ::testing::PrintToString(engine.lastLines());
            }
        }
    }
}

TEST_F(ProtocolTest, InputDuringALongCommandIsServedAfterItInOrder) {
    engine.send("perft 4");
    engine.send("ping 5");
    engine.send("divide 1");
    auto lines = engine.readUntil("Total: 20");
    ASSERT_TRUE(lines) << ::testing::PrintToString(engine.lastLines());
    ASSERT_EQ(lines->size(), 23u);
    EXPECT_EQ((*lines)[0].substr(0, 24), "Perft 4: 197281 nodes in");
    EXPECT_EQ((*lines)[1], "pong 5");
    EXPECT_EQ((*lines)[2], "b1a3 1");
}

TEST_F(ProtocolTest, BoardDisplayOfTheStartPosition) {
    const Lines lines = exchange({"bd"});
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_TRUE(startsWith(lines[0], "Hashvalue: "));
    EXPECT_EQ(lines[1], "Material: 0");
    EXPECT_TRUE(startsWith(lines[2], "Eval: "));
    EXPECT_EQ(lines[3], "Numpieces: 14");
    EXPECT_EQ(lines[4], "Total pieces :32");
    EXPECT_EQ(lines[5], "W pieces :16");
    EXPECT_EQ(lines[6], "B pieces :16");
    EXPECT_EQ(lines[7], "WKing: 5, BKing:61");
    EXPECT_EQ(lines[8], std::string(25, '-'));
    EXPECT_EQ(lines[9], "|BR|BN|BB|BQ|BK|BB|BN|BR|");
    EXPECT_EQ(lines[11], "|BP|BP|BP|BP|BP|BP|BP|BP|");
    EXPECT_EQ(lines[13], "|  |  |  |  |  |  |  |  |");
    EXPECT_EQ(lines[21], "|WP|WP|WP|WP|WP|WP|WP|WP|");
    EXPECT_EQ(lines[23], "|WR|WN|WB|WQ|WK|WB|WN|WR|");
    EXPECT_EQ(lines[24], std::string(25, '-'));
}

TEST_F(ProtocolTest, LegalListsTwentyOpeningMovesInOrderAndNoneWhenMated) {
    const Lines lines = exchange({"legal"});
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines.front(), "b1a3");
    EXPECT_EQ(lines.back(), "h2h4");
    for (const auto& l : lines) EXPECT_EQ(l.size(), 4u) << l;
    // Fool's mate: White is mated and has no legal move.
    EXPECT_EQ(exchange({"force", "f2f3", "e7e5", "g2g4", "d8h4", "legal"}), Lines{});
}

TEST_F(ProtocolTest, MemoryReportHasFiveLines) {
    const Lines lines = exchange({"mem"});
    ASSERT_EQ(lines.size(), 5u);
    const char* prefixes[] = {"Memory usage: ", "Tot. physical memory: ", "Free physical memory: ",
                              "Tot. virtual memory: ", "Free virtual memory: "};
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(startsWith(lines[i], prefixes[i])) << lines[i];
        const std::string value = lines[i].substr(std::string(prefixes[i]).size());
        EXPECT_FALSE(value.empty());
        EXPECT_EQ(value.find_first_not_of(i == 0 ? "0123456789%" : "0123456789"), std::string::npos) << value;
    }
    EXPECT_EQ(lines[0].back(), '%');
    EXPECT_NE(lines[1], "Tot. physical memory: 0");
}

TEST_F(ProtocolTest, TakeBackMessages) {
    EXPECT_EQ(exchange({"force", "undo"}), Lines{"Takeback not possible"});
    EXPECT_EQ(exchange({"e2e4", "remove"}), Lines{});
    EXPECT_EQ(exchange({"remove"}), Lines{"Takeback not possible"});
    EXPECT_EQ(exchange({"e2e4", "e7e5", "undo", "undo", "bd"})[1], "Material: 0");
}

TEST_F(ProtocolTest, EditAsXboardSendsItWithBlackToMove) {
    const Lines lines =
        exchange({"new", "force", "a2a3", "edit", "#", "Ke1", "Pa2", "Rh1", "c", "Ke8", "Pa7", ".", "bd", "legal"});
    ASSERT_GE(lines.size(), 25u);
    EXPECT_EQ(lines[7], "WKing: 5, BKing:61");
    EXPECT_EQ(lines[9], "|  |  |  |  |BK|  |  |  |");
    EXPECT_EQ(lines[11], "|BP|  |  |  |  |  |  |  |");
    EXPECT_EQ(lines[21], "|WP|  |  |  |  |  |  |  |");
    EXPECT_EQ(lines[23], "|  |  |  |  |WK|  |  |WR|");
    // Black is to move: the black king and pawn moves are listed.
    const Lines moves(lines.begin() + 25, lines.end());
    EXPECT_NE(std::find(moves.begin(), moves.end(), "a7a5"), moves.end());
    EXPECT_EQ(std::find(moves.begin(), moves.end(), "a2a4"), moves.end());
    // With White to move again the king and rook on their squares may castle.
    EXPECT_EQ(exchange({"a7a6", "e1g1", "bd"})[23], "|  |  |  |  |  |WR|WK|  |");
}

TEST_F(ProtocolTest, ShortAlgebraicFromTheConsole) {
    EXPECT_EQ(exchange({"force", "e4", "e5", "Nf3", "Nc6", "Bc4", "Bc5", "O-O", "Nf6", "d3", "O-O", "bd"})[23],
              "|WR|WN|WB|WQ|  |WR|WK|  |");
    EXPECT_EQ(exchange({"Nbd2", "e5e4", "exd6", "Qxd8", "E2E4"}),
              (Lines{"Illegal move: e5e4", "Illegal move: exd6", "Illegal move: Qxd8", "Illegal move: E2E4"}));
}

}  // namespace
