// Conversations about positions from files and positions the engine cannot
// play: "load" with its messages, perft and divide on loaded positions, the
// EPD test runner's refusals, and words of any length.
#include <gtest/gtest.h>

#include <ostream>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/engine_process.h"
#include "tests/support/temp_file.h"

namespace {

using Lines = std::vector<std::string>;
using std::chrono::milliseconds;

class LoadProtocolTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine.skipStartup());
        engine.send("force");
    }

    Lines exchange(const Lines& commands, milliseconds timeout = milliseconds(5000)) {
        return exchangeLines(engine, commands, timeout);
    }

    EngineProcess engine{TOLVANE_BINARY};
};

TEST_F(LoadProtocolTest, LoadFen) {
    TempFile file("pos.fen", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1\n");
    EXPECT_EQ(exchange({"load " + file.path()}), Lines{"Position loaded"});
    // Black to move with e3 as the en-passant field: d4 then dxe3 is possible.
    EXPECT_EQ(exchange({"e7e5", "bd"})[1], "Material: 0");
    EXPECT_EQ(exchange({"undo", "undo"}), Lines{"Takeback not possible"});
}

TEST_F(LoadProtocolTest, LoadEpdWithId) {
    TempFile file("suite.epd", "4k3/8/8/8/8/8/8/4K1N1 w - - bm Nf3; id \"test 1\";\n");
    EXPECT_EQ(exchange({"load " + file.path()}), Lines{"Position loaded: test 1"});
    EXPECT_EQ(exchange({"legal"}).size(), 8u);  // five king moves, three knight moves
}

TEST_F(LoadProtocolTest, LoadFailures) {
    const std::string missing = ::testing::TempDir() + "tolvane_missing.fen";
    EXPECT_EQ(exchange({"load " + missing}), Lines{"Could not open file" + missing + " for reading"});
    TempFile corrupt("CORRUPT.FEN", "4k3/8/8/8/8/8/8/4K3 W - - 0 1\n");
    std::string lower = corrupt.path();
    lower.replace(lower.size() - 11, 11, "corrupt.fen");
    EXPECT_EQ(exchange({"load " + corrupt.path()}), Lines{lower + " is corrupt or is not a fen or epd-file"});
    // The position stays as it was.
    EXPECT_EQ(exchange({"bd"})[4], "Total pieces :32");
}

// Every malformed placement is refused and the game stays as it was.
TEST_F(LoadProtocolTest, MalformedPlacementIsCorrupt) {
    const char* const records[] = {
        "4k3/8/8/8/8/8/8/8/8/4K3 w - - 0 1",                         // ten ranks
        "4k3/8/8/8/8/8/8/4K3pppp w - - 0 1",                         // past file h
        "rnbqkbnr/ppppXppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",  // a letter that names no man
        "rnbqkbnr/pppp9/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",     // a 9
        "rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",   // a rank of seven squares
        "rnbqkbnr/pppppppp/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",    // seven ranks
    };
    exchange({"e2e4"});
    for (const char* record : records) {
        TempFile file("bad.fen", std::string(record) + "\n");
        EXPECT_EQ(exchange({"load " + file.path()}), Lines{file.path() + " is corrupt or is not a fen or epd-file"})
            << record;
    }
    EXPECT_EQ(exchange({"undo", "legal"}).size(), 20u);
}

// The half-move counters of a FEN and the operations of an EPD record may be
// left out, with or without a blank after the four fields.
TEST_F(LoadProtocolTest, FourFieldRecordsLoad) {
    for (const char* name : {"four.fen", "four.epd"})
        for (const char* end : {"", "\n", " \r\n"}) {
            TempFile file(name, std::string("4k3/8/8/8/8/8/8/4K1N1 b - -") + end);
            EXPECT_EQ(exchange({"load " + file.path()}), Lines{"Position loaded"}) << name;
            EXPECT_EQ(exchange({"legal"}).size(), 5u) << name;  // the black king's moves
        }
}

struct Unplayable {
    const char* name;
    const char* fen;
    const char* why;
};
// A case shows as its name in test reports.
void PrintTo(const Unplayable& c, std::ostream* os) { *os << c.name; }

const Unplayable unplayable[] = {
    {"NoKings", "8/8/8/8/8/8/8/8 w - - 0 1", "White must have exactly one king"},
    {"TwoBlackKings", "k6k/8/8/8/8/8/8/4K3 w - - 0 1", "Black must have exactly one king"},
    {"PawnOnLastRank", "P3k3/8/8/8/8/8/8/4K3 w - - 0 1", "a pawn stands on the first or last rank"},
    {"PawnOnFirstRank", "4k3/8/8/8/8/8/8/p3K3 b - - 0 1", "a pawn stands on the first or last rank"},
    {"SideNotToMoveInCheck", "4k3/8/8/8/8/8/8/4K2r b - - 0 1", "the side not to move is in check"},
    {"SeventeenMen", "4k3/8/8/8/8/QQQQQQQQ/QQQQQQQQ/4K3 w - - 0 1", "White has more than 16 men"},
};

class UnplayableTest : public LoadProtocolTest, public ::testing::WithParamInterface<Unplayable> {};

// Such a position loads and shows, but the engine neither searches it nor
// accepts moves in it, and it goes on serving commands.
TEST_P(UnplayableTest, LoadsButIsNotPlayed) {
    const Unplayable& c = GetParam();
    TempFile file("bad.fen", std::string(c.fen) + "\n");
    EXPECT_EQ(exchange({"load " + file.path()}), Lines{"Position loaded"});
    const std::string reason = std::string("Illegal position: ") + c.why;
    EXPECT_EQ(exchange({"go"}), Lines{"tellusererror " + reason});
    EXPECT_EQ(exchange({"force", "e1e2", "legal", "perft 2"}), (Lines{"Illegal move: e1e2", reason, reason}));
    const Lines board = exchange({"bd"});
    ASSERT_EQ(board.size(), 25u);
    EXPECT_EQ(board[2], std::string("Eval: none (") + c.why + ")");
    EXPECT_EQ(exchange({"new", "legal"}).size(), 20u);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnplayableTest, ::testing::ValuesIn(unplayable),
                         [](const auto& info) { return std::string(info.param.name); });

// A stale en-passant square would let the generator take a pawn that is not there.
TEST_F(LoadProtocolTest, EnPassantSquareWithoutItsPawnIsDropped) {
    TempFile file("ep.fen", "4k3/8/8/3P4/8/8/8/4K3 w - e6 0 1\n");
    EXPECT_EQ(exchange({"load " + file.path()}), Lines{"Position loaded"});
    EXPECT_EQ(exchange({"d5e6"}), Lines{"Illegal move: d5e6"});
    EXPECT_EQ(exchange({"perft 1"})[0].substr(0, 17), "Perft 1: 6 nodes ");
}

TEST_F(LoadProtocolTest, PerftAndDivideOnTheReferencePositions) {
    std::ifstream data(std::string(TOLVANE_DATA_DIR) + "/perft.txt");
    ASSERT_TRUE(data.is_open());
    std::string line;
    int positions = 0;
    while (std::getline(data, line)) {
        if (line.empty() || line[0] == '#') continue;
        // FEN ; D1 n ; D2 n ; ...
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string f; std::getline(parts, f, ';');) fields.push_back(f);
        ASSERT_GE(fields.size(), 4u);
        const std::string fen = fields[0].substr(0, fields[0].find_last_not_of(' ') + 1);
        auto count = [&](int depth) {
            std::istringstream field(fields[depth]);
            std::string label;
            uint64_t n = 0;
            field >> label >> n;
            return n;
        };

        TempFile file("perft.fen", fen + "\n");
        ASSERT_EQ(exchange({"load " + file.path()}), Lines{"Position loaded"}) << fen;
        const Lines perft = exchange({"perft 3"}, milliseconds(30000));
        ASSERT_EQ(perft.size(), 1u);
        EXPECT_TRUE(startsWith(perft[0], "Perft 3: " + std::to_string(count(3)) + " nodes in ")) << fen << perft[0];
        EXPECT_EQ(perft[0].substr(perft[0].size() - 6), " kN/s)");

        const Lines divide = exchange({"divide 2"});
        ASSERT_EQ(divide.size(), count(1) + 1) << fen;
        EXPECT_EQ(divide.back(), "Total: " + std::to_string(count(2)));
        // The game position is unchanged: its legal moves are the divide's moves, in order.
        const Lines legal = exchange({"legal"});
        ASSERT_EQ(legal.size(), count(1));
        for (std::size_t i = 0; i < legal.size(); ++i) EXPECT_TRUE(startsWith(divide[i], legal[i] + " "));
        ++positions;
    }
    EXPECT_GE(positions, 4);
}

TEST_F(LoadProtocolTest, EpdTestRefusals) {
    EXPECT_EQ(exchange({"test x.epd"}),
              Lines{"Testing can only be done with fixed depth or fixed time (commands sd and st)"});
    const std::string missing = ::testing::TempDir() + "tolvane_missing.epd";
    EXPECT_EQ(exchange({"sd 3", "test " + missing}), Lines{"Could not open file" + missing + " for reading"});
    TempFile fen("suite.fen", "4k3/8/8/8/8/8/8/4K3 w - - 0 1\n");
    EXPECT_EQ(exchange({"test " + fen.path()}), Lines{fen.path() + " is not an EPD file"});
}

// Every record is set up, shown and handed to the play loop; the report
// follows. Unreadable and unplayable records are not counted.
TEST_F(LoadProtocolTest, EpdTestWalksTheSuite) {
    TempFile suite("suite.epd",
                   "# a header line\n"
                   "4k3/8/8/8/8/8/8/4K1N1 w - - bm Nf3; id \"first\";\n"
                   "garbage\n"
                   "8/8/8/8/8/8/8/8 w - - bm Kd1; id \"no kings\";\n"
                   "Kk\n"
                   "4k3/8/8/8/8/8/8/4K1N1 b - - bm Kd7 Ke7;\n");
    const Lines lines = exchange({"sd 2", "test " + suite.path()}, milliseconds(60000));
    std::vector<std::string> loaded, report;
    for (const auto& l : lines) {
        if (startsWith(l, "Position ") || startsWith(l, "Line ")) loaded.push_back(l);
        if (startsWith(l, "Test ") || startsWith(l, "Number ") || startsWith(l, "Total number") ||
            startsWith(l, "Average "))
            report.push_back(l);
    }
    EXPECT_EQ(loaded, (Lines{"Line 1 skipped: not an EPD record (the placement holds a character that names no man)",
                             "Position loaded: first Best move: Nf3",
                             "Line 3 skipped: not an EPD record (it does not have the four position fields)",
                             "Position skipped: no kings (White must have exactly one king)",
                             "Line 5 skipped: not an EPD record (it does not have the four position fields)",
                             "Position loaded Best move: Kd7 Ke7"}));
    ASSERT_EQ(report.size(), 6u);
    EXPECT_EQ(report[0], "Test " + suite.path() + " completed (Tolvane v1.31)");
    EXPECT_EQ(report[1], "Number of test positions: 2");
    EXPECT_TRUE(startsWith(report[2], "Number of solutions found: "));
    EXPECT_TRUE(startsWith(report[3], "Total number of nodes considered: "));
    EXPECT_TRUE(startsWith(report[4], "Average searchdepth: "));
    EXPECT_TRUE(startsWith(report[5], "Average NPS: "));
    // The game is the last record, with every move taken back.
    const Lines board = exchange({"bd"});
    EXPECT_EQ(board[4], "Total pieces :3");
    // The engine plays the side to move of the last record: "force" first,
    // or it would think about that position again.
    EXPECT_EQ(exchange({"force", "undo"}), Lines{"Takeback not possible"});
}

TEST_F(LoadProtocolTest, WordsOfAnyLength) {
    const std::string word(1 << 20, 'e');
    const Lines lines = exchange({word, "ping " + word, "load " + word});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Illegal move: " + word.substr(0, 4096));
    EXPECT_EQ(lines[1], "pong " + word.substr(0, 4096));
    EXPECT_EQ(lines[2], "Could not open file" + word.substr(0, 4096) + " for reading");
    EXPECT_EQ(exchange({"legal"}).size(), 20u);
}

}  // namespace
