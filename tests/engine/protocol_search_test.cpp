// Games and searches through the engine program, as an interface drives
// them: fixed depth and fixed time, clock play with pondering, analysis,
// take-backs during play, mates, quitting mid-search, the EPD runner with
// real searches, and the bench.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/engine_process.h"
#include "tests/support/temp_file.h"
#include "tests/support/thinking_line.h"

namespace {

using Lines = std::vector<std::string>;
using std::chrono::milliseconds;

bool isResult(const std::string& l) {
    return startsWith(l, "1-0 {") || startsWith(l, "0-1 {") || startsWith(l, "1/2-1/2 {");
}

struct Thinking {
    int depth;
    int value;
    std::string line;  // the principal variation
};

std::optional<Thinking> thinking(const std::string& l) {
    const auto t = parseThinkingLine(l);
    if (!t) return std::nullopt;
    return Thinking{t->depth, t->value, t->line()};
}

class SearchProtocolTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine.skipStartup()); }

    Lines exchange(const Lines& commands, milliseconds timeout = milliseconds(5000)) {
        return exchangeLines(engine, commands, timeout);
    }

    // Lines up to and including the engine's next "move" line.
    Lines untilMove(milliseconds timeout = milliseconds(30000)) {
        auto lines = engine.readUntilMatch([](const std::string& l) { return startsWith(l, "move "); }, timeout);
        EXPECT_TRUE(lines.has_value()) << "no move; got: " << ::testing::PrintToString(engine.lastLines());
        return lines.value_or(Lines{});
    }

    // The first legal move of the game position, as "legal" lists it
    // (thinking lines of a ponder search may come in between).
    std::string firstLegalMove() {
        for (const auto& l : exchange({"legal"}))
            if (isCoordinateMove(l)) return l;
        return std::string();
    }

    EngineProcess engine{TOLVANE_BINARY};
};

std::string moveOf(const Lines& lines) { return lines.empty() ? "" : lines.back().substr(5); }

// Thinking lines of a search must count the depths 1, 2, ... upwards.
std::vector<Thinking> thinkingLines(const Lines& lines) {
    std::vector<Thinking> out;
    for (const auto& l : lines)
        if (auto t = thinking(l)) out.push_back(*t);
    return out;
}

TEST_F(SearchProtocolTest, FixedDepthPlaysAtTheDepthWithOneLinePerIteration) {
    engine.send("sd 4");
    engine.send("go");
    const Lines lines = untilMove();
    const auto iterations = thinkingLines(lines);
    ASSERT_EQ(iterations.size(), 4u) << ::testing::PrintToString(lines);
    for (int d = 1; d <= 4; ++d) EXPECT_EQ(iterations[d - 1].depth, d);
    // The move is the first of the last line, and the engine then goes idle.
    EXPECT_TRUE(startsWith(iterations.back().line, moveOf(lines) + " "));
    EXPECT_EQ(exchange({}), Lines{});
    EXPECT_FALSE(engine.readLine(milliseconds(300)).has_value());
}

TEST_F(SearchProtocolTest, FixedDepthSearchRepeatsExactly) {
    auto run = [](Lines& out) {
        EngineProcess e(TOLVANE_BINARY);
        ASSERT_TRUE(e.skipStartup());
        e.send("sd 5");
        e.send("go");
        auto lines = e.readUntilMatch([](const std::string& l) { return startsWith(l, "move "); }, milliseconds(30000));
        ASSERT_TRUE(lines);
        for (const auto& l : *lines) {
            // Everything but the time column.
            if (const auto t = parseThinkingLine(l))
                out.push_back(std::to_string(t->depth) + " " + std::to_string(t->value) + " " +
                              std::to_string(t->nodes) + " " + t->line());
            else
                out.push_back(l);
        }
    };
    Lines first, second;
    run(first);
    run(second);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.size(), 6u);
}

TEST_F(SearchProtocolTest, FixedTimeMoveThenIdle) {
    engine.send("st 1");
    engine.send("go");
    const Lines lines = untilMove(milliseconds(10000));
    EXPECT_FALSE(thinkingLines(lines).empty());
    // No pondering with a fixed time per move.
    EXPECT_EQ(exchange({}), Lines{});
    EXPECT_FALSE(engine.readLine(milliseconds(300)).has_value());
}

// Words that name no legal move are answered as they come, and the search
// goes on undisturbed (no iteration starts over): a 100 kB line of them
// during a one-second search delays nothing.
TEST_F(SearchProtocolTest, WordsThatAreNoMovesLeaveTheSearchAlone) {
    constexpr int WORDS = 20480;
    std::string junk;
    for (int i = 0; i < WORDS; ++i) junk += "junk ";
    engine.send("st 1");
    engine.send("e2e4");
    engine.send(junk);
    Lines lines = untilMove(milliseconds(15000));
    int depth = 0;
    for (const Thinking& t : thinkingLines(lines)) {
        EXPECT_GT(t.depth, depth) << "the search started over";
        depth = t.depth;
    }
    EXPECT_GT(depth, 0);
    const Lines rest = exchange({});
    lines.insert(lines.end(), rest.begin(), rest.end());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Illegal move: junk"), WORDS);
}

// Each move during an analysis stops it and starts it again on the new
// position: a long run of them is served to the end, and the analysis goes
// on from the position they leave.
TEST_F(SearchProtocolTest, MovesDuringAnAnalysisAreServedInTurn) {
    constexpr int PAIRS = 300;
    engine.send("analyze");
    for (int i = 0; i < PAIRS; ++i) {
        engine.send("e2e4");
        engine.send("undo");
    }
    exchange({"exit"}, milliseconds(20000));
    engine.send("bd");
    const Lines board = exchange({});
    EXPECT_NE(std::find(board.begin(), board.end(), "|WP|WP|WP|WP|WP|WP|WP|WP|"), board.end());
}

// "hint" names the reply the engine expects to its last move, the second
// move of its last line, while the game is in the position that move
// reached; otherwise it says nothing.
TEST_F(SearchProtocolTest, HintNamesTheExpectedReply) {
    EXPECT_EQ(exchange({"hint"}), Lines{});
    engine.send("sd 4");
    engine.send("go");
    const Lines lines = untilMove();
    const auto iterations = thinkingLines(lines);
    ASSERT_FALSE(iterations.empty());
    const std::string line = iterations.back().line;
    const std::size_t second = line.find(' ') + 1;
    ASSERT_NE(second, 0u) << "a line of one move: " << line;
    const std::string reply = line.substr(second, line.find(' ', second) - second);
    EXPECT_EQ(exchange({"hint"}), Lines{"Hint: " + reply});
    EXPECT_EQ(exchange({"force", reply, "hint"}), Lines{});
    EXPECT_EQ(exchange({"undo", "hint"}), Lines{"Hint: " + reply});
}

TEST_F(SearchProtocolTest, WholeGameAgainstScriptedRepliesEndsInMate) {
    // The engine plays White at depth 3; Black always answers with the
    // first move of its legal-move list.
    engine.send("sd 3");
    engine.send("go");
    std::string result;
    for (int move = 0; move < 150 && result.empty(); ++move) {
        const Lines lines = untilMove();
        ASSERT_FALSE(lines.empty());
        const auto iterations = thinkingLines(lines);
        ASSERT_FALSE(iterations.empty());
        for (size_t i = 0; i < iterations.size(); ++i) EXPECT_EQ(iterations[i].depth, static_cast<int>(i) + 1);
        const bool mate = iterations.back().value > 20000;
        EXPECT_TRUE(iterations.size() == 3u || mate) << ::testing::PrintToString(lines);
        // Black's legal moves; none once the game is over, and the result
        // line comes with or right after the move.
        Lines replies;
        for (const auto& l : exchange({"legal"})) {
            if (isResult(l))
                result = l;
            else if (isCoordinateMove(l))
                replies.push_back(l);
        }
        if (replies.empty()) {
            if (result.empty()) {
                auto end = engine.readUntilMatch(isResult, milliseconds(5000));
                ASSERT_TRUE(end);
                result = end->back();
            }
            break;
        }
        engine.send(replies.front());
    }
    EXPECT_EQ(result, "1-0 {White mates}");
}

TEST_F(SearchProtocolTest, PonderingStartsAfterTheMoveAndTheOpponentsMoveEndsIt) {
    // A 3-second clock: 300 ms a move. Pondering is allowed by default.
    engine.send("time 300");
    engine.send("go");
    untilMove();
    // The ponder search prints its own thinking lines on the opponent's time.
    const auto ponderLine = engine.readLine(milliseconds(5000));
    ASSERT_TRUE(ponderLine.has_value());
    EXPECT_TRUE(thinking(*ponderLine).has_value()) << *ponderLine;
    // It plays nothing by itself.
    const Lines meanwhile = exchange({});
    for (const auto& l : meanwhile) EXPECT_FALSE(startsWith(l, "move ")) << l;
    // The opponent's move interrupts it; the engine thinks and answers.
    engine.send(firstLegalMove());
    const Lines answer = untilMove(milliseconds(10000));
    EXPECT_FALSE(answer.empty());
    // "easy" stops pondering: after the next move the engine stays quiet.
    engine.send("easy");
    engine.send(firstLegalMove());
    untilMove(milliseconds(10000));
    exchange({});
    EXPECT_FALSE(engine.readLine(milliseconds(300)).has_value());
}

TEST_F(SearchProtocolTest, AnalysisRestartsAfterAMoveAndStopsOnExit) {
    engine.send("analyze");
    auto first = engine.readLine(milliseconds(5000));
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(startsWith(*first, "1 ")) << *first;
    engine.send("e2e4");
    // The analysis of the new position starts over at depth 1.
    auto restarted = engine.readUntilMatch(
        [](const std::string& l) { return startsWith(l, "1 ") && l.find(" e7") != std::string::npos; },
        milliseconds(5000));
    ASSERT_TRUE(restarted) << ::testing::PrintToString(engine.lastLines());
    const Lines rest = exchange({"exit"});
    for (const auto& l : rest) EXPECT_FALSE(startsWith(l, "move ")) << l;
    for (const auto& l : *restarted) EXPECT_FALSE(startsWith(l, "move ")) << l;
    EXPECT_FALSE(engine.readLine(milliseconds(300)).has_value());
}

TEST_F(SearchProtocolTest, UndoAndRemoveDuringPlay) {
    engine.send("sd 2");
    engine.send("go");
    untilMove();
    engine.send(firstLegalMove());
    untilMove();
    // "undo" takes back the engine's move and it thinks again at once.
    engine.send("undo");
    const Lines again = untilMove();
    EXPECT_EQ(thinkingLines(again).size(), 2u);
    // "remove" takes back the engine's and the user's move: the user moves.
    const Lines removed = exchange({"remove"});
    for (const auto& l : removed) EXPECT_FALSE(startsWith(l, "move ")) << l;
    const std::string reply = firstLegalMove();
    engine.send(reply);
    const Lines answer = untilMove();
    for (const auto& l : answer) EXPECT_FALSE(startsWith(l, "Illegal move")) << l;
}

class SearchMateProtocolTest : public SearchProtocolTest {
protected:
    TempFile mateInOne{"mate.fen", "7k/8/5K2/8/8/8/8/6Q1 w - - 0 1\n"};
};

TEST_F(SearchMateProtocolTest, MateIsPlayedAtOnceInEveryMode) {
    // Five minutes on the clock would allow 7.5 s; fixed depth 10 would go
    // on to depth 10; the mate at depth 2 is played at once in both.
    for (const char* mode : {"level 40 5 0", "sd 10"}) {
        EngineProcess e(TOLVANE_BINARY);
        ASSERT_TRUE(e.skipStartup());
        e.send(mode);
        e.send("load " + mateInOne.path());
        e.send("go");
        auto lines = e.readUntilMatch([](const std::string& l) { return isResult(l); }, milliseconds(5000));
        ASSERT_TRUE(lines) << mode << ": " << ::testing::PrintToString(e.lastLines());
        const auto iterations = thinkingLines(*lines);
        ASSERT_FALSE(iterations.empty());
        EXPECT_EQ(iterations.back().depth, 2) << mode;
        EXPECT_EQ(iterations.back().value, 29999) << mode;
        ASSERT_GE(lines->size(), 2u);
        EXPECT_EQ((*lines)[lines->size() - 2], "move g1g7") << mode;
        EXPECT_EQ(lines->back(), "1-0 {White mates}") << mode;
    }
}

TEST_F(SearchProtocolTest, QuitDuringASearchEndsTheProgramAtOnce) {
    engine.send("go");  // 7.5 s for the first move on the standard clock
    ASSERT_TRUE(engine.readLine(milliseconds(5000)).has_value());
    engine.send("quit");
    EXPECT_EQ(engine.waitForExit(milliseconds(1000)), 0);
}

// The first line of every search, a ponder search's too, is from the
// engine's side and names the move it would play. Here the material balance
// lies far from what the side to move sees of it.
TEST_F(SearchProtocolTest, FirstLinesShowTheEnginesSideAndAMove) {
    // Black, a rook down, at depth 1.
    TempFile behind("behind.fen", "4k3/8/8/8/8/8/8/R3K3 b - - 0 1\n");
    exchange({"load " + behind.path(), "sd 1"});
    engine.send("go");
    const Lines lines = untilMove();
    const auto iterations = thinkingLines(lines);
    ASSERT_EQ(iterations.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_LT(iterations[0].value, -300);
    EXPECT_EQ(iterations[0].line, moveOf(lines) + " ");

    // White, a queen up, ponders on Black's reply after its move.
    EngineProcess ponderer(TOLVANE_BINARY);
    ASSERT_TRUE(ponderer.skipStartup());
    TempFile ahead("ahead.fen", "4k3/8/8/8/8/8/8/Q3K3 w - - 0 1\n");
    for (const std::string& l : Lines{"load " + ahead.path(), "time 300", "go"}) ponderer.send(l);
    ASSERT_TRUE(ponderer.readUntilMatch([](const std::string& l) { return startsWith(l, "move "); }));
    const auto first = ponderer.readLine(milliseconds(5000));
    ASSERT_TRUE(first);
    const auto t = thinking(*first);
    ASSERT_TRUE(t) << *first;
    EXPECT_EQ(t->depth, 1);
    EXPECT_GT(t->value, 300) << *first;
    EXPECT_FALSE(t->line.empty()) << *first;
}

TEST_F(SearchProtocolTest, AtTheFiftyMoveLimitTheRootIsSearched) {
    // Taking the queen starts a new count: no draw, the game goes on.
    TempFile fifty("fifty.fen", "4k3/8/8/8/8/8/8/q2QK3 w - - 100 90\n");
    exchange({"load " + fifty.path(), "sd 3"});
    engine.send("go");
    EXPECT_EQ(moveOf(untilMove()), "d1a1");
    EXPECT_EQ(exchange({}), Lines{});
}

TEST_F(SearchProtocolTest, AlmostNoTimeLeftStillMoves) {
    engine.send("time 20");  // 0.2 s on the clock: at most 20 ms for the move
    engine.send("go");
    const Lines lines = untilMove(milliseconds(5000));
    EXPECT_FALSE(lines.empty());
}

TEST_F(SearchProtocolTest, EpdRunnerSolvesMatesAtFixedDepth) {
    TempFile suite("mates.epd",
                   "7k/8/5K2/8/8/8/8/6Q1 w - - bm Qg7#; id \"queen\";\n"
                   "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd8#; id \"back rank\";\n");
    const Lines lines = exchange({"sd 3", "test " + suite.path()}, milliseconds(60000));
    Lines report;
    for (const auto& l : lines)
        if (startsWith(l, "Number ") || startsWith(l, "Average searchdepth")) report.push_back(l);
    EXPECT_EQ(report,
              (Lines{"Number of test positions: 2", "Number of solutions found: 2", "Average searchdepth: 2.00"}));
}

TEST_F(SearchProtocolTest, BenchCountIsTheRecordedSignatureEveryTime) {
    std::ifstream file(std::string(TOLVANE_SOURCE_DIR) + "/tests/bench.signature");
    std::string signature;
    file >> signature;
    ASSERT_FALSE(signature.empty());
    for (int run = 0; run < 2; ++run) {
        engine.send("bench");
        auto lines =
            engine.readUntilMatch([](const std::string& l) { return startsWith(l, "Bench: "); }, milliseconds(120000));
        ASSERT_TRUE(lines);
        EXPECT_TRUE(startsWith(lines->back(), "Bench: " + signature + " nodes, ")) << lines->back();
    }
    // The game is untouched: the engine still plays from the start position.
    EXPECT_EQ(exchange({"legal"}).size(), 20u);
}

}  // namespace
