// The command interpreter driven in-process: settings, replies, the editor,
// take-backs and the hand-over to the play loop.
#include <gtest/gtest.h>

#include <string>

#include "search/hashtables.h"
#include "search/limits.h"
#include "tests/support/front_fixture.h"

namespace {

using CommandsTest = FrontFixture;

TEST_F(CommandsTest, LevelSetsTheClockInWholeMinutes) {
    run("st 10\nlevel 40 5 0\n");
    EXPECT_EQ(game->limits().timeMode, TimeMode::Clock);
    EXPECT_EQ(game->limits().baseTime, 30000);
    EXPECT_EQ(game->limits().clockRemaining, 30000);
    run("level 0 2:30 5\n");
    EXPECT_EQ(game->limits().baseTime, 12000);
    EXPECT_EQ(game->limits().clockRemaining, 12000);
}

TEST_F(CommandsTest, TimeSetsBothInClockMode) {
    run("level 40 5 0\ntime 6000\notim 5000\n");
    EXPECT_EQ(game->limits().baseTime, 6000);
    EXPECT_EQ(game->limits().clockRemaining, 6000);
}

// xboard sends "time" before every move also with a fixed time per move.
TEST_F(CommandsTest, TimeKeepsTheFixedTimePerMove) {
    run("st 10\ntime 1000\notim 1000\n");
    EXPECT_EQ(game->limits().timeMode, TimeMode::FixedTime);
    EXPECT_EQ(game->limits().baseTime, 10000);
    EXPECT_EQ(game->limits().clockRemaining, 1000);
}

TEST_F(CommandsTest, FixedDepthSwitchesPonderingOff) {
    run("sd 6\n");
    EXPECT_EQ(game->limits().timeMode, TimeMode::FixedDepth);
    EXPECT_EQ(game->limits().fixedDepth, 6);
    EXPECT_EQ(game->limits().ponderAllowed, 0);
    run("hard\n");
    EXPECT_EQ(game->limits().ponderAllowed, 1);
    run("easy\n");
    EXPECT_EQ(game->limits().ponderAllowed, 0);
}

TEST_F(CommandsTest, FixedDepthStaysWithinTheSearchTables) {
    const std::pair<const char*, int> cases[] = {
        {"sd 0\n", 1}, {"sd -4\n", 1}, {"sd 31\n", 31}, {"sd 99999999999\n", 31}};
    for (const auto& [script, depth] : cases) {
        run(script);
        EXPECT_EQ(game->limits().fixedDepth, depth) << script;
    }
}

TEST_F(CommandsTest, NumbersBeyondRangeAreHeld) {
    run("st 99999999999\n");
    EXPECT_EQ(game->limits().baseTime, 2147483647);
    run("level 40 99999999 0\ntime -50\n");
    EXPECT_EQ(game->limits().baseTime, 0);
    EXPECT_EQ(game->limits().clockRemaining, 0);
}

// Arguments come from the command's own line: a command without them (or
// with a malformed one) is answered with an error and changes nothing, and
// the next line is served as what it is.
TEST_F(CommandsTest, MissingOrMalformedArgumentsLeaveTheNextLineAlone) {
    const std::pair<const char*, const char*> cases[] = {
        {"ping", "Error (missing argument): ping\n"},
        {"sd", "Error (missing argument): sd\n"},
        {"st", "Error (missing argument): st\n"},
        {"time", "Error (missing argument): time\n"},
        {"otim", "Error (missing argument): otim\n"},
        {"level", "Error (missing argument): level\n"},
        {"level 40 5", "Error (missing argument): level\n"},
        {"load", "Error (missing argument): load\n"},
        {"test", "Error (missing argument): test\n"},
        {"perft", "Error (missing argument): perft\n"},
        {"divide", "Error (missing argument): divide\n"},
        {"protover", "Error (missing argument): protover\n"},
        {"accepted", "Error (missing argument): accepted\n"},
        {"rejected", "Error (missing argument): rejected\n"},
        {"ics  \t", "Error (missing argument): ics\n"},
        {"sd abc", "Error (malformed argument): sd abc\n"},
        {"st 10s", "Error (malformed argument): st 10s\n"},
        {"time 5e3", "Error (malformed argument): time 5e3\n"},
        {"otim -", "Error (malformed argument): otim -\n"},
        {"level 40 five 0", "Error (malformed argument): level 40 five 0\n"},
        {"level 40 5:x 0", "Error (malformed argument): level 40 5:x 0\n"},
        {"level x 5 0", "Error (malformed argument): level x 5 0\n"},
        {"perft two", "Error (malformed argument): perft two\n"},
        {"divide 2.5", "Error (malformed argument): divide 2.5\n"},
    };
    run("st 7\nics -\n");
    for (const auto& [command, error] : cases) {
        run("new\nforce\n");
        const SearchLimits before = game->limits();
        EXPECT_EQ(run(std::string(command) + "\ne2e4\n"), error) << command;
        EXPECT_EQ(game->record.gameMoves->size(), 1) << command << ": the move on the next line is played";
        const SearchLimits after = game->limits();
        EXPECT_EQ(after.timeMode, before.timeMode) << command;
        EXPECT_EQ(after.baseTime, before.baseTime) << command;
        EXPECT_EQ(after.clockRemaining, before.clockRemaining) << command;
        EXPECT_EQ(after.fixedDepth, before.fixedDepth) << command;
        EXPECT_FALSE(xboardFrontEnd().icsMode) << command;
    }
    // A word on the next line is a command of its own, never the argument.
    const std::string out = run("load\nbd\nlevel 40\n5 0\n");
    EXPECT_TRUE(out.starts_with("Error (missing argument): load\n")) << out;
    EXPECT_NE(out.find("Error (missing argument): level\nIllegal move: 5\nIllegal move: 0\n"), std::string::npos)
        << out;
    EXPECT_EQ(out.find("Could not open"), std::string::npos) << out;
    // Well-formed arguments after blanks on the same line still count.
    EXPECT_EQ(run("ping \t 9 \r\nlevel 0 2:30 0.5\n"), "pong 9\n");
    EXPECT_EQ(game->limits().baseTime, 12000);
}

TEST_F(CommandsTest, ProtocolReplies) {
    EXPECT_EQ(run("ping 7\nprotover 1\n"), "pong 7\nUnable to set protocol. Missing or illegal protocol data.\n");
    EXPECT_EQ(
        run("protover 2\n"),
        "feature setboard=0 myname=\"Tolvane 1.31\" ping=1 playother=0 san=0 usermove=0 time=1 draw=0 "
        "sigint=0 sigterm=0 reuse=1 analyze=1 colors=0 ics=1 name=0 pause=0 smp=1 option=\"MultiPV -spin 1 1 64\" "
        "done=1\n");
}

// "cores" and "option MultiPV=" set the threads and lines of the next
// searches, held within their ranges; other options are refused.
TEST_F(CommandsTest, CoresAndMultiPvOption) {
    struct {
        const char* input;
        int32_t threads, multiPv;
        const char* reply;
    } cases[] = {
        {"cores 2\n", 2, 1, ""},
        {"cores 0\n", 1, 1, ""},
        {"cores 100000\n", maxSearchThreads(), 1, ""},
        {"option MultiPV=3\n", 1, 3, ""},
        {"option MultiPV=0\n", 1, 1, ""},
        {"option MultiPV=99\n", 1, 64, ""},
        {"option Hash=3\n", 1, 1, "Error (unknown option): Hash=3\n"},
        {"option MultiPV\n", 1, 1, "Error (unknown option): MultiPV\n"},
    };
    for (const auto& c : cases) {
        game->changeLimits([](SearchLimits& l) {
            l.threads = 1;
            l.multiPv = 1;
        });
        EXPECT_EQ(run(c.input), c.reply) << c.input;
        EXPECT_EQ(game->limits().threads, c.threads) << c.input;
        EXPECT_EQ(game->limits().multiPv, c.multiPv) << c.input;
    }
}

TEST_F(CommandsTest, IgnoredCommandsChangeNothing) {
    const uint32_t key = position().hashKey;
    const std::string out =
        run("xboard\npost\nnopost\ncomputer\notim 100\naccepted setboard\nrejected ping\n.\n?\n"
            "name Some Player\nrating 2100 1800\nrandom\nbeep\nics -\n");
    EXPECT_EQ(out, "");
    EXPECT_EQ(position().hashKey, key);
    EXPECT_EQ(game->record.gameMoves->size(), 0);
    EXPECT_EQ(thinkRequests, 0);
}

TEST_F(CommandsTest, ResultConsumesItsWholeLine) {
    EXPECT_EQ(run("result 1-0 {White mates e2e4 and more words}\nping 3\n"), "pong 3\n");
    EXPECT_EQ(game->record.gameMoves->size(), 0);
}

TEST_F(CommandsTest, ServerLines) {
    EXPECT_EQ(run("ics freechess.org\nnew\nresult 1-0 {x}\n"),
              "tellics set 1 Program: Tolvane version 1.31\n"
              "tellics resume\ntellics seek 15 0 r f\ntellics seek 5 0 r f\ntellics seek 2 0 r f\n");
    EXPECT_EQ(run("ics -\nnew\nresult 1-0\n"), "");
}

TEST_F(CommandsTest, CommandWordIsNeverAMove) {
    const std::string out = run("force\nbd\n");
    EXPECT_EQ(out.rfind("Hashvalue: ", 0), 0u);
    EXPECT_EQ(out.find("Illegal move"), std::string::npos);
}

TEST_F(CommandsTest, UnknownWordsAreIllegalMoves) {
    const std::string longWord(100000, 'q');
    // "hint" with no reply expected says nothing.
    const std::string out = run("force\nhint\nnps\n" + longWord + "\nping 1\n");
    EXPECT_EQ(out, "Illegal move: nps\nIllegal move: " + std::string(4096, 'q') + "\npong 1\n");
}

// An en-passant mark written apart after a move belongs to it; on a line of
// its own it is no move.
TEST_F(CommandsTest, EnPassantMarkAfterAMove) {
    EXPECT_EQ(run("force\ne4\na6\ne5\nd5\nexd6 e.p.\ne.p.\nping 1\n"), "Illegal move: e.p.\npong 1\n");
    ASSERT_EQ(game->record.gameMoves->size(), 5);
    EXPECT_EQ(game->record.gameMoves->at(0).toText(), "e5d6");  // the latest
    // Words after a move that are no mark are served as they come.
    EXPECT_EQ(run("new\nforce\ne4 e5 Nf3\nping 2\n"), "pong 2\n");
    EXPECT_EQ(game->record.gameMoves->size(), 3);
}

TEST_F(CommandsTest, LongFileNames) {
    const std::string name(10000, 'f');
    EXPECT_EQ(run("load " + name + "\n"), "Could not open file" + std::string(4096, 'f') + " for reading\n");
}

TEST_F(CommandsTest, EditAsXboardSendsIt) {
    run("new\nforce\nedit\n#\nc\nKe8\nc\nKe1\nQd1\n.\n");
    EXPECT_EQ(position().pieceAt(61), BKING);
    EXPECT_EQ(position().pieceAt(5), WKING);
    EXPECT_EQ(position().pieceAt(4), WQUEEN);
    EXPECT_EQ(position().pieceCount, 3);
    EXPECT_EQ(position().material, 900);
    EXPECT_EQ(position().sideToMove, WHITE);
    EXPECT_EQ(thinkRequests, 0);
}

// With Black to move xboard plays a2a3 first when a white pawn stands on a2
// in the set-up position, or else sends "black" and "force".
TEST_F(CommandsTest, EditWithBlackToMove) {
    run("new\nforce\na2a3\nedit\n#\nKe1\nPa2\nc\nKe8\nPa7\n.\n");
    EXPECT_EQ(position().sideToMove, BLACK);
    EXPECT_EQ(position().pieceAt(9), WPAWN);
    EXPECT_EQ(position().pieceAt(17), EMPTY);
    EXPECT_EQ(position().pieceCount, 4);
    run("new\nforce\nblack\nforce\nedit\n#\nKe1\nc\nKe8\nRh8\n.\n");
    EXPECT_EQ(position().sideToMove, BLACK);
    EXPECT_EQ(position().pieceAt(64), BROOK);
    EXPECT_EQ(position().pieceCount, 3);
    EXPECT_EQ(run("go\nforce\n"), "");
    EXPECT_EQ(game->limits().engineSide, BLACK);
}

TEST_F(CommandsTest, EditIgnoresWordsThatPlaceNothing) {
    run("force\nedit\nx\nK\nKe\nKz1\nKe9\nZe4\nhello\n#\n##\nKe1\nxe1\nxe1\nKe1\nc\nKe8\n.\n");
    EXPECT_EQ(position().pieceCount, 2);
    EXPECT_EQ(position().whiteKingSquare, 5);
    EXPECT_EQ(position().blackKingSquare, 61);
}

// Moves made before the edit belong to another board.
TEST_F(CommandsTest, EditStartsANewHistory) {
    EXPECT_EQ(run("force\ne2e4\nedit\n#\nKe1\nc\nKe8\n.\nundo\n"), "Takeback not possible\n");
    EXPECT_EQ(position().epSquare, 0);
    EXPECT_EQ(position().pieceCount, 2);
}

TEST_F(CommandsTest, UndoAndRemove) {
    EXPECT_EQ(run("force\nundo\n"), "Takeback not possible\n");
    EXPECT_EQ(run("force\ne2e4\nremove\n"), "");
    EXPECT_EQ(game->record.gameMoves->size(), 0);
    EXPECT_EQ(run("force\nremove\n"), "Takeback not possible\n");
    EXPECT_EQ(run("force\ne2e4\ne7e5\ng1f3\nremove\n"), "");
    EXPECT_EQ(game->record.gameMoves->size(), 1);
    EXPECT_EQ(position().sideToMove, BLACK);
}

// After "undo" the side that made the taken-back move is to move again; when
// that is the engine it thinks at once.
TEST_F(CommandsTest, UndoLetsTheEngineThinkAgain) {
    run("force\ne2e4\ne7e5\ngo\n");
    EXPECT_EQ(thinkRequests, 1);
    EXPECT_EQ(game->limits().engineSide, WHITE);
    run("undo\n");
    EXPECT_EQ(thinkRequests, 1);
    run("undo\n");
    EXPECT_EQ(thinkRequests, 2);
}

TEST_F(CommandsTest, MoveInForceModeStartsNoSearch) {
    run("force\ne2e4\n");
    EXPECT_EQ(thinkRequests, 0);
    run("new\ne2e4\n");
    EXPECT_EQ(thinkRequests, 1);
}

TEST_F(CommandsTest, AnalyzeAndExit) {
    run("force\nanalyze\n");
    EXPECT_EQ(game->limits().mode, SearchMode::Analyse);
    EXPECT_EQ(game->forceMode, 0);
    EXPECT_EQ(thinkRequests, 1);
    run("e2e4\n");
    EXPECT_EQ(thinkRequests, 2);
    run("exit\n");
    EXPECT_EQ(game->limits().mode, SearchMode::Play);
    EXPECT_EQ(thinkRequests, 2);
}

TEST_F(CommandsTest, WhiteAndBlackSetTheSideToMove) {
    run("force\ne2e4\nwhite\n");
    EXPECT_EQ(position().sideToMove, WHITE);
    EXPECT_EQ(game->limits().engineSide, BLACK);
    EXPECT_EQ(position().epSquare, 0);  // e4 is no black pawn to take
    run("black\n");
    EXPECT_EQ(position().sideToMove, BLACK);
    EXPECT_EQ(game->limits().engineSide, WHITE);
}

// With no search running the board display evaluates as the search does:
// it reads and fills the pawn table. During a search it leaves the table alone.
TEST_F(CommandsTest, BoardDisplayUsesThePawnTableOnlyWhenNoSearchRuns) {
    setFen("4k3/pp6/8/8/8/8/6PP/4K3 w - - 0 1");
    const uint32_t pawnKey = position().pawnHashKey;
    theHashTables->clear();
    game->thinkRequest = 1;  // a search is running
    const std::string during = captured([&] { printBoard(*game, position()); });
    EXPECT_FALSE(theHashTables->probePawn(pawnKey));
    game->thinkRequest = 0;

    const std::string idle = run("bd\n");
    const auto entry = theHashTables->probePawn(pawnKey);
    ASSERT_TRUE(entry) << "bd stores the pawn score as the search would";
    const int16_t evaluation = position().evaluate(-30000, 30000);
    EXPECT_NE(idle.find("Eval: " + std::to_string(evaluation) + "\n"), std::string::npos) << idle;
    EXPECT_NE(during.find("Eval: " + std::to_string(evaluation) + "\n"), std::string::npos) << during;

    // A stored score is read, as the search reads it (the same pawns in another phase).
    theHashTables->storePawn(pawnKey, static_cast<int16_t>(entry->score + 40), 0, 0);
    EXPECT_NE(run("bd\n").find("Eval: " + std::to_string(evaluation + 40) + "\n"), std::string::npos);
}

TEST_F(CommandsTest, EndOfInputEndsTheInterpreter) {
    run("force\n");
    EXPECT_EQ(game->running, 0);
    EXPECT_TRUE(state().isAbandoned());
}

TEST_F(CommandsTest, UnplayablePositionIsNeverSearched) {
    const std::string out = run("force\nedit\n#\nKe1\n.\ngo\ne2e4\nlegal\nescapes\nperft 2\n");
    const std::string why = "Illegal position: Black must have exactly one king\n";
    EXPECT_EQ(out, "tellusererror " + why +            // go
                       "Illegal move: e2e4\n" +        // the move, which changes nothing
                       why + why +                     // legal, escapes
                       why + "tellusererror " + why);  // perft, then the engine's turn
    EXPECT_EQ(thinkRequests, 0);
}

}  // namespace
