// Move input: coordinate text, castling words and the short algebraic form.
#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "tests/support/front_fixture.h"

namespace {

// Types one move per table row into the game and checks that it is either played or refused. A
// row's fen sets up the board, its text goes to enterUserMove, and played picks the branch: a
// string is compared with the recorded move, nullptr expects a refusal that leaves the position
// and the move list alone. The tests after the table pin down the exact refusal message, an
// overlong word and the square finders of the position.
struct MoveCase {
    const char* name;
    const char* fen;
    const char* text;
    const char* played;  // coordinate text of the move played, or nullptr when illegal
};
// A case shows as its name in test reports.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

// Several rows depend on the position rather than on the spelling. Plain e4 with white pawns on e2
// and e3 means e3e4, because the e2 pawn is blocked. Ne3 is unique although knights stand on c4
// and g2, since the g2 knight is pinned to g1 by the rook on g8. R1a3 names a rank shared by both
// rooks, but only the a1 rook reaches a3. The first castling row is refused because its FEN grants
// no castling right, though king and rook stand on their home squares.
const MoveCase moveCases[] = {
    {"CastleWordRewrittenWhenNotAllowed", "4k3/8/8/8/8/8/8/4K2R w - - 0 1", "O-O", nullptr},
    {"CastleShortZeros", "4k3/8/8/8/8/8/8/4K2R w K - 0 1", "0-0", "e1g1"},
    {"CastleLongBlackLowerCase", "r3k3/8/8/8/8/8/8/4K3 b q - 0 1", "o-o-o", "e8c8"},
    {"CastleLongBlackZeros", "r3k3/8/8/8/8/8/8/4K3 b q - 0 1", "0-0-0", "e8c8"},
    {"CastleLongBlackUpperCase", "r3k3/8/8/8/8/8/8/4K3 b q - 0 1", "O-O-O", "e8c8"},
    {"PawnPushFromBehindAnotherPawn", "4k3/8/8/8/8/4P3/4P3/4K3 w - - 0 1", "e4", "e3e4"},
    {"CoordinatesReachThePawnAbove", "4k3/8/8/8/8/4P3/4P3/4K3 w - - 0 1", "e3e4", "e3e4"},
    {"FileOfTwoKnightsIsAmbiguous", "4k3/8/8/8/8/1N6/8/1N2K3 w - - 0 1", "Nbd2", nullptr},
    {"RankTellsKnightsOnOneFileApart", "4k3/8/8/8/8/1N6/8/1N2K3 w - - 0 1", "N3d2", "b3d2"},
    {"SquareTellsKnightsOnOneFileApart", "4k3/8/8/8/8/1N6/8/1N2K3 w - - 0 1", "Nb1d2", "b1d2"},
    {"TwoKnightsReachingOneSquareIsAmbiguous", "4k3/8/8/8/2N3N1/8/8/4K3 w - - 0 1", "Ne5", nullptr},
    {"FileTellsTwoKnightsApart", "4k3/8/8/8/2N3N1/8/8/4K3 w - - 0 1", "Nge5", "g4e5"},
    {"PinnedKnightDoesNotMakeItAmbiguous", "4k1r1/8/8/8/2N5/8/6N1/6K1 w - - 0 1", "Ne3", "c4e3"},
    {"CheckSignAfterTarget", "4k3/8/8/8/2N5/8/8/4K3 w - - 0 1", "Nd6+", "c4d6"},
    {"MateSignAfterTarget", "6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1", "Ra8#", "a1a8"},
    {"DashBetweenSquares", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Ng1-f3", "g1f3"},
    {"RankOfRookScansFromFileA", "4k3/8/8/8/8/8/8/R3K2R w - - 0 1", "R1a3", "a1a3"},
    {"OriginSquareWithoutKnight", "4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", "Nh1f3", nullptr},
    {"OriginSquareGiven", "4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", "Ng1f3", "g1f3"},
    {"OriginSquareWithCapture", "4k3/8/8/8/8/5p2/8/4K1N1 w - - 0 1", "Ng1xf3", "g1f3"},
    {"PieceCapture", "4k3/8/8/3p4/8/2N5/8/4K3 w - - 0 1", "Nxd5", "c3d5"},
    {"PromotionWithoutPieceIsAmbiguous", "8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e8", nullptr},
    {"ThreeCharacterPromotion", "8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e8Q", "e7e8q"},
    {"PromotionToKnightByLetter", "8/1P6/8/8/8/8/k7/4K3 w - - 0 1", "b8N", "b7b8n"},
    {"CapturePromotionToKnight", "r7/1P6/8/8/8/8/k7/4K3 w - - 0 1", "bxa8N", "b7a8n"},
    {"CapturePromotionToRookWithEquals", "r7/1P6/8/8/8/8/k7/4K3 w - - 0 1", "bxa8=R", "b7a8r"},
    {"PromotionWithEqualsAndCheck", "1k6/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8=Q+", "e7e8q"},
    {"BlackPromotionToBishop", "4k3/8/8/8/8/8/3p4/K7 b - - 0 1", "d1=B", "d2d1b"},
    {"PawnLetterPromotion", "8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "Pe8=N", "e7e8n"},
    {"PromotionOnAnotherRankIsRefused", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e4=Q", nullptr},
    {"CoordinatePromotionNeedsLetter", "8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e8", nullptr},
    {"CoordinatePromotionToKnight", "8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e8n", "e7e8n"},
    {"StandardPromotionForm", "8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e8=Q", "e7e8q"},
    {"UpperCaseCoordinates", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "E2E4", nullptr},
    {"LowerCasePieceLetter", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "nf3", nullptr},
    {"KnightShortForm", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Nf3", "g1f3"},
    {"BFileIsPawn", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "b4", "b2b4"},
    {"BFilePawnCapture", "4k3/8/8/8/8/2p5/1P6/4K3 w - - 0 1", "bxc3", "b2c3"},
    {"PawnLetterForm", "4k3/8/8/8/8/2p5/1P6/4K3 w - - 0 1", "Pbxc3", "b2c3"},
    {"EnPassantCapture", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "exd6", "e5d6"},
    {"EnPassantMarkWrittenApart", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "exd6 e.p.", "e5d6"},
    {"EnPassantMarkGluedOn", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "exd6e.p.", "e5d6"},
    {"EnPassantShortMarkOfCoordinates", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6 ep", "e5d6"},
    {"EnPassantMarkAloneIsNoMove", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e.p.", nullptr},
    {"LongAlgebraicPawnCapture", "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4xd5", "e4d5"},
    {"LongAlgebraicCapturePromotion", "r7/1P6/8/8/8/8/k7/4K3 w - - 0 1", "b7xa8=N", "b7a8n"},
    {"LongAlgebraicCaptureOfNothingFromNowhere", "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "c4xd5", nullptr},
    {"LowerCaseCastleWithMark", "4k3/8/8/8/8/8/8/4K2R w K - 0 1", "o-o?", "e1g1"},
    {"LowerCaseLongCastleWithMarks", "r3k3/8/8/8/8/8/8/4K3 b q - 0 1", "o-o-o!+", "e8c8"},
    // After e4 d5 exd5 c6: the d2 pawn behind the d5 pawn cannot capture.
    {"CaptureWithPawnBehindOnFile", "rnbqkbnr/pp2pppp/2p5/3P4/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3", "dxc6", "d5c6"},
    {"PawnCaptureOfWrongFileIsRefused", "rnbqkbnr/pp2pppp/2p5/3P4/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3", "exc6", nullptr},
    {"TwoPawnsCapturingOneSquare", "4k3/8/8/3p4/2P1P3/8/8/4K3 w - - 0 1", "cxd5", "c4d5"},
    {"BlackPieceLetterUpperCase", "4k1n1/8/8/8/8/8/8/4K3 b - - 0 1", "Nf6", "g8f6"},
    {"TargetOffTheBoard", "4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", "Nz9", nullptr},
    {"SingleLetter", "4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", "N", nullptr},
    {"NoKingIsNoPlayablePosition", "8/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e4", nullptr},
};

// FrontFixture supplies the game and WithParamInterface supplies GetParam. GoogleTest builds a new
// fixture object for each row, so no row sees the moves of another.
class MoveInputTest : public FrontFixture, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveInputTest, PlaysTheMoveOrRefusesIt) {
    const MoveCase& c = GetParam();
    setFen(c.fen);
    // Taken after setFen, so that it belongs to the row's own position and can show below that a
    // refusal changed nothing.
    const uint32_t keyBefore = position().hashKey;
    const std::string out = captured([&] { game->enterUserMove(c.text); });
    if (c.played) {
        EXPECT_EQ(out, "");
        // ASSERT rather than EXPECT, because at(0) below needs a recorded move to read.
        ASSERT_EQ(game->record.gameMoves->size(), 1);
        EXPECT_EQ(game->record.gameMoves->at(0).toText(), c.played);
        EXPECT_EQ(game->record.repCount, 1);
        // The key stored is that of the position after the move, not the one the move was played
        // from.
        EXPECT_EQ(game->record.repKeys[0], position().hashKey);
    } else {
        // rfind with start position 0 can match only at the very beginning, so this tests for a
        // prefix; the rest of the message is checked in IllegalMoveShowsTheTextTyped.
        EXPECT_EQ(out.rfind("Illegal move: ", 0), 0u) << out;
        EXPECT_EQ(game->record.gameMoves->size(), 0);
        EXPECT_EQ(position().hashKey, keyBefore);
    }
}

// The row's name becomes the last part of the test name, as in
// Cases/MoveInputTest.PlaysTheMoveOrRefusesIt/CastleShortZeros. GoogleTest accepts only letters,
// digits and underscores there and rejects duplicates, so a new row needs a unique name without
// spaces.
INSTANTIATE_TEST_SUITE_P(Cases, MoveInputTest, ::testing::ValuesIn(moveCases),
                         [](const auto& info) { return std::string(info.param.name); });

using MoveInputMessages = FrontFixture;

// The message must repeat the player's own spelling, even if a castling word is turned into
// another form while it is being read.
TEST_F(MoveInputMessages, IllegalMoveShowsTheTextTyped) {
    setFen("4k3/8/8/8/8/8/8/4K2R w - - 0 1");
    EXPECT_EQ(captured([&] { game->enterUserMove("O-O"); }), "Illegal move: O-O\n");
    setFen("4k3/8/8/8/8/8/8/4K2R b - - 0 1");
    EXPECT_EQ(captured([&] { game->enterUserMove("O-O-O"); }), "Illegal move: O-O-O\n");
    // Calls the refusal directly, without trying a move, to show that lower case and the trailing
    // question mark survive into the message.
    EXPECT_EQ(captured([&] { engine->refuseIllegalMove("o-o-o?"); }), "Illegal move: o-o-o?\n");
}

TEST_F(MoveInputMessages, VeryLongWordIsOneIllegalMove) {
    // The word begins like a knight move, so reading only its first characters could play Nf3.
    // Here the whole word comes back in the message; through the command interpreter,
    // UnknownWordsAreIllegalMoves in commands_test.cpp expects only the first 4096 characters.
    const std::string word = "Nf3" + std::string(100000, 'x');
    const std::string out = captured([&] { game->enterUserMove(word); });
    EXPECT_EQ(out, "Illegal move: " + word + "\n");
    EXPECT_EQ(game->record.gameMoves->size(), 0);
}

// Squares count from a1 = 1 along each rank to h8 = 64, so 255 can never be a real square and is
// free to mean not found.
TEST_F(MoveInputMessages, FindersReturn255WhenNothingIsFound) {
    setFen("4k3/8/8/8/8/8/8/R3K2R w - - 0 1");
    EXPECT_EQ(position().findFromSquare(1, WROOK), 1);
    // The scan includes its starting square and runs upwards: from 1 it stops at once on the a1
    // rook, from 2 it goes on to h1 = 8, and from 9 no white rook is left.
    EXPECT_EQ(position().findFromSquare(2, WROOK), 8);
    EXPECT_EQ(position().findFromSquare(9, WROOK), 255);
    // 0 and 65 lie just outside the board on either side and must give 255 as well.
    EXPECT_EQ(position().findFromSquare(0, WROOK), 255);
    EXPECT_EQ(position().findFromSquare(65, WROOK), 255);
    // EMPTY can be searched for like a piece; b1 = 2 is the first empty square from there.
    EXPECT_EQ(position().findFromSquare(2, EMPTY), 2);
    // Ranks and files are passed as characters. With rooks on a1 and h1 the answer is 1, since the
    // scan of a rank begins at file a.
    EXPECT_EQ(position().findOnRank('1', WROOK), 1);
    // e8 is 7 * 8 + 5 = 61.
    EXPECT_EQ(position().findOnRank('8', BKING), 61);
    EXPECT_EQ(position().findOnRank('9', WROOK), 255);
    EXPECT_EQ(position().findOnFile('h', WROOK), 8);
    EXPECT_EQ(position().findOnFile('i', WROOK), 255);
    // Unlike i, b is a real file; it simply holds no rook, and the result is the same 255.
    EXPECT_EQ(position().findOnFile('b', WROOK), 255);
}

}  // namespace
