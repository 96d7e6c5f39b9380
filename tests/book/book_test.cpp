// Opening book: the Polyglot key and move encoding, the PGN reader, reading a
// game's moves, building a book from games, and reading and choosing from a
// book.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/move.h"
#include "board/position.h"
#include "book/book.h"
#include "book/openingbook.h"
#include "book/polyglot.h"
#include "book/polyglotkeys.h"
#include "notation/moveinput.h"
#include "notation/pgnreader.h"
#include "tests/support/fen_util.h"

namespace {

const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Plays the moves (any notation the game reader takes) on pos; false at the
// first one it refuses. The moves stay made.
bool playMoves(Position& pos, const std::vector<std::string>& moves) {
    for (const std::string& text : moves) {
        std::unique_ptr<Move> m = findRecordedMove(pos, text);
        if (!m) return false;
        pos.makeMove(m.get());  // the position keeps no pointer to the move
    }
    return true;
}

std::unique_ptr<Position> positionFrom(const std::string& fen) {
    auto pos = std::make_unique<Position>();
    setFromFen(*pos, fen);
    return pos;
}

// The builder's entries for the PGN text, with its report.
std::vector<BookEntry> buildFrom(const std::string& pgn, std::string* report = nullptr, BookBuilder* b = nullptr) {
    BookBuilder local;
    BookBuilder& builder = b ? *b : local;
    std::istringstream in(pgn);
    std::string out;
    builder.say = [&](const std::string& line) { out += line + "\n"; };
    builder.addGames(in);
    builder.say = nullptr;
    if (report) *report = out;
    return builder.entries();
}

// Entries of the book for one position, as "move:weight" texts in book order.
std::vector<std::string> movesAt(const std::vector<BookEntry>& book, uint64_t key) {
    std::vector<std::string> found;
    for (const BookEntry& e : book)
        if (e.key == key) found.push_back(bookMoveText(e.move) + ":" + std::to_string(e.weight));
    return found;
}

uint64_t keyAfter(const std::vector<std::string>& moves, const std::string& fen = START_FEN) {
    auto pos = positionFrom(fen);
    EXPECT_TRUE(playMoves(*pos, moves));
    return polyglotKey(*pos);
}

std::string bookBytes(const std::vector<BookEntry>& book) {
    std::string bytes;
    for (const BookEntry& e : book) {
        const auto b = entryBytes(e);
        bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
    }
    return bytes;
}

// ---------------------------------------------------------------- keys

TEST(BookKeys, TableMatchesTheSourceList) {
    std::ifstream list(std::string(TOLVANE_DATA_DIR) + "/polyglot-random64.txt");
    std::string line;
    int n = 0;
    while (std::getline(list, line)) {
        ASSERT_LT(n, 781);
        EXPECT_EQ(POLYGLOT_RANDOM[n], std::stoull(line, nullptr, 16)) << "entry " << n;
        ++n;
    }
    EXPECT_EQ(n, 781);
}

struct KeyCase {
    std::vector<std::string> moves;
    const char* fen;
    uint64_t key;
};

// The published test positions: each key is checked after playing the moves
// from the start and after setting the FEN.
TEST(BookKeys, PublishedTestPositions) {
    const KeyCase cases[] = {
        {{}, START_FEN, 0x463B96181691FC9CULL},
        {{"e2e4"}, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 0x823C9B50FD114196ULL},
        {{"e2e4", "d7d5"}, "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", 0x0756B94461C50FB0ULL},
        {{"e2e4", "d7d5", "e4e5"},
         "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2",
         0x662FAFB965DB29D4ULL},
        {{"e2e4", "d7d5", "e4e5", "f7f5"},
         "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
         0x22A48B5A8E47FF78ULL},
        {{"e2e4", "d7d5", "e4e5", "f7f5", "e1e2"},
         "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR b kq - 1 3",
         0x652A607CA3F242C1ULL},
        {{"e2e4", "d7d5", "e4e5", "f7f5", "e1e2", "e8f7"},
         "rnbq1bnr/ppp1pkpp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR w - - 2 4",
         0x00FDD303C946BDD9ULL},
        {{"a2a4", "b7b5", "h2h4", "b5b4", "c2c4"},
         "rnbqkbnr/p1pppppp/8/8/PpP4P/8/1P1PPPP1/RNBQKBNR b KQkq c3 0 3",
         0x3C8123EA7B067637ULL},
        {{"a2a4", "b7b5", "h2h4", "b5b4", "c2c4", "b4c3", "a1a3"},
         "rnbqkbnr/p1pppppp/8/8/P6P/R1p5/1P1PPPP1/1NBQKBNR b Kkq - 1 4",
         0x5C3F9B829B279560ULL},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(keyAfter(c.moves), c.key) << c.fen;
        EXPECT_EQ(polyglotKey(*positionFrom(c.fen)), c.key) << c.fen;
    }
}

TEST(BookKeys, CastlingRightWithoutItsRookAddsNothing) {
    // The FEN claims K, but no rook stands on h1: the right is not held.
    EXPECT_EQ(polyglotKey(*positionFrom("4k3/8/8/8/8/8/8/4K3 w K - 0 1")),
              polyglotKey(*positionFrom("4k3/8/8/8/8/8/8/4K3 w - - 0 1")));
}

// ---------------------------------------------------------------- moves

TEST(BookMoves, EncodingOfOrdinaryCastlingAndPromotionMoves) {
    struct Case {
        const char* fen;
        const char* move;
        uint16_t code;
        const char* bookText;
    };
    const Case cases[] = {
        // to-file | to-row << 3 | from-file << 6 | from-row << 9 | promotion << 12
        {START_FEN, "e2e4", 4 | 3 << 3 | 4 << 6 | 1 << 9, "e2e4"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O", 7 | 0 << 3 | 4 << 6 | 0 << 9, "e1h1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O-O", 0 | 0 << 3 | 4 << 6 | 0 << 9, "e1a1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O", 7 | 7 << 3 | 4 << 6 | 7 << 9, "e8h8"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O-O", 0 | 7 << 3 | 4 << 6 | 7 << 9, "e8a8"},
        {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "bxa8=Q", 0 | 7 << 3 | 1 << 6 | 6 << 9 | 4 << 12, "b7a8q"},
        {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b8=N", 1 | 7 << 3 | 1 << 6 | 6 << 9 | 1 << 12, "b7b8n"},
        {"4k3/8/8/8/8/8/6p1/4K3 b - - 0 1", "g1=R", 6 | 0 << 3 | 6 << 6 | 1 << 9 | 3 << 12, "g2g1r"},
        {"4k3/8/8/8/8/8/6p1/4K3 b - - 0 1", "g1=B", 6 | 0 << 3 | 6 << 6 | 1 << 9 | 2 << 12, "g2g1b"},
    };
    for (const Case& c : cases) {
        auto pos = positionFrom(c.fen);
        const std::unique_ptr<Move> m = findRecordedMove(*pos, c.move);
        ASSERT_TRUE(m) << c.fen << " " << c.move;
        const uint16_t code = encodeBookMove(*m, *pos);
        EXPECT_EQ(code, c.code) << c.move;
        EXPECT_EQ(bookMoveText(code), c.bookText);
        // Decoding gives the engine's move back, castling as the king's two steps.
        const BookMoveSquares d = decodeBookMove(code, *pos);
        EXPECT_EQ(d.from, m->from);
        EXPECT_EQ(d.to, m->to) << c.move;
        EXPECT_EQ(d.promotion, m->promotion);
    }
}

TEST(BookMoves, EntryBytesAreBigEndian) {
    const BookEntry e{0x0123456789ABCDEFULL, 0x1234, 0xBEEF, 0xCAFEF00D};
    const auto b = entryBytes(e);
    const unsigned char expected[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                        0x12, 0x34, 0xBE, 0xEF, 0xCA, 0xFE, 0xF0, 0x0D};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(b[i], expected[i]) << i;
    const BookEntry back = entryFromBytes(b.data());
    EXPECT_EQ(back.key, e.key);
    EXPECT_EQ(back.move, e.move);
    EXPECT_EQ(back.weight, e.weight);
    EXPECT_EQ(back.learn, e.learn);
}

// Moves of a game record are read strictly: the disambiguation is honoured
// for every man that fits it, a promotion names its piece, and a text that
// fits no legal move, or more than one, is refused.
TEST(BookMoves, GameRecordMoves) {
    struct Case {
        const char* fen;
        const char* text;
        const char* played;  // nullptr: refused
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/4P3/4P3/4K3 w - - 0 1", "e4", "e3e4"},     // the pawn that can go, not the lowest
        {"4k3/8/8/8/8/1N6/8/1N2K3 w - - 0 1", "Nbd2", nullptr},  // two knights on the b-file
        {"4k3/8/8/8/8/1N6/8/1N2K3 w - - 0 1", "N3d2", "b3d2"},
        {"4k3/8/8/8/8/1N6/8/1N2K3 w - - 0 1", "Nb1d2", "b1d2"},
        {"4k3/8/8/8/8/1N6/8/1N2K3 w - - 0 1", "Nd2", nullptr},  // ambiguous
        {"4k3/8/8/8/8/1N6/8/1N2K3 w - - 0 1", "Nd4!?", "b3d4"},
        {"R6R/4k3/8/8/8/8/8/4K3 w - - 0 1", "Rad8", "a8d8"},
        {"R6R/4k3/8/8/8/8/8/4K3 w - - 0 1", "Rd8", nullptr},
        {"3qk3/4P3/8/8/8/8/8/4K3 w - - 0 1", "exd8=N+", "e7d8n"},
        {"3qk3/4P3/8/8/8/8/8/4K3 w - - 0 1", "exd8Q#", "e7d8q"},
        {"3qk3/4P3/8/8/8/8/8/4K3 w - - 0 1", "exd8", nullptr},  // no piece named
        {"3qk3/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8r", "e7d8r"},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "O-O-O", "e1c1"},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "0-0+", "e1g1"},
        {START_FEN, "Ng1-f3", "g1f3"},
        {START_FEN, "e2-e4", "e2e4"},
        {START_FEN, "e45", nullptr},  // more after the target square
        {START_FEN, "Nf3x", nullptr},
        {START_FEN, "e5", nullptr},
        {START_FEN, "--", nullptr},
        {START_FEN, "", nullptr},
        {START_FEN, "Kxq9", nullptr},
    };
    for (const Case& c : cases) {
        auto pos = positionFrom(c.fen);
        const std::unique_ptr<Move> m = findRecordedMove(*pos, c.text);
        if (c.played) {
            ASSERT_TRUE(m) << c.fen << " " << c.text;
            EXPECT_EQ(m->toText(), c.played) << c.text;
        } else {
            EXPECT_FALSE(m) << c.fen << " " << c.text << " gave " << m->toText();
        }
    }
}

// ---------------------------------------------------------------- PGN reader

std::vector<PgnGame> readAll(const std::string& text, std::size_t maxMoves = 1000) {
    std::istringstream in(text);
    PgnReader reader(in, maxMoves);
    std::vector<PgnGame> games;
    PgnGame g;
    while (reader.next(g)) games.push_back(g);
    return games;
}

TEST(PgnReader, TagsCommentsVariationsAndAnnotations) {
    const std::string text =
        "\xEF\xBB\xBF[Event \"A \\\"quoted\\\" ] event\"]\n"
        "[Result \"1-0\"]\n"
        "% an escaped line 1-0 (\n"
        "\n"
        "1. e4 {a comment (with a parenthesis; and more} e5 2.Nf3 ; rest of line ( {\n"
        "Nc6 (2... d6 (2... f5 3. exf5) 3. d4) 3. Bb5!? $1 a6 $13 4.Ba4 Nf6 5. O-O 6... Be7?! *\n"
        "1-0\n"
        "\n"
        "[Event \"Second\"]\n"
        "1.d4 d5 2. c4 1/2-1/2\n";
    const auto games = readAll(text);
    ASSERT_EQ(games.size(), 3u);
    EXPECT_EQ(games[0].tag("Event"), "A \"quoted\" ] event");
    EXPECT_EQ(games[0].line, 1);
    const std::vector<std::string> main = {"e4", "e5", "Nf3", "Nc6", "Bb5!?", "a6", "Ba4", "Nf6", "O-O", "Be7?!"};
    EXPECT_EQ(games[0].moves, main);
    // The end of the move text marks the result, even when the tag says otherwise.
    EXPECT_EQ(games[0].result, "*");
    // The lone "1-0" after the first game's end is a game without moves.
    EXPECT_EQ(games[1].number, 2);
    EXPECT_TRUE(games[1].moves.empty());
    EXPECT_EQ(games[1].result, "1-0");
    EXPECT_EQ(games[2].tag("Event"), "Second");
    EXPECT_EQ(games[2].moves, (std::vector<std::string>{"d4", "d5", "c4"}));
    EXPECT_EQ(games[2].result, "1/2-1/2");
    EXPECT_TRUE(games[0].problems.empty());
}

TEST(PgnReader, BrokenGamesEndWhereTheNextBegins) {
    const std::string text =
        "[Event \"no result\"]\n"
        "[Result \"0-1\"]\n"
        "1. e4 e5 2. Nf3 (2. f4 exf4\n"  // the variation is never closed
        "[Event \"next\"]\n"
        "1. d4 d5 (1... Nf6 0-1\n"  // nor this one: the result ends the game
        "[Bad tag line\n"
        "[Event \"last\"]\n"
        "1. c4 {never closed 1-0 [Event \"x\"]";
    const auto games = readAll(text);
    ASSERT_EQ(games.size(), 3u);
    EXPECT_EQ(games[0].moves, (std::vector<std::string>{"e4", "e5", "Nf3"}));
    EXPECT_EQ(games[0].result, "0-1");  // from the tag
    EXPECT_EQ(games[0].problems, (std::vector<std::string>{"variation not closed", "no result before the next game"}));
    EXPECT_EQ(games[1].moves, (std::vector<std::string>{"d4", "d5"}));
    EXPECT_EQ(games[1].result, "0-1");
    EXPECT_EQ(games[1].problems, std::vector<std::string>{"variation not closed"});
    EXPECT_EQ(games[2].tag("Event"), "last");
    EXPECT_EQ(games[2].moves, std::vector<std::string>{"c4"});
    ASSERT_EQ(games[2].problems.size(), 3u);
    EXPECT_EQ(games[2].problems[0], "malformed tag on line 6");
    EXPECT_EQ(games[2].problems[1], "comment not closed at the end of the file");
    EXPECT_EQ(games[2].problems[2], "no result at the end of the file");
}

TEST(PgnReader, LongLinesLongWordsAndLongGamesCostOnlyWhatIsKept) {
    // One line of nearly 1 MB: a word longer than any move, then a 2000-move game.
    std::string text = "[Event \"long\"]\n" + std::string(500'000, 'x') + " ";
    for (int i = 1; i <= 1000; ++i) text += std::to_string(i) + ". Nf3 Nf6 " + std::to_string(i) + "... Ng1 Ng8 ";
    text.append(1'000'000 - text.size(), ' ');
    text += "1/2-1/2";
    const auto games = readAll(text, 30);
    ASSERT_EQ(games.size(), 1u);
    ASSERT_EQ(games[0].moves.size(), 30u);
    EXPECT_EQ(games[0].moves[0].size(), PgnReader::MAX_TOKEN);
    EXPECT_EQ(games[0].moves[1], "Nf3");
    EXPECT_EQ(games[0].result, "1/2-1/2");
    EXPECT_TRUE(games[0].problems.empty());
}

// A game whose text runs past 1 MB (in its moves, a word, a comment or a tag)
// is given up, named, and the next game is read as usual.
TEST(PgnReader, GameTextIsBounded) {
    const std::string tooLong = "its text is longer than 1048576 characters; the game is left out";
    const std::string next = "[Event \"next\"]\n1. d4 d5 1-0\n";
    std::string moves = "[Event \"moves\"]\n";
    while (moves.size() < 1'100'000) moves += "1. Nf3 Nf6 2. Ng1 Ng8\n";
    for (const std::string& game :
         {moves + "1-0\n", "1. e4 " + std::string(1'100'000, 'x') + "\n",
          "1. e4 {" + std::string(1'100'000, 'c') + "\n", "[Event \"" + std::string(1'100'000, 'e') + "\"]\n",
          "1. e4 " + std::string(1'100'000, '\0') + "\n"}) {
        const auto games = readAll(game + next);
        ASSERT_EQ(games.size(), 2u);
        ASSERT_FALSE(games[0].problems.empty());
        EXPECT_EQ(games[0].problems.back(), tooLong);
        EXPECT_TRUE(games[0].moves.empty());
        EXPECT_EQ(games[1].tag("Event"), "next");
        EXPECT_EQ(games[1].moves, (std::vector<std::string>{"d4", "d5"}));
        EXPECT_EQ(games[1].line, std::count(game.begin(), game.end(), '\n') + 1);
    }
}

// Each move is known by the line it stands on.
TEST(PgnReader, MovesKeepTheirLines) {
    const auto games = readAll("[Event \"x\"]\n\n1. e4 e5\n2. Nf3 {a\ncomment} Nc6\n3. Bb5 1-0\n");
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].moveLines, (std::vector<long>{3, 3, 4, 5, 6}));
}

TEST(PgnReader, GarbageBytesGiveWordsNotCrashes) {
    std::string text = "1. e4 ";
    for (int i = 0; i < 4096; ++i) text += static_cast<char>((i * 7919) % 256);
    text += " 1-0";
    const auto games = readAll(text);
    ASSERT_FALSE(games.empty());
    EXPECT_EQ(games[0].moves.front(), "e4");
    EXPECT_TRUE(readAll("").empty());
    EXPECT_TRUE(readAll("  \n\t ").empty());
}

// ---------------------------------------------------------------- building

const char* const SMALL_PGN =
    "[Event \"1\"]\n[Result \"1-0\"]\n"
    "1. e4 e5 {main line} (1... c5 2. Nf3 d6) 2. Nf3 Nc6 3. Bb5 1-0\n\n"
    "[Event \"2\"]\n[Result \"1/2-1/2\"]\n"
    "1. e4 e5 2. Nf3 Nf6 $2 3. Nxe5 1/2-1/2\n\n"
    "[Event \"3\"]\n[Result \"0-1\"]\n"
    "1. d4 d5 2. c4 0-1\n\n"
    "[Event \"4\"]\n[SetUp \"1\"]\n[FEN \"r3k2r/1P6/8/8/8/8/8/R3K2R w KQkq - 0 20\"]\n[Result \"1-0\"]\n"
    "20. bxa8=Q+ Ke7 21. O-O-O 1-0\n";

TEST(BookBuilding, WeightsFromResultsFromTheMoversSide) {
    std::string report;
    BookBuilder builder;
    const auto book = buildFrom(SMALL_PGN, &report, &builder);
    EXPECT_EQ(report, "");
    EXPECT_EQ(builder.gamesRead(), 4);
    EXPECT_EQ(builder.gamesUsed(), 4);

    // White won one game with e4 and drew one: 2 + 1. d4 lost and is dropped.
    EXPECT_EQ(movesAt(book, keyAfter({})), std::vector<std::string>{"e2e4:3"});
    // Black's e5: 0 from the lost game, 1 from the drawn one. The variation
    // (1... c5) is not part of the book.
    EXPECT_EQ(movesAt(book, keyAfter({"e4"})), std::vector<std::string>{"e7e5:1"});
    // Black's Nc6 lost and is dropped; Nf6 drew.
    EXPECT_EQ(movesAt(book, keyAfter({"e4", "e5", "Nf3"})), std::vector<std::string>{"g8f6:1"});
    EXPECT_EQ(movesAt(book, keyAfter({"e4", "e5"})), std::vector<std::string>{"g1f3:3"});
    // Black's moves of the game Black won.
    EXPECT_EQ(movesAt(book, keyAfter({"d4"})), std::vector<std::string>{"d7d5:2"});
    // The FEN game: promotion and long castling in the book's own encoding.
    const std::string fen = "r3k2r/1P6/8/8/8/8/8/R3K2R w KQkq - 0 20";
    EXPECT_EQ(movesAt(book, keyAfter({}, fen)), std::vector<std::string>{"b7a8q:2"});
    EXPECT_EQ(movesAt(book, keyAfter({"bxa8=Q", "Ke7"}, fen)), std::vector<std::string>{"e1a1:2"});

    // Sorted by key, and by weight within a key.
    for (std::size_t i = 1; i < book.size(); ++i) {
        ASSERT_LE(book[i - 1].key, book[i].key);
        if (book[i - 1].key == book[i].key) {
            EXPECT_GE(book[i - 1].weight, book[i].weight);
        }
    }
}

TEST(BookBuilding, SeveralMovesOfOnePositionHeaviestFirst) {
    const auto book = buildFrom("1. e4 1-0\n1. d4 1-0\n1. d4 1/2-1/2\n1. c4 *\n1. Nf3 0-1\n");
    EXPECT_EQ(movesAt(book, keyAfter({})), (std::vector<std::string>{"d2d4:3", "e2e4:2", "c2c4:1"}));
}

TEST(BookBuilding, OnlyTheFirstThirtyPliesCount) {
    // Knights out and back: the positions repeat, so the ply limit shows in
    // the weight of each move (one point a visit, since the game is drawn).
    std::string game;
    for (int i = 0; i < 20; ++i) game += "Nf3 Nf6 Ng1 Ng8 ";
    const auto book = buildFrom(game + "1/2-1/2");
    // 30 plies: Nf3 at plies 1, 5, .. 29 (8 times), Ng8 at plies 4, 8, .. 28 (7 times).
    EXPECT_EQ(movesAt(book, keyAfter({})), std::vector<std::string>{"g1f3:8"});
    EXPECT_EQ(movesAt(book, keyAfter({"Nf3", "Nf6", "Ng1"})), std::vector<std::string>{"f6g8:7"});
}

TEST(BookBuilding, BadGamesAreReportedAndTheRestGoesOn) {
    const std::string pgn =
        "[Event \"first\"]\n1. e4 e5 2. Nf3 Nf3 3. Bc4 1-0\n\n"
        "[Event \"second\"]\n[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"]\n1. e4 1-0\n\n"
        "[Event \"third\"]\n[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0\"]\n1. d4 1-0\n\n"
        "[Event \"fourth\"]\n[Variant \"chess 960\"]\n1. g4 1-0\n\n"
        "[Event \"fifth\"]\n[FEN \"rnbqkbnr/pppp9/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\"]\n1. d4 1-0\n\n"
        "[Event \"sixth\"]\n1. c4 \x01\xff\xfe 2. d4 0-1\n\n"
        "[Event \"seventh\"]\n[FEN \"4k3/8/8/8/8/8/8/4K3 b - - 0 20\"]\n20... Kd7 21. Kd2 Ke9 1-0\n";
    std::string report;
    BookBuilder builder;
    const auto book = buildFrom(pgn, &report, &builder);
    EXPECT_EQ(report,
              "Game 1 (line 1): illegal move 2... Nf3 on line 2; the rest of the game is left out\n"
              "Game 2 (line 4): its FEN tag cannot be used (White must have exactly one king); "
              "the game is left out\n"
              "Game 4 (line 12): variant \"chess 960\" is left out\n"
              "Game 5 (line 16): its FEN tag cannot be used (the placement holds a character that names no "
              "man); the game is left out\n"
              "Game 6 (line 20): illegal move 1... ?? on line 21; the rest of the game is left out\n"
              "Game 7 (line 23): illegal move 21... Ke9 on line 25; the rest of the game is left out\n");
    EXPECT_EQ(builder.gamesRead(), 7);
    EXPECT_EQ(builder.gamesUsed(), 4);
    // The moves before the illegal one count; the FEN without its last counter is read.
    EXPECT_EQ(movesAt(book, keyAfter({})), (std::vector<std::string>{"e2e4:2", "d2d4:2"}));
    EXPECT_EQ(movesAt(book, keyAfter({"e4", "e5"})), std::vector<std::string>{"g1f3:2"});
    EXPECT_TRUE(movesAt(book, keyAfter({"c4"})).empty());  // Black won, but played nothing
}

// Long algebraic captures, lowercase castling and en-passant marks are moves
// like any other: the game goes on after them.
TEST(BookBuilding, EveryWayOfWritingAMoveIsRead) {
    std::string report;
    const auto book = buildFrom(
        "1. e2-e4 d7-d5 2. e4xd5 Ng8-f6 3. Bf1-c4 e7-e5 4. d5xe6 e.p. Bf8-d6 5. Ng1-f3 o-o?! 6. o-o! Nb8-c6 1-0\n"
        "1. e4 a6 2. e5 d5 3. exd6e.p. h6 4. d4 h5 5. d5 c5 6. dxc6 ep a5 1/2-1/2\n",
        &report);
    EXPECT_EQ(report, "");
    EXPECT_EQ(movesAt(book, keyAfter({"e4", "d5"})), std::vector<std::string>{"e4d5:2"});
    EXPECT_EQ(movesAt(book, keyAfter({"e4", "a6", "e5", "d5"})), std::vector<std::string>{"e5d6:1"});
    EXPECT_EQ(movesAt(book, keyAfter({"e4", "a6", "e5", "d5", "exd6", "h6", "d4", "h5", "d5", "c5", "dxc6"})),
              std::vector<std::string>{"a6a5:1"});
    EXPECT_EQ(movesAt(book, keyAfter({"e4", "d5", "exd5", "Nf6", "Bc4", "e5", "dxe6", "Bd6", "Nf3", "O-O"})),
              std::vector<std::string>{"e1h1:2"});
}

TEST(BookBuilding, MovesOfOneGameLeftOutWhenManyGames) {
    // 99 games of e4 and one of d4: with 100 games, d4 (one game) goes.
    std::string pgn;
    for (int i = 0; i < 99; ++i) pgn += "1. e4 e5 1-0\n";
    EXPECT_EQ(movesAt(buildFrom(pgn + "1. d4 1-0\n"), keyAfter({})), std::vector<std::string>{"e2e4:198"});
    // With 99 games it stays.
    EXPECT_EQ(movesAt(buildFrom(pgn), keyAfter({})), std::vector<std::string>{"e2e4:198"});
    EXPECT_EQ(movesAt(buildFrom(pgn.substr(13) + "1. d4 1-0\n"), keyAfter({})),
              (std::vector<std::string>{"e2e4:196", "d2d4:2"}));
}

// Moves of equal weight keep the order in which the file first plays them,
// whatever their codes, as Polyglot's make-book orders them.
TEST(BookBuilding, EqualWeightsInTheOrderFirstPlayed) {
    const std::string pgn =
        "[Result \"1/2-1/2\"]\n1. Nf3 1/2-1/2\n"
        "[Result \"0-1\"]\n1. e4 e6 0-1\n"
        "[Result \"1/2-1/2\"]\n1. Nf3 1/2-1/2\n"
        "[Result \"1-0\"]\n1. d4 1-0\n"
        "[Result \"0-1\"]\n1. e4 e5 0-1\n"
        "[Result \"1-0\"]\n1. e4 c5 1-0\n";
    const auto book = buildFrom(pgn);
    // Nf3, e4 and d4 have 2 points each; e6 and e5 too, and c5 none.
    EXPECT_EQ(movesAt(book, keyAfter({})), (std::vector<std::string>{"g1f3:2", "e2e4:2", "d2d4:2"}));
    EXPECT_EQ(movesAt(book, keyAfter({"e4"})), (std::vector<std::string>{"e7e6:2", "e7e5:2"}));
}

TEST(BookBuilding, LargeWeightsAreScaledPerPosition) {
    std::string pgn;
    for (int i = 0; i < 40000; ++i) pgn += "1. e4 1-0\n";
    for (int i = 0; i < 100; ++i) pgn += "1. d4 1/2-1/2\n";
    // e4: 80000 points, d4: 100 points; scaled by 65535 / 80000.
    EXPECT_EQ(movesAt(buildFrom(pgn), keyAfter({})), (std::vector<std::string>{"e2e4:65535", "d2d4:81"}));
}

// ---------------------------------------------------------------- writing

class BookFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::path(::testing::TempDir()) /
              ("tolvane_book_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(BookFiles, WrittenWholeThroughATemporaryFile) {
    const auto book = buildFrom(SMALL_PGN);
    const std::string path = (dir / "Tolvane.obk").string();
    std::string error;
    ASSERT_TRUE(BookBuilder().write(book, path, error)) << error;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, bookBytes(book));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    // A directory that does not exist: an error, and no file anywhere.
    const std::string nowhere = (dir / "missing" / "Tolvane.obk").string();
    EXPECT_FALSE(BookBuilder().write(book, nowhere, error));
    EXPECT_EQ(error, "No such file or directory");
    // A directory where the book should go: the old one stays, no temporary file.
    std::filesystem::create_directories(dir / "taken");
    EXPECT_FALSE(BookBuilder().write(book, (dir / "taken").string(), error));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken"));
    EXPECT_FALSE(std::filesystem::exists(dir / "taken.tmp"));
}

// ---------------------------------------------------------------- reading and choosing

TEST(BookReading, MalformedBooksAreNoBooks) {
    const std::string good = bookBytes(buildFrom(SMALL_PGN));
    OpeningBook book;
    std::string problem;
    EXPECT_TRUE(book.loadBytes(good, problem));
    EXPECT_EQ(book.size(), good.size() / 16);
    EXPECT_FALSE(book.isEmpty());

    EXPECT_FALSE(book.loadBytes(good.substr(0, good.size() - 5), problem));  // truncated last entry
    EXPECT_EQ(problem, "its size (" + std::to_string(good.size() - 5) + " bytes) is not a multiple of 16");
    EXPECT_TRUE(book.isEmpty());

    EXPECT_FALSE(book.loadBytes("", problem));
    EXPECT_EQ(problem, "");
    EXPECT_TRUE(book.isEmpty());
}

// Keys out of order where a probe looks put the book out of use, once and
// with one line; disorder the probe never meets costs nothing.
TEST(BookReading, KeysOutOfOrderAtTheProbePutTheBookOutOfUse) {
    auto pos = positionFrom(START_FEN);
    const uint64_t start = polyglotKey(*pos);
    auto moveCode = [&](const char* text) { return encodeBookMove(*findRecordedMove(*pos, text), *pos); };
    const BookEntry e4{start, moveCode("e4"), 3, 0}, d4{start, moveCode("d4"), 1, 0};
    struct Case {
        std::vector<BookEntry> entries;
        const char* report;  // nullptr when the book stays in use
        std::size_t moves;
    };
    const Case cases[] = {
        {{e4, d4, {1, 0, 1, 0}}, "its keys are not in ascending order (entry 3)", 0},  // a smaller key after the run
        // a key on the search's path beyond the one read after it
        {{{1, 0, 1, 0}, {start + 5, 0, 1, 0}, e4, d4}, "its keys are not in ascending order (entry 2)", 0},
        // disorder off the search's path is not seen
        {{{start + 5, 0, 1, 0}, {1, 0, 1, 0}, {2, 0, 1, 0}, {start + 7, 0, 1, 0}, {start + 9, 0, 1, 0}}, nullptr, 0},
        {{{1, 0, 1, 0}, e4, d4, {start + 9, 0, 1, 0}, {2, 0, 1, 0}}, nullptr, 2},
    };
    for (const Case& c : cases) {
        OpeningBook book;
        std::string said;
        book.report = [&](const std::string& line) { said += line + "\n"; };
        // What the book says while f runs.
        const auto captured = [&](auto f) {
            said.clear();
            f();
            return said;
        };
        std::string problem;
        ASSERT_TRUE(book.loadBytes(bookBytes(c.entries), problem, "Tolvane.obk"));
        std::size_t moves = 99;
        const std::string out = captured([&] { moves = book.movesFor(*pos).size(); });
        EXPECT_EQ(moves, c.moves);
        if (c.report) {
            EXPECT_EQ(out, std::string("Openingbook Tolvane.obk not used: ") + c.report + "\n");
            EXPECT_TRUE(book.isEmpty());
            // Once out of use, the book is not probed again and says nothing more.
            EXPECT_EQ(captured([&] { EXPECT_TRUE(book.movesFor(*pos).empty()); }), "");
            Move m;
            EXPECT_FALSE(book.choose(*pos, m));
        } else {
            EXPECT_EQ(out, "");
            EXPECT_FALSE(book.isEmpty());
        }
    }
}

// The binary search finds every position's entries, wherever they stand in a
// large book: first, last, or among many other keys.
TEST(BookReading, ProbesFindEveryPositionInALargeBook) {
    auto pos = positionFrom(START_FEN);
    struct Known {
        uint64_t key;
        std::vector<uint16_t> moves;
    };
    std::vector<Known> known;
    std::vector<std::vector<std::string>> lines;
    for (const std::string& first : legalTexts(*pos)) {
        auto after = positionFrom(START_FEN);
        EXPECT_TRUE(playMoves(*after, {first}));
        for (const std::string& reply : legalTexts(*after)) lines.push_back({first, reply});
    }
    for (const auto& line : lines) {
        auto p = positionFrom(START_FEN);
        EXPECT_TRUE(playMoves(*p, line));
        Known k{polyglotKey(*p), {}};
        for (const std::string& text : legalTexts(*p))
            k.moves.push_back(encodeBookMove(*findRecordedMove(*p, text), *p));
        k.moves.resize(std::min<std::size_t>(k.moves.size(), 1 + known.size() % 5));
        known.push_back(k);
    }
    std::mt19937_64 random(7);
    for (const bool filler : {false, true}) {
        std::vector<BookEntry> entries;
        for (const Known& k : known)
            for (std::size_t i = 0; i < k.moves.size(); ++i)
                entries.push_back({k.key, k.moves[i], static_cast<uint16_t>(100 - i), 0});
        if (filler)
            for (int i = 0; i < 50000; ++i) entries.push_back({random(), 1, 1, 0});
        std::stable_sort(entries.begin(), entries.end(),
                         [](const BookEntry& a, const BookEntry& b) { return a.key < b.key; });
        OpeningBook book;
        std::string problem;
        ASSERT_TRUE(book.loadBytes(bookBytes(entries), problem));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            auto p = positionFrom(START_FEN);
            EXPECT_TRUE(playMoves(*p, lines[i]));
            const auto choices = book.movesFor(*p);
            ASSERT_EQ(choices.size(), known[i].moves.size()) << lines[i][0] << " " << lines[i][1];
            for (std::size_t j = 0; j < choices.size(); ++j) {
                EXPECT_EQ(encodeBookMove(choices[j].move, *p), known[i].moves[j]);
                EXPECT_EQ(choices[j].weight, 100 - j);
            }
        }
        EXPECT_TRUE(book.movesFor(*pos).empty());  // the start position is not in it
        EXPECT_FALSE(book.isEmpty());
    }
}

TEST(BookReading, MovesOfAPositionAreItsLegalBookMoves) {
    auto pos = positionFrom(START_FEN);
    const uint64_t start = polyglotKey(*pos);
    auto moveCode = [&](const char* text) { return encodeBookMove(*findRecordedMove(*pos, text), *pos); };
    std::vector<BookEntry> entries = {
        {start, moveCode("e4"), 30, 0},
        {start, moveCode("d4"), 10, 0},
        {start, static_cast<uint16_t>(4 | 4 << 3 | 4 << 6 | 1 << 9), 50, 0},  // e2e5: no legal move
        {start, moveCode("Nf3"), 0, 0},
        {start + 1, moveCode("c4"), 5, 0},
    };
    OpeningBook book;
    std::string problem;
    ASSERT_TRUE(book.loadBytes(bookBytes(entries), problem)) << problem;
    const auto choices = book.movesFor(*pos);
    ASSERT_EQ(choices.size(), 3u);
    EXPECT_EQ(choices[0].move.toText(), "e2e4");
    EXPECT_EQ(choices[1].move.toText(), "d2d4");
    EXPECT_EQ(choices[2].weight, 0);

    // Each choice owns as many numbers as its weight; weight 0 owns none.
    EXPECT_EQ(OpeningBook::pick(choices, 0), 0);
    EXPECT_EQ(OpeningBook::pick(choices, 29), 0);
    EXPECT_EQ(OpeningBook::pick(choices, 30), 1);
    EXPECT_EQ(OpeningBook::pick(choices, 39), 1);
    EXPECT_EQ(OpeningBook::pick(choices, 40), -1);

    // Drawn at random: only e4 and d4, and both of them.
    int e4 = 0, d4 = 0;
    for (int i = 0; i < 400; ++i) {
        Move m;
        ASSERT_TRUE(book.choose(*pos, m));
        e4 += m.toText() == "e2e4";
        d4 += m.toText() == "d2d4";
    }
    EXPECT_EQ(e4 + d4, 400);
    EXPECT_GT(e4, d4);  // three to one: fails about once in 10^20 runs
    EXPECT_GT(d4, 0);

    // A position whose book moves weigh nothing has no book move.
    ASSERT_TRUE(book.loadBytes(bookBytes({{start, moveCode("Nf3"), 0, 0}}), problem));
    Move m;
    EXPECT_FALSE(book.choose(*pos, m));
}

}  // namespace
