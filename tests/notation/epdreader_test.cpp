// The FEN/EPD reader: fields, counters, operations, malformed records.
#include "notation/epdreader.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "board/position.h"
#include "board/types.h"
#include "notation/fen.h"
#include "tests/support/fen_util.h"
#include "tests/support/temp_file.h"

namespace {

// Checks how EpdReader turns lines of a file into positions and what it reports for lines it
// refuses. Most tests write text to a TempFile, open it through the Reader helper, call
// readPosition once per record and then query the fields, which describe the record read last. The
// field table runs through one parameterised test that covers accepted and refused records alike.
// Further tests cover operations, file types, endless input and setUpFen, which must refuse text
// with the same messages.
constexpr const char* afterE4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1\n";

struct Reader {
    // open takes the name by reference and may rewrite it, so the helper keeps a copy of its own.
    // The result is stored rather than asserted, which leaves that check to the test.
    explicit Reader(const TempFile& file) : name(file.path()) { opened = reader.open(name); }
    EpdReader reader;
    std::string name;
    bool opened;
};

TEST(EpdReaderTest, FenRecordFields) {
    TempFile file("pos.fen", afterE4);
    Reader r(file);
    ASSERT_TRUE(r.opened);
    EXPECT_EQ(r.reader.fileType(), EpdReader::FileType::Fen);
    ASSERT_TRUE(r.reader.readPosition());
    EXPECT_EQ(r.reader.sideToMove(), 0);
    EXPECT_EQ(r.reader.castleWhiteShort(), 1);
    EXPECT_EQ(r.reader.castleWhiteLong(), 1);
    EXPECT_EQ(r.reader.castleBlackShort(), 1);
    EXPECT_EQ(r.reader.castleBlackLong(), 1);
    // The record names e3 (21), the square passed over; the reader gives the pawn's own square, 21
    // + 8 = 29.
    EXPECT_EQ(r.reader.epSquare(), 29);  // e4, the pawn that advanced
    EXPECT_EQ(r.reader.halfmoveClock(), 0);
    EXPECT_EQ(r.reader.pieceOn(5), WKING);
    EXPECT_EQ(r.reader.pieceOn(13), EMPTY);
    EXPECT_EQ(r.reader.pieceOn(29), WPAWN);
    EXPECT_EQ(r.reader.pieceOn(57), BROOK);
    EXPECT_EQ(r.reader.pieceOn(61), BKING);
    EXPECT_TRUE(r.reader.atEnd());
    // Reading past the last record fails quietly instead of repeating it.
    EXPECT_FALSE(r.reader.readPosition());
}

// The last two fields are compared only when problem is null, so refused records carry zeros
// there.
struct FieldCase {
    const char* name;
    const char* record;
    const char* problem;  // nullptr when the record reads
    int epSquare;
    int halfmoves;
};
// A case shows as its name in test reports.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

// Placement alone; tests that use it append the remaining fields.
constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
// The messages are compared as whole texts, so a changed wording in the reader must be changed
// here too.
constexpr const char* NO_MAN = "the placement holds a character that names no man";
constexpr const char* SHORT_RANK = "a rank does not hold eight squares";
constexpr const char* LONG_RANK = "a rank holds more than eight squares";
constexpr const char* RANKS = "the placement does not hold eight ranks";
constexpr const char* SIDE = "the side to move is neither w nor b";
constexpr const char* CASTLING = "the castling field is not - or made of KQkq";
constexpr const char* PASSANT = "the en-passant field names no square the side to move could take on";
constexpr const char* COUNTER = "a move counter is not a number";
constexpr const char* FIELDS = "it does not have the four position fields";

// For White to move the field d6 (44) stands for the black pawn on d5, 44 - 8 = 36. A digit 9 or 0
// is refused as a character before any squares are counted, while 4K4 is refused for its length, 4
// + 1 + 4 = 9. A line break ends the record, so a side to move on the next line does not belong to
// it. Too few fields are reported ahead of a bad placement, as PlacementOnly shows with its three
// ranks.
const FieldCase fieldCases[] = {
    {"NoCastlingStillReadsEnPassant", "4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1\n", nullptr, 29, 0},
    {"BlackEnPassantField", "4k3/8/8/3p4/8/8/8/4K3 w - d6 0 1\n", nullptr, 36, 0},
    {"HalfmoveCounter", "4k3/8/8/8/8/8/8/4K3 w - - 37 60\n", nullptr, 0, 37},
    {"HugeHalfmoveCounterIsHeld", "4k3/8/8/8/8/8/8/4K3 w - - 99999999999999 1\n", nullptr, 0, 1000000},
    {"FourFieldsAtTheEndOfTheFile", "4k3/8/8/8/8/8/8/4K3 w - -", nullptr, 0, 0},
    {"FourFieldsAtTheEndOfALine", "4k3/8/8/8/8/8/8/4K3 w KQkq -\r\n", nullptr, 0, 0},
    {"FiveFields", "4k3/8/8/8/8/8/8/4K3 w - - 12\n", nullptr, 0, 12},
    {"TabsAndBlanksBetweenFields", "  4k3/8/8/8/8/8/8/4K3\tw  -\t- 3 1 \n", nullptr, 0, 3},
    {"BlankLinesBeforeTheRecord", "\n  \r\n4k3/8/8/8/8/8/8/4K3 w - - 5 1\n", nullptr, 0, 5},
    {"UnknownLetter", "rnbqkbnr/ppppXppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n", NO_MAN, 0, 0},
    {"DigitNine", "rnbqkbnr/pppp9/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n", NO_MAN, 0, 0},
    {"DigitZero", "rnbqkbnr/pppp0pppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n", NO_MAN, 0, 0},
    {"SevenSquareRank", "rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n", SHORT_RANK, 0, 0},
    {"SevenSquaresInTheLastRank", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1\n", SHORT_RANK, 0, 0},
    {"NineFiles", "4k3/8/8/8/8/8/8/4K3p w - - 0 1\n", LONG_RANK, 0, 0},
    {"DigitsPastTheRank", "4k3/8/8/8/8/8/8/4K4 w - - 0 1\n", LONG_RANK, 0, 0},
    {"SevenRanks", "4k3/8/8/8/8/8/4K3 w - - 0 1\n", RANKS, 0, 0},
    {"NineRanks", "4k3/8/8/8/8/8/8/8/4K3 w - - 0 1\n", RANKS, 0, 0},
    {"TrailingSlash", "4k3/8/8/8/8/8/8/4K3/ w - - 0 1\n", RANKS, 0, 0},
    {"UpperCaseSide", "4k3/8/8/8/8/8/8/4K3 W - - 0 1\n", SIDE, 0, 0},
    {"OtherSideLetter", "4k3/8/8/8/8/8/8/4K3 x - - 0 1\n", SIDE, 0, 0},
    {"BadCastlingLetter", "4k3/8/8/8/8/8/8/4K3 w KX - 0 1\n", CASTLING, 0, 0},
    {"CastlingLetterTwice", "4k3/8/8/8/8/8/8/4K3 w KK - 0 1\n", CASTLING, 0, 0},
    {"EnPassantOnRankFour", "4k3/8/8/8/8/8/8/4K3 w - e4 0 1\n", PASSANT, 0, 0},
    {"EnPassantBehindTheWrongSide", "4k3/8/8/8/4P3/8/8/4K3 w - e3 0 1\n", PASSANT, 0, 0},
    {"EnPassantFileOffBoard", "4k3/8/8/8/8/8/8/4K3 b - j3 0 1\n", PASSANT, 0, 0},
    {"LettersInHalfmoveCounter", "4k3/8/8/8/8/8/8/4K3 w - - x 1\n", COUNTER, 0, 0},
    {"NegativeCounter", "4k3/8/8/8/8/8/8/4K3 w - - -1 1\n", COUNTER, 0, 0},
    {"SevenFields", "4k3/8/8/8/8/8/8/4K3 w - - 0 1 x\n", "it has more than six fields", 0, 0},
    {"SideAtTheNextLine", "4k3/8/8/8/8/8/8/4K3\nw - - 0 1\n", FIELDS, 0, 0},
    {"PlacementOnly", "4k3/8/8", FIELDS, 0, 0},
};

class EpdReaderFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(EpdReaderFields, ReadsOrRefuses) {
    const FieldCase& c = GetParam();
    TempFile file("case.fen", c.record);
    Reader r(file);
    ASSERT_TRUE(r.opened);
    ASSERT_EQ(r.reader.readPosition(), c.problem == nullptr) << r.reader.problem();
    if (c.problem) {
        EXPECT_EQ(r.reader.problem(), c.problem);
        // A refused record must leave no men behind, not even those read before the fault:
        // UnknownLetter has a complete first rank of black men before its X.
        for (int s = 1; s <= 64; ++s) EXPECT_EQ(r.reader.pieceOn(s), EMPTY) << s;
    } else {
        EXPECT_EQ(r.reader.epSquare(), c.epSquare);
        EXPECT_EQ(r.reader.halfmoveClock(), c.halfmoves);
        // The accepted records all have their kings on e8 and e1, so these two squares show that
        // the ranks were read from the eighth down.
        EXPECT_EQ(r.reader.pieceOn(61), BKING);
        EXPECT_EQ(r.reader.pieceOn(5), WKING);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EpdReaderFields, ::testing::ValuesIn(fieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The four-field record of an EPD file with nothing after it, and the text
// set-up that UCI's "position fen" uses, read by the same rules.
TEST(EpdReaderTest, EpdRecordWithoutOperations) {
    TempFile file("bare.epd", std::string(START) + " w KQkq -\n" + START + " b KQkq -");
    Reader r(file);
    ASSERT_TRUE(r.reader.readPosition());
    EXPECT_EQ(r.reader.operations(), "");
    EXPECT_EQ(r.reader.sideToMove(), 1);
    ASSERT_TRUE(r.reader.readPosition());
    EXPECT_EQ(r.reader.sideToMove(), 0);
    EXPECT_EQ(r.reader.line(), 2);
}

TEST(EpdReaderTest, FenTextIsOneStrictRecord) {
    Position pos;
    pos.setInitialPosition();
    pos.computeHashKeys();
    // The key stands for the whole position: the three refused texts below must leave it unchanged
    // before the fourth replaces it.
    const uint32_t before = pos.hashKey;
    std::string why;
    EXPECT_FALSE(setUpFen(pos, "rnbqkbnr/ppppXppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", &why));
    EXPECT_EQ(why, NO_MAN);
    EXPECT_FALSE(setUpFen(pos, "", &why));
    EXPECT_EQ(why, FIELDS);
    // A file may hold many records, but a text is a single one, so a second line is refused even
    // though both lines would read.
    EXPECT_FALSE(setUpFen(pos, "4k3/8/8/8/8/8/8/4K3 w - - 0 1\n4k3/8/8/8/8/8/8/4K3 w - - 0 1", &why));
    EXPECT_EQ(why, "it holds more than one line");
    EXPECT_EQ(pos.hashKey, before);
    ASSERT_TRUE(setUpFen(pos, "4k3/8/8/8/8/8/8/4K3 b - -", &why));
    EXPECT_EQ(pos.sideToMove, BLACK);
    EXPECT_EQ(pos.pieceAt(5), WKING);
}

TEST(EpdReaderTest, EpdOperations) {
    // In the second record the words bm and id appear inside a quoted string. They must not count
    // as operations, so the best moves come from the real bm and there is no id, not even the one
    // left from the first record.
    TempFile file("suite.epd",
                  "4k3/8/8/8/8/8/8/4K1N1 w - - bm Nf3; id \"test 1\";\n"
                  "4k3/8/8/8/8/8/8/4K1N1 w - - c0 \"bm for the odd id\"; bm Nf3 Nh3;\r\n");
    Reader r(file);
    ASSERT_TRUE(r.opened);
    EXPECT_TRUE(r.reader.isEpd());
    ASSERT_TRUE(r.reader.readPosition());
    EXPECT_EQ(r.reader.bestMoves(), "Nf3");
    EXPECT_EQ(r.reader.id(), "test 1");
    // An EPD record has no move counters, so the clock reads 0.
    EXPECT_EQ(r.reader.halfmoveClock(), 0);
    ASSERT_TRUE(r.reader.readPosition());
    EXPECT_EQ(r.reader.bestMoves(), "Nf3 Nh3");
    EXPECT_EQ(r.reader.id(), std::nullopt);
    EXPECT_TRUE(r.reader.atEnd());
}

TEST(EpdReaderTest, OperationWithoutSemicolonRunsToLineEnd) {
    TempFile file("nosemi.epd", "4k3/8/8/8/8/8/8/4K1N1 w - - bm Nf3 id \"x\"\n");
    Reader r(file);
    ASSERT_TRUE(r.reader.readPosition());
    // Without a semicolon the operand takes in the rest of the line, yet the id inside it is still
    // found.
    EXPECT_EQ(r.reader.bestMoves(), "Nf3 id \"x\"");
    EXPECT_EQ(r.reader.id(), "x");
}

// A line that is no record costs its own line only, and says which it was;
// a header line of a published suite once ran the placement of the next
// record below rank 1, and a stray word once swallowed the next record.
TEST(EpdReaderTest, MalformedLineIsSkipped) {
    TempFile file("header.epd",
                  "# from https://example.org/Kaufman+Test\n"
                  "4k3/8/8/8/8/8/8/8/8/8/4K3 w - - bm Kd1; id \"too many ranks\";\n"
                  "1rbq1rk1/p1b1nppp/1p2p3/8/1B1pN3/P2B4/1P3PPP/2RQ1R1K w - - bm Nf6+; id \"position 01\";\n"
                  "garbage\n"
                  "\n"
                  "Kk\n"
                  "4k3/8/8/8/8/8/8/4K1N1 w - - bm Nf3; id \"position 02\";\n");
    Reader r(file);
    struct Step {
        bool reads;
        long line;
        const char* problem;
        const char* id;
    };
    const Step steps[] = {
        {false, 1, "it does not have the four position fields", nullptr},
        {false, 2, "the placement does not hold eight ranks", nullptr},
        {true, 3, "", "position 01"},
        {false, 4, "it does not have the four position fields", nullptr},
        {false, 6, "it does not have the four position fields", nullptr},
        {true, 7, "", "position 02"},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(r.reader.readPosition(), step.reads) << step.line;
        EXPECT_EQ(r.reader.line(), step.line);
        EXPECT_EQ(r.reader.problem(), step.problem) << step.line;
        if (step.id) {
            EXPECT_EQ(r.reader.id(), step.id);
        }
    }
    EXPECT_TRUE(r.reader.atEnd());
    EXPECT_FALSE(r.reader.readPosition());
    // The end of the file is no fault: the read fails, but no problem is reported.
    EXPECT_EQ(r.reader.problem(), "");
}

TEST(EpdReaderTest, NameIsLowercasedAndTypeTakenFromIt) {
    TempFile file("POS.FEN", afterE4);
    std::string name = file.path();
    EpdReader reader;
    ASSERT_TRUE(reader.open(name));
    EXPECT_EQ(reader.fileType(), EpdReader::FileType::Fen);
    // The last seven characters are compared, the length of pos.fen, because the directory before
    // them depends on the machine.
    EXPECT_EQ(name.substr(name.size() - 7), "pos.fen");
}

TEST(EpdReaderTest, OtherFilesReadTheFourFields) {
    TempFile file("pos.txt", afterE4);
    Reader r(file);
    ASSERT_TRUE(r.opened);
    // The type comes from the name's ending; an unknown one still reads the position, here with
    // its en-passant square.
    EXPECT_EQ(r.reader.fileType(), EpdReader::FileType::Other);
    ASSERT_TRUE(r.reader.readPosition());
    EXPECT_EQ(r.reader.epSquare(), 29);
}

TEST(EpdReaderTest, OpenFailures) {
    EpdReader reader;
    std::string missing = ::testing::TempDir() + "tolvane_no_such_file.fen";
    EXPECT_FALSE(reader.open(missing));
    // After a failed open the reader can still be asked for a position and simply gives none.
    EXPECT_FALSE(reader.readPosition());
    std::string dot = ".";  // opens (a directory) but the name is too short
    EXPECT_FALSE(reader.open(dot));
}

// A file that never ends, or a record far longer than any real one, is given
// up instead of read for ever; long operations still read.
TEST(EpdReaderTest, EndlessFileIsGivenUp) {
    EpdReader reader;
    // This device supplies zero bytes without end and no line break, so the reader has to stop by
    // its own limit and then count as being at the end.
    std::string zero = "/dev/zero";
    ASSERT_TRUE(reader.open(zero));
    EXPECT_FALSE(reader.readPosition());
    EXPECT_TRUE(reader.atEnd());
    EXPECT_FALSE(reader.readPosition());
}

TEST(EpdReaderTest, OverlongRecordEndsTheFile) {
    // An operand of 60000 characters is still accepted, while the line of 2000000 that follows is
    // not. Giving up ends the whole file, so the valid record after it is not read either.
    const std::string comment(60000, 'c');
    TempFile file("long.epd", "4k3/8/8/8/8/8/8/4K3 w - - c0 \"" + comment + "\"; id \"long\";\n" +
                                  std::string(2000000, 'x') + "\n" + afterE4);
    Reader r(file);
    ASSERT_TRUE(r.opened);
    ASSERT_TRUE(r.reader.readPosition());
    EXPECT_EQ(r.reader.id(), "long");
    EXPECT_FALSE(r.reader.readPosition());
    EXPECT_TRUE(r.reader.atEnd());
}

TEST(EpdReaderTest, FindTextGivesTheNextOccurrenceFromAPositionOrMinusOne) {
    // The first bm starts at 0 and the quoted one at 12, so a search from 1 must skip the first.
    // Starts outside the text, 100 and -1, give -1, and an empty search text is found where the
    // search starts.
    const std::string text = "bm Nf3; id \"bm\";";
    EXPECT_EQ(EpdReader::findText(text, 0, "bm"), 0);
    EXPECT_EQ(EpdReader::findText(text, 1, "bm"), 12);
    EXPECT_EQ(EpdReader::findText(text, 0, "id"), 8);
    EXPECT_EQ(EpdReader::findText(text, 0, "xx"), -1);
    EXPECT_EQ(EpdReader::findText(text, 5, ""), 5);
    EXPECT_EQ(EpdReader::findText(text, 100, "bm"), -1);
    EXPECT_EQ(EpdReader::findText(text, -1, "bm"), -1);
}

}  // namespace
