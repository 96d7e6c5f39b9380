// Pawn structure: hand-worked scores in both phases, and the pawn table
// that caches them under the pawn key alone.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/eval_fixture.h"

namespace {

struct PawnCase {
    const char* what;
    const char* fen;
    int score;  // from White's point of view
};

// Six officers make a middle game; kings alone an end game.
const PawnCase pawnCases[] = {
    {"start position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4},
    {"lone a4 pawn, middle game", "rnb1k3/8/8/8/P7/8/8/RNB1K3 w - - 0 1", 35},
    {"lone a4 pawn, end game", "4k3/8/8/8/P7/8/8/4K3 w - - 0 1", 95},
    {"doubled e pawns, middle game", "rnb1k3/8/8/8/8/4P3/4P3/RNB1K3 w - - 0 1", 25},
    {"doubled e pawns, end game", "4k3/8/8/8/8/4P3/4P3/4K3 w - - 0 1", 65},
    {"mixed structure, middle game", "rnb1k3/5ppp/8/3p4/2P1P3/2P5/P7/RNB1K3 w - - 0 1", -88},
    {"mixed structure, end game", "4k3/5ppp/8/3p4/2P1P3/2P5/P7/4K3 w - - 0 1", -135},
    // Free file -100, two extra pawns +30, a5 -10, one isolated file +15.
    {"tripled a pawns, black to move", "4k3/p7/p7/p7/8/8/8/4K3 b - - 0 1", -65},
};

}  // namespace

class PawnScoreTest : public EvalFixture {};

TEST_F(PawnScoreTest, WorkedStructures) {
    for (const PawnCase& c : pawnCases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.fen);
        clearPawns();
        Position& p = load(c.fen);
        uint8_t whiteFiles = 0;
        uint8_t blackFiles = 0;
        EXPECT_EQ(eval::computePawnScore(p, whiteFiles, blackFiles), c.score);
        EXPECT_EQ(pawnScore(p), c.score);
    }
}

TEST_F(PawnScoreTest, StoresScoreAndFileSetsUnderThePawnKey) {
    Position& p = load("rnb1k3/5ppp/8/3p4/2P1P3/2P5/P7/RNB1K3 w - - 0 1");
    EXPECT_FALSE(pawns.probePawn(p.pawnHashKey));
    EXPECT_EQ(pawnScore(p), -88);
    const auto entry = pawns.probePawn(p.pawnHashKey);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->key, p.pawnHashKey);
    EXPECT_EQ(entry->score, -88);
    EXPECT_EQ(entry->whiteFiles, 0x15);  // a, c, e
    EXPECT_EQ(entry->blackFiles, 0xE8);  // d, f, g, h
}

// The entry is keyed by the pawns alone: once stored, it is returned in the
// other phase too, until the table is cleared or the slot overwritten.
TEST_F(PawnScoreTest, CachedScoreOutlivesAChangeOfPhase) {
    EXPECT_EQ(pawnScore(load("rnb1k3/8/8/8/P7/8/8/RNB1K3 w - - 0 1")), 35);
    Position& endGame = load("4k3/8/8/8/P7/8/8/4K3 w - - 0 1");
    EXPECT_EQ(pawnScore(endGame), 35);
    clearPawns();
    EXPECT_EQ(pawnScore(endGame), 95);
}
