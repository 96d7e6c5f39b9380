// The end of the game by rule: mate, stalemate and the draw claims.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "tests/front_fixture.h"

namespace {

// One row drives both parameterized tests below. The announced text also encodes the expected
// return value: an empty string means checkGameOver must return false.
struct ResultCase {
    // Becomes the suffix of the generated test's name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* name;
    const char* fen;
    const char* announced;  // printed lines; empty when the game goes on
};

// The fifth FEN field is the halfmove clock: 100 plies give the draw, 99 do not.
// FiftyMovesBeforeBareKings meets two draw rules at once and so pins which one is announced.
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
    // The caller supplies the legal moves, so they must be generated after setFen, from the same
    // position that is passed along.
    MoveList legal = position().legalMoves();
    bool over = false;
    const std::string out = captured([&] { over = state().checkGameOver(&legal, position()); });
    EXPECT_EQ(out, c.announced);
    EXPECT_EQ(over, *c.announced != '\0');
}

TEST_P(ResultTest, NothingDuringAnEpdTest) {
    setFen(GetParam().fen);
    // Set after the position is loaded. With it even the mate and stalemate rows must print
    // nothing and return false.
    state().epdTestRunning = 1;
    MoveList legal = position().legalMoves();
    // Starts as true so that the final check passes only if the call really returned false.
    bool over = true;
    const std::string out = captured([&] { over = state().checkGameOver(&legal, position()); });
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
        // Each move takes four characters and a space, hence the step of 5; a promotion letter
        // would break the stride.
        for (std::size_t i = 0; i < moves.size(); i += 5) {
            game->enterUserMove(moves.substr(i, 4));
            MoveList legal = position().legalMoves();
            out += captured([&] { state().checkGameOver(&legal, position()); });
        }
        return out;
    }
};

// The start position stands for the third time after ply 8, but its first standing has no key, so
// nothing is announced. The position after g1f3 stands at plies 1, 5 and 9, and the ninth ply
// draws.
TEST_F(RepetitionTest, ThirdTimeIsADraw) {
    EXPECT_EQ(play("g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8"), "");
    EXPECT_EQ(play("g1f3"), "1/2-1/2 {Draw by repetition}\ntellics draw\n");
}

TEST_F(RepetitionTest, SecondTimeIsNoDraw) { EXPECT_EQ(play("g1f3 g8f6 f3g1 f6g8 g1f3"), ""); }

TEST_F(RepetitionTest, LooksBackHalfmoveClockPlusTwoKeys) {
    // The rook keeps the insufficient material rule from announcing a draw instead.
    setFen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    const uint32_t key = position().hashKey;
    // Key 4 is the current position. With clock 1 only key 1 matches, making two occurrences;
    // clock 2 also reaches key 0, making three.
    const uint32_t keys[] = {key, key, 11, 12, key};
    std::copy(std::begin(keys), std::end(keys), state().repKeys);
    state().repCount = 5;
    MoveList legal = position().legalMoves();
    position().halfmoveClock = 1;  // keys 3, 2 and 1 are looked at
    EXPECT_EQ(captured([&] { state().checkGameOver(&legal, position()); }), "");
    position().halfmoveClock = 2;  // and key 0
    EXPECT_EQ(captured([&] { state().checkGameOver(&legal, position()); }),
              "1/2-1/2 {Draw by repetition}\ntellics draw\n");
}

}  // namespace
