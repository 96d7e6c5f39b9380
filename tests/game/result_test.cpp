// The end of the game by rule: mate, stalemate and the draw claims.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <memory>
#include <string>

#include "tests/support/front_fixture.h"

namespace {

struct ResultCase {
    const char* name;
    const char* fen;
    const char* announced;  // printed lines; empty when the game goes on
};
// A case shows as its name in test reports.
void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }

const ResultCase resultCases[] = {
    {"WhiteMated", "4k3/8/8/8/8/8/5PPP/3r2K1 w - - 0 1", "0-1 {Black mates}\n"},
    {"BlackMated", "3R2k1/5ppp/8/8/8/8/8/4K3 b - - 0 1", "1-0 {White mates}\n"},
    {"Stalemate", "7k/5Q2/8/8/8/8/8/4K3 b - - 0 1", "1/2-1/2 {Stalemate}\n"},
    {"FiftyMovesBeforeBareKings", "4k3/8/8/8/8/8/8/4K3 w - - 100 80",
     "1/2-1/2 {Draw by fifty move rule}\ntellics draw\n"},
    {"NinetyNinePliesGoOn", "4k3/8/8/8/8/8/8/4KQ2 w - - 99 80", ""},
    {"BareKings", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", "1/2-1/2 {Draw by insufficient material}\ntellics draw\n"},
    {"KingAndKnight", "4k3/8/8/8/8/8/8/4KN2 w - - 0 1", "1/2-1/2 {Draw by insufficient material}\ntellics draw\n"},
    {"KingAndBishop", "4k3/8/8/8/8/8/8/4K1b1 w - - 0 1", "1/2-1/2 {Draw by insufficient material}\ntellics draw\n"},
    {"BishopsOnOneColour", "2b1k3/8/8/8/8/8/8/4KB2 w - - 0 1",
     "1/2-1/2 {Draw by insufficient material}\ntellics draw\n"},
    // Mate can still arise in these, so a claim would be false.
    {"BishopsOnBothColoursGoOn", "3bk3/8/8/8/8/8/8/4KB2 w - - 0 1", ""},
    {"KingAndBishopAgainstKnightGoesOn", "4kn2/8/8/8/8/8/8/4KB2 w - - 0 1", ""},
    {"KnightAgainstKnightGoesOn", "4kn2/8/8/8/8/8/8/4KN2 w - - 0 1", ""},
    {"TwoKnightsGoOn", "4k3/8/8/8/8/8/8/3NKN2 w - - 0 1", ""},
    {"TwoKnightsForBlackGoOn", "3nkn2/8/8/8/8/8/8/4K3 w - - 0 1", ""},
    {"TwoBishopsGoOn", "4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", ""},
    {"KnightAgainstPawnGoesOn", "4k3/4p3/8/8/8/8/8/4KN2 w - - 0 1", ""},
    {"StartPositionGoesOn", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", ""},
};

class ResultTest : public FrontFixture, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ResultTest, AnnouncesTheResult) {
    const ResultCase& c = GetParam();
    setFen(c.fen);
    MoveList legal = position().legalMoves();
    bool over = false;
    const std::string out = captured([&] { over = game->checkGameOver(&legal, position()); });
    EXPECT_EQ(out, c.announced);
    EXPECT_EQ(over, *c.announced != '\0');
}

TEST_P(ResultTest, NothingDuringAnEpdTest) {
    setFen(GetParam().fen);
    MoveList legal = position().legalMoves();
    bool over = true;
    const std::string out = captured([&] { over = game->checkGameOver(&legal, position(), true); });
    EXPECT_EQ(out, "");
    EXPECT_FALSE(over);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResultTest, ::testing::ValuesIn(resultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Knights shuffle back and forth: each position stands again four plies
// later. The keys start with the position after the first move.
class RepetitionTest : public FrontFixture {
protected:
    std::string play(const std::string& moves) {
        std::string out;
        for (std::size_t i = 0; i < moves.size(); i += 5) {
            game->enterUserMove(moves.substr(i, 4));
            MoveList legal = position().legalMoves();
            out += captured([&] { game->checkGameOver(&legal, position()); });
        }
        return out;
    }
};

TEST_F(RepetitionTest, ThirdTimeIsADraw) {
    EXPECT_EQ(play("g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8"), "");
    EXPECT_EQ(play("g1f3"), "1/2-1/2 {Draw by repetition}\ntellics draw\n");
}

TEST_F(RepetitionTest, SecondTimeIsNoDraw) { EXPECT_EQ(play("g1f3 g8f6 f3g1 f6g8 g1f3"), ""); }

TEST_F(RepetitionTest, LooksBackHalfmoveClockPlusTwoKeys) {
    setFen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    const GamePositionKey key = GameRecord::claimKeyOf(position());
    const GamePositionKey other{11, WHITE, 0, 0};
    const GamePositionKey keys[] = {key, key, other, other, key};
    std::copy(std::begin(keys), std::end(keys), game->record.claimKeys);
    game->record.repCount = 5;
    MoveList legal = position().legalMoves();
    position().halfmoveClock = 1;  // keys 3, 2 and 1 are looked at
    EXPECT_EQ(captured([&] { game->checkGameOver(&legal, position()); }), "");
    position().halfmoveClock = 2;  // and key 0
    EXPECT_EQ(captured([&] { game->checkGameOver(&legal, position()); }),
              "1/2-1/2 {Draw by repetition}\ntellics draw\n");
}

// A claim counts a position only when everything that makes it the same
// position agrees: the men, the side to move, the castling rights and an
// en-passant capture that can be made. Each case ends with one move that
// would complete a third occurrence of the placement alone.
TEST_F(RepetitionTest, SamePlacementIsNotTheSamePositionForAClaim) {
    struct Case {
        const char* name;
        const char* moves;
        const char* claim;
    };
    const char* const draw = "1/2-1/2 {Draw by repetition}\ntellics draw\n";
    const Case cases[] = {
        // 1...Nf6 with all castling rights; after 3...Rh8 and 5...Rh8 the rooks have moved.
        {"castling rights lost", "g1f3 g8f6 h1g1 h8g8 g1h1 g8h8 h1g1 h8g8 g1h1 g8h8", ""},
        // 2...Rg8, 4...Rg8 and 6...Rg8: the rights were already gone each time.
        {"castling rights lost, then three times", "g1f3 g8f6 h1g1 h8g8 g1h1 g8h8 h1g1 h8g8 g1h1 g8h8 h1g1 h8g8", draw},
        // After 3.e4 Black could take en passant; after 5.Ng1 and 7.Ng1 not.
        {"en passant possible", "g1f3 d7d5 f3g1 d5d4 e2e4 g8f6 g1f3 f6g8 f3g1 g8f6 g1f3 f6g8 f3g1", ""},
        // After 1.e4 no black pawn can take en passant: the square changes nothing.
        {"en passant impossible", "e2e4 g8f6 g1f3 f6g8 f3g1 g8f6 g1f3 f6g8 f3g1", draw},
    };
    for (const Case& c : cases) {
        TearDown();  // a fresh game for each case
        SetUp();
        EXPECT_EQ(play(c.moves), c.claim) << c.name;
    }
}

// The game where the engine claimed falsely: after 63.Ke1 the men stood as
// after 58...Bc5 and 60...Bc5, but then White was to move, now Black is.
TEST_F(RepetitionTest, SidesToMoveDifferSoNoClaim) {
    const std::string moves =
        "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 c2c3 g8f6 d2d3 d7d6 e1g1 e8g8 d3d4 c5b6 d1d3 e5d4 c3d4 c6a5 c1g5 a5c4 "
        "d3c4 d6d5 e4d5 d8d5 b1d2 d5d8 d2e4 c8g4 a1d1 g4f5 g5f6 g7f6 c4d5 f5e4 d5e4 f8e8 e4b7 e8e2 f3d2 e2e8 "
        "d2b3 e8e2 d1b1 a8b8 b7f3 d8e7 f1d1 g8h8 f3d3 b8e8 d3c3 e7e4 d1d3 e8g8 g2g3 e4f5 b1f1 e2b2 d3f3 f5c2 "
        "c3c2 b2c2 a2a3 c2a2 b3c1 a2a1 c1e2 a1f1 g1f1 h8g7 f3c3 f6f5 a3a4 g8e8 h2h4 e8e4 f2f3 e4e7 d4d5 g7f6 "
        "h4h5 f6g5 e2f4 e7e3 c3e3 b6e3 f4d3 e3d4 f3f4 g5h5 a4a5 d4c3 a5a6 f7f6 f1g2 h5g6 d3c5 h7h5 c5e6 c3a5 "
        "e6d4 a5b6 d4f3 g6f7 f3h4 c7c6 d5c6 f7e6 g2f3 b6d8 c6c7 d8c7 f3e2 c7b6 e2e1 b6c5 e1e2 c5b6 e2e1 b6c5 "
        "e1f1 c5d6 f1e2 d6c5";
    EXPECT_EQ(play(moves), "");
    EXPECT_EQ(game->record.gameMoves->size(), 124);
    EXPECT_EQ(play("e2e1"), "");
}

}  // namespace
