// Static evaluation: whole positions with their scores worked out by hand,
// the drawn endings, the lazy cut, the lone-king mop-up and the terms that
// depend on the window, the ply count or the side to move.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "eval/evaluate.h"
#include "eval/pawntable.h"
#include "eval/tables.h"
#include "tests/support/eval_fixture.h"

namespace {

struct Case {
    const char* what;
    const char* fen;  // White to move
    int white;        // score from White's point of view
};

// The evaluation has no tempo term, so with the full window the score for
// Black to move is the negation of the score for White to move.
const std::vector<Case> scoredPositions = {
    {"start position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4},
    {"knight on d3 blocks the d2 pawn", "rnbqkbnr/pppppppp/8/8/8/3N4/PPPPPPPP/R1BQKBNR w KQkq - 0 1", -8},
    {"queen out before the minor pieces, blocking e2", "rnbqkbnr/pppppppp/8/8/8/4Q3/PPPPPPPP/RNB1KBNR w KQkq - 0 1",
     -44},
    {"rook on the seventh, file without pawns held by a rook", "3r2k1/R4ppp/8/8/4n3/8/1B3PPP/3Q2K1 w - - 0 1", 933},
    {"free d pawn, half-open d file by the king, undeveloped bishop, queen gone",
     "2r1kb2/pp3ppp/8/3p4/8/8/PP3PPP/2RQK2R w - - 0 1", 971},
    {"pawn shields on both wings and the long castling right", "1k1rq3/pppp4/8/8/8/8/5PPP/3RQRK1 w q - 0 1", 365},
    {"the same without the castling right", "1k1rq3/pppp4/8/8/8/8/5PPP/3RQRK1 w - - 0 1", 370},
    {"end game: white rook h1 trapped by king g1 and pawn h3", "1n2k3/8/8/8/8/7P/8/6KR w - - 0 1", 242},
    {"end game: the same rook with the king on e1", "1n2k3/8/8/8/8/7P/8/4K2R w - - 0 1", 392},
    {"end game: black rook a8 trapped, shield of one pawn", "rk6/p7/8/8/8/8/8/1N2K3 w - - 0 1", -245},
    {"king, bishop and knight against king is no draw", "4k3/8/8/8/8/8/8/1N2KB2 w - - 0 1", 594},
    {"a pawn, defending king beside its file", "8/8/1k6/8/P7/8/8/4K3 w - - 0 1", 194},
    {"a pawn, defending king behind it", "8/8/8/8/P7/k7/8/4K3 w - - 0 1", 195},
    {"h pawn, defending king beside its file", "4k3/8/8/7p/8/8/6K1/8 w - - 0 1", -194},
    {"bishop off the promotion square's diagonals", "8/8/8/4B3/1p2k3/8/8/7K w - - 0 1", 103},
    {"rook against lone king in the centre", "8/8/8/3k4/8/8/8/R3K3 w - - 0 1", 510},
    {"kings one step closer", "8/8/8/3k4/8/4K3/8/R7 w - - 0 1", 514},
    {"lone king one step off the centre", "8/8/8/2k5/8/4K3/8/R7 w - - 0 1", 516},
    {"lone king in the corner", "k7/8/2K5/8/8/8/8/R7 w - - 0 1", 532},
    {"only material and mop-up against a lone king", "8/8/8/3k4/8/8/8/R1B1K3 w - - 0 1", 820},
    {"queen against lone white king", "4k3/8/8/8/8/8/8/q6K w - - 0 1", -922},
};

const std::vector<const char*> drawnEndings = {
    "4k3/8/8/8/8/8/8/4K3 w - - 0 1",      // bare kings
    "4k3/8/8/8/8/8/8/3NK3 w - - 0 1",     // knight
    "4k3/8/8/8/8/8/8/2b1K3 w - - 0 1",    // bishop
    "4k3/8/3n4/8/8/8/8/2B1K3 w - - 0 1",  // minor against minor
    "3bk3/8/8/8/8/8/8/2B1K3 w - - 0 1",   // bishops
    "4k3/8/8/8/8/8/8/1N2K1N1 w - - 0 1",  // two knights
    "1n2kn2/8/8/8/8/8/8/4K3 w - - 0 1",   // two black knights
    "8/8/k7/8/P7/8/8/4K3 w - - 0 1",      // king in front of an a pawn
    "k7/8/8/8/P7/8/8/4K3 w - - 0 1",      // ... anywhere in front
    "4k3/8/8/7p/8/8/7K/8 w - - 0 1",      // king in front of an h pawn
    "8/8/8/5B2/1p2k3/8/8/7K w - - 0 1",   // bishop guards b1, king between
    "8/8/8/8/2b5/8/6P1/K2k4 w - - 0 1",   // black bishop guards g8
};

}  // namespace

class EvaluateTest : public EvalFixture {};

TEST_F(EvaluateTest, ScoresPositionsForEitherSideToMove) {
    for (const Case& c : scoredPositions) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.fen);
        Position& p = load(c.fen);
        EXPECT_EQ(evaluate(p, -30000, 30000), c.white);
        EXPECT_EQ(eval::evaluateForDisplay(p), c.white);
        p.sideToMove = BLACK;
        EXPECT_EQ(evaluate(p, -30000, 30000), -c.white);
        EXPECT_EQ(eval::evaluateForDisplay(p), -c.white);
    }
}

TEST_F(EvaluateTest, DrawnEndingsScoreZero) {
    for (const char* fen : drawnEndings) {
        SCOPED_TRACE(fen);
        Position& p = load(fen);
        EXPECT_EQ(evaluate(p, -30000, 30000), 0);
        p.sideToMove = BLACK;
        EXPECT_EQ(evaluate(p, -30000, 30000), 0);
        // Draws come before the lazy cut.
        EXPECT_EQ(evaluate(p, -100, -50), 0);
    }
}

// Material alone, seen from the side to move, more than 200 outside the
// window is returned as it stands; at exactly 200 the full score is built.
TEST_F(EvaluateTest, LazyCutReturnsMaterialFarOutsideTheWindow) {
    const char* queenUp = "rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    const char* queenUpElsewhere = "rnb1kbnr/pppppppp/8/8/8/2N5/PPPPPPPP/R1BQKBNR w KQkq - 0 1";
    struct Window {
        int alpha, beta;
        uint8_t side;
        int expected;
    };
    const Window windows[] = {
        {-100, 100, WHITE, 900},  {-100, 699, WHITE, 900},  {-100, 700, WHITE, 927},  {-100, 100, BLACK, -900},
        {-699, 100, BLACK, -900}, {-700, 100, BLACK, -927}, {1101, 1200, WHITE, 900}, {1100, 1200, WHITE, 927},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(testing::Message() << "window " << w.alpha << " " << w.beta << " side " << int(w.side));
        Position& p = load(queenUp);
        p.sideToMove = w.side;
        EXPECT_EQ(evaluate(p, w.alpha, w.beta), w.expected);
    }
    // Equal material, different placement: the cut gives the same value.
    Position& p = load(queenUpElsewhere);
    EXPECT_EQ(evaluate(p, -100, 100), 900);
    EXPECT_NE(evaluate(p, -30000, 30000), 927);
}

TEST_F(EvaluateTest, DevelopmentTermsEndAfterThirtyPlies) {
    struct Plies {
        const char* fen;
        int plies;
        int expected;
    };
    const Plies cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/3N4/PPPPPPPP/R1BQKBNR w KQkq - 0 1", 29, -8},
        {"rnbqkbnr/pppppppp/8/8/8/3N4/PPPPPPPP/R1BQKBNR w KQkq - 0 1", 30, 17},
        {"rnbqkbnr/pppppppp/8/8/8/4Q3/PPPPPPPP/RNB1KBNR w KQkq - 0 1", 30, 11},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 30, 4},
    };
    for (const Plies& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fen << " after " << c.plies << " plies");
        Position& p = load(c.fen);
        p.pliesMade = c.plies;
        EXPECT_EQ(evaluate(p, -30000, 30000), c.expected);
    }
}

// Rooks keep their table value along a file, so moving one along its file
// changes only the seventh-rank term: once for any number of rooks, and only
// with pawns to attack there or the king on the back ranks.
TEST_F(EvaluateTest, RookOnTheSeventh) {
    struct Pair {
        const char* on;
        const char* off;
        int difference;
    };
    const Pair pairs[] = {
        {"3r2k1/R4ppp/8/8/4n3/8/1B3PPP/3Q2K1 w - - 0 1", "3r2k1/5ppp/R7/8/4n3/8/1B3PPP/3Q2K1 w - - 0 1", 15},
        {"3r2k1/RR3ppp/8/8/4n3/8/1B3PPP/3Q2K1 w - - 0 1", "3r2k1/5ppp/RR6/8/4n3/8/1B3PPP/3Q2K1 w - - 0 1", 15},
        // No black pawn on the seventh and the king on the sixth: nothing.
        {"3r4/R7/5pkp/8/4n3/8/1B3PPP/3Q2K1 w - - 0 1", "3r4/8/R4pkp/8/4n3/8/1B3PPP/3Q2K1 w - - 0 1", 0},
        // A bare seventh, but the black king on the eighth.
        {"3r2k1/R7/5ppp/8/4n3/8/1B3PPP/3Q2K1 w - - 0 1", "3r2k1/8/R4ppp/8/4n3/8/1B3PPP/3Q2K1 w - - 0 1", 15},
        {"3r2k1/5ppp/8/8/4n3/8/1r3PPP/2BQ2K1 w - - 0 1", "3r2k1/5ppp/8/8/4n3/1r6/5PPP/2BQ2K1 w - - 0 1", -15},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.on);
        const int on = evaluate(load(pair.on), -30000, 30000);
        const int off = evaluate(load(pair.off), -30000, 30000);
        EXPECT_EQ(on - off, pair.difference);
    }
}

// The display's evaluation leaves the shared pawn table alone; the search's
// evaluation fills it, and only when there are pawns on the board.
TEST_F(EvaluateTest, DisplayEvaluationLeavesThePawnTableAlone) {
    Position& p = load("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_EQ(eval::evaluateForDisplay(p), 4);
    EXPECT_FALSE(pawns.probePawn(p.pawnHashKey));
    EXPECT_EQ(evaluate(p, -30000, 30000), 4);
    const auto entry = pawns.probePawn(p.pawnHashKey);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->score, 4);

    // A stale entry under the same key shows that the display does not read it.
    pawns.storePawn(p.pawnHashKey, 1000, 0xFF, 0xFF);
    EXPECT_EQ(evaluate(p, -30000, 30000), 1000);
    EXPECT_EQ(eval::evaluateForDisplay(p), 4);
}

// Each evaluation reads and fills the table it is given and no other: two
// tables side by side keep their own entries.
TEST_F(EvaluateTest, ProbesOnlyThePawnTableItIsGiven) {
    Position& p = load("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    auto otherSlots = std::make_unique<PawnTable::Slot[]>(PAWN_SLOTS);
    PawnTable other;
    other.attach(otherSlots.get(), PAWN_SLOTS);
    other.storePawn(p.pawnHashKey, 700, 0, 0);

    EXPECT_EQ(evaluate(p, -30000, 30000), 4);
    EXPECT_EQ(eval::evaluate(p, other, -30000, 30000), 700);
    ASSERT_TRUE(pawns.probePawn(p.pawnHashKey));
    EXPECT_EQ(pawns.probePawn(p.pawnHashKey)->score, 4);
    EXPECT_EQ(other.probePawn(p.pawnHashKey)->score, 700);
}

TEST_F(EvaluateTest, NoPawnsLeavesThePawnTableUntouched) {
    Position& p = load("3rk3/8/8/8/8/8/8/3RK3 w - - 0 1");
    // Plant an entry under the empty pawn key; it must not be read.
    pawns.storePawn(p.pawnHashKey, 500, 0, 0);
    EXPECT_EQ(evaluate(p, -30000, 30000), 0);
    EXPECT_EQ(eval::evaluateForDisplay(p), 0);
}

TEST(EvalTables, DrawnWithRankEightOnTop) {
    EXPECT_EQ(eval::kingTableWhite[7], 20);    // g1
    EXPECT_EQ(eval::kingTableWhite[2], 14);    // b1
    EXPECT_EQ(eval::kingTableBlack[58], 20);   // b8
    EXPECT_EQ(eval::kingTableWhite[36], -20);  // d5
    EXPECT_EQ(eval::pawnTableWhite[12], -10);  // d2
    EXPECT_EQ(eval::pawnTableBlack[53], -12);  // e7
    EXPECT_EQ(eval::mopUpTable[1], 18);
    EXPECT_EQ(eval::mopUpTable[28], 0);  // d4
    EXPECT_EQ(eval::pawnTableEndWhite[49], 60);
    EXPECT_EQ(eval::pawnTableEndBlack[9], 60);
}

// The searches skip the reply to a move when replyStandsOnMaterial says its
// stand-pat evaluation returns material alone, at or above the reply's beta
// (-alpha). That must be what the evaluation of the position after the move
// does, for captures, promotions and quiet moves, at every window.
TEST_F(EvaluateTest, ReplyStandsOnMaterialAsTheEvaluationAfterTheMove) {
    const char* fens[] = {
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rn2k2r/1P4P1/8/2pP4/8/8/1p4p1/RN2K2R w KQkq c6 0 1",
        "rn2k2r/1P4P1/8/8/2pP4/8/1p4p1/RN2K2R b KQkq d3 0 1",
        "4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1",  // five men: a capture leaves four
        "4k3/1P6/8/8/8/8/8/r3K3 w - - 0 1",   // promotion with few men
    };
    int skipped = 0;
    for (const char* fen : fens) {
        Position& pos = load(fen);
        MoveList list;
        pos.generateCaptures(list);
        pos.generateNonCaptures(list);
        while (!list.isEmpty()) {
            Move m = list.pop();
            if (m.epCapture != 0 || m.isCastling()) continue;
            for (int alpha = -1700; alpha <= 1700; alpha += 25) {
                const bool predicted = eval::replyStandsOnMaterial(pos, m, static_cast<int16_t>(alpha));
                pos.makeMove(&m);
                const auto replyBeta = static_cast<int16_t>(-alpha);
                const int material = pos.sideToMove == WHITE ? pos.material : -pos.material;
                const bool standsOnMaterial = pos.pieceCount > 4 && material > replyBeta + eval::LAZY_MARGIN;
                EXPECT_EQ(predicted, standsOnMaterial) << fen << " " << m.toText() << " alpha " << alpha;
                if (predicted) {
                    EXPECT_EQ(evaluate(pos, -30000, replyBeta), material) << fen << " " << m.toText();
                    ++skipped;
                }
                pos.unmakeMove(&m);
            }
        }
    }
    EXPECT_GT(skipped, 100);
}
