// Making and taking back moves: incremental upkeep and exact restoration.
#include <gtest/gtest.h>

#include <memory>

#include "board/castlingrights.h"
#include "board/move.h"
#include "board/zobrist.h"
#include "tests/support/fen_util.h"
#include "tests/support/position_compare.h"

namespace {
// Positions rich in special moves: castling both ways for both sides,
// en passant, promotions with and without capture, rooks taken on corners.
const char* const kFens[] = {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rn2k2r/1P4P1/8/2pP4/8/8/1p4p1/RN2K2R w KQkq c6 0 1",
    "rn2k2r/1P4P1/8/8/2pP4/8/1p4p1/RN2K2R b KQkq d3 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
};

// Every legal move, and every legal reply to it, is made and taken back;
// after each make the incremental state must equal a full recomputation.
void checkTree(Position& pos, int depth) {
    MoveList list = pos.legalMoves();
    for (int k = 0; k < list.size(); ++k) {
        // makeMove and unmakeMove write to the move they are given (the captured piece is noted
        // there and cleared again), so they work on a copy and the list entry stays as generated.
        Move m = list.at(k);
        const Position before = pos;
        pos.makeMove(&m);
        // The recomputation is done on a copy, so pos goes on with the state makeMove built step
        // by step. Recomputing pos itself would hide an error from the deeper level and from
        // unmakeMove.
        Position recomputed = pos;
        recomputed.recomputeDerivedState();
        recomputed.computeHashKeys();
        expectSamePosition(pos, recomputed);
        // The replies are made and taken back in full before this move is, so moves are undone in
        // the reverse of the order in which they were made.
        if (depth > 1) checkTree(pos, depth - 1);
        pos.unmakeMove(&m);
        expectSamePosition(pos, before);
        // HasFailure covers the whole test so far, so a mismatch after a reply also stops the
        // level above it. The reply is named first and then the move before it, which gives the
        // path to the position backwards.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "after " << m.toText();
            break;
        }
    }
}
}  // namespace

TEST(MakeMoveTest, EveryMoveIsRestoredAndKeptInStep) {
    for (const char* fen : kFens) {
        SCOPED_TRACE(fen);
        Position pos;
        setFromFen(pos, fen);
        checkTree(pos, 2);
    }
}

// keyAfter gives, before the move is made, the key makeMove gives, for every
// move but castling, en passant and promotion (which it leaves out).
TEST(MakeMoveTest, KeyAfterMatchesTheMadeMove) {
    int checked = 0;
    for (const char* fen : kFens) {
        SCOPED_TRACE(fen);
        Position pos;
        setFromFen(pos, fen);
        MoveList list = pos.legalMoves();
        for (int k = 0; k < list.size(); ++k) {
            Move m = list.at(k);
            if (m.isCastling() || m.epCapture != 0 || m.promotion != 0) continue;
            // The prediction has to be taken before makeMove, because keyAfter starts from the
            // position in which the move is still to be played.
            const uint32_t predicted = pos.keyAfter(m);
            pos.makeMove(&m);
            EXPECT_EQ(predicted, pos.hashKey) << m.toText();
            pos.unmakeMove(&m);
            ++checked;
        }
    }
    // Without this count the test would also pass if the move lists were empty or the filter above
    // skipped everything.
    EXPECT_GT(checked, 100);
}

TEST(MakeMoveTest, PawnDoubleStepAndKnightMove) {
    Position pos;
    pos.computeHashKeys();
    const auto& z = zobrist::KEYS;
    const uint32_t key = pos.hashKey, pawnKey = pos.pawnHashKey;
    // The arguments are from, to, promotion, en passant square and moving piece. Squares run from
    // a1 = 1 to h8 = 64 rank by rank, so e2 is 8 + 5 = 13 and e4 is 24 + 5 = 29.
    Move e4(13, 29, 0, 0, WPAWN);
    pos.makeMove(&e4);
    // epSquare holds the square of the pawn that made the double step, here e4, and not the square
    // it passed over (e3, 21). 0 stands for none.
    EXPECT_EQ(pos.epSquare, 29);
    EXPECT_EQ(pos.halfmoveClock, 0);
    EXPECT_EQ(pos.sideToMove, 0);
    EXPECT_EQ(pos.whitePawnsOnFile[5], 1);
    // A quiet move changes two terms of the key: the pawn (code 6) goes out on 13 and comes in on
    // 29. Neither the side to move nor the en passant square adds a term, so a change to what the
    // key covers has to change this line too.
    EXPECT_EQ(pos.hashKey, key ^ z[13][6] ^ z[29][6]);
    EXPECT_EQ(pos.pawnHashKey, pawnKey ^ z[13][6] ^ z[29][6]);
    EXPECT_EQ(pos.pliesMade, 1);
    pos.unmakeMove(&e4);
    Move nf3(7, 22, 0, 0, WKNIGHT);
    pos.makeMove(&nf3);
    EXPECT_EQ(pos.epSquare, 0);
    // The clock reads 1 and not 2, so taking back e4 also brought the clock back before the knight
    // move was counted.
    EXPECT_EQ(pos.halfmoveClock, 1);
}

TEST(MakeMoveTest, CastlingMovesTheRookAndEndsRights) {
    Position pos;
    setFromFen(pos, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    const auto& z = zobrist::KEYS;
    const uint32_t key = pos.hashKey;
    // Castling is given as the king's two-step move alone; makeMove itself brings the rook from h1
    // (8) to f1 (6).
    Move oo(5, 7, 0, 0, WKING);
    pos.makeMove(&oo);
    EXPECT_EQ(pos.pieceAt(7), WKING);
    EXPECT_EQ(pos.pieceAt(6), WROOK);
    EXPECT_EQ(pos.pieceAt(8), EMPTY);
    EXPECT_EQ(pos.whiteKingSquare, 7);
    EXPECT_EQ(pos.castling, CastlingRights(CastlingRights::BLACK_SHORT | CastlingRights::BLACK_LONG));
    EXPECT_EQ(pos.pieceCount, 6);
    // Four terms change: the king (code 1) from 5 to 7 and the rook (code 3) from 8 to 6. White's
    // lost rights leave no trace in the key.
    EXPECT_EQ(pos.hashKey, key ^ z[5][1] ^ z[7][1] ^ z[8][3] ^ z[6][3]);

    // Black castles long on the board White's castling left: king e8 (61) to c8 (59), rook a8 (57)
    // to d8 (60). Only this second move is taken back, so Black's two rights must return.
    Move ooo(61, 59, 0, 0, BKING);
    pos.makeMove(&ooo);
    EXPECT_EQ(pos.pieceAt(60), BROOK);
    EXPECT_EQ(pos.pieceAt(57), EMPTY);
    pos.unmakeMove(&ooo);
    EXPECT_EQ(pos.pieceAt(57), BROOK);
    EXPECT_EQ(pos.pieceAt(60), EMPTY);
    EXPECT_EQ(pos.pieceAt(59), EMPTY);
    EXPECT_TRUE(pos.castling.blackShort() && pos.castling.blackLong());
}

TEST(MakeMoveTest, RightsLostThroughRooksAndKingSteps) {
    using enum CastlingRights::Right;
    struct Case {
        const char* fen;
        Move move;
        unsigned rightsAfter;
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", Move(64, 63, 0, 0, BROOK), WHITE_SHORT | WHITE_LONG | BLACK_LONG},
        // The rook takes the other rook on its corner: a right of each side goes.
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", Move(1, 57, 0, 0, WROOK), WHITE_SHORT | BLACK_SHORT},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", Move(5, 6, 0, 0, WKING), BLACK_SHORT | BLACK_LONG},
        // A rook that is no longer on its corner takes no right with it.
        {"r3k2r/8/8/8/8/8/8/1R2K2R w KQkq - 0 1", Move(2, 1, 0, 0, WROOK), CastlingRights::ALL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        Position pos;
        // The castling field is taken as written: in the last case White keeps the long right with
        // the rook on b1. That rook then moves to a1, so arriving on a corner must not clear a
        // right unless a rook is taken there.
        setFromFen(pos, c.fen);
        Move m = c.move;
        pos.makeMove(&m);
        EXPECT_EQ(pos.castling.bits(), c.rightsAfter);
        // Only the king step e1-f1 has 6 as its target. It must not be mistaken for castling, so
        // the h1 rook stays on 8.
        if (c.move.to == 6) {
            EXPECT_EQ(pos.pieceAt(8), WROOK);  // no rook moves
        }
        pos.unmakeMove(&m);
        EXPECT_EQ(pos.castling, CastlingRights::all());
    }
}

TEST(CastlingRightsTest, BitsAccessorsAndChanges) {
    using enum CastlingRights::Right;
    EXPECT_FALSE(CastlingRights().any());
    EXPECT_EQ(CastlingRights::all().bits(), 15);
    // Bits beyond the four rights are dropped.
    EXPECT_EQ(CastlingRights(0xF5), CastlingRights(WHITE_SHORT | BLACK_SHORT));
    CastlingRights r(WHITE_LONG | BLACK_SHORT);
    EXPECT_FALSE(r.whiteShort());
    EXPECT_TRUE(r.whiteLong());
    EXPECT_TRUE(r.blackShort());
    EXPECT_FALSE(r.blackLong());
    r.grant(WHITE_SHORT);
    // grant and remove take a mask, so one call can change several rights. From long and short,
    // adding White's short right and removing the first two leaves just that one.
    r.remove(WHITE_LONG | BLACK_SHORT);
    EXPECT_EQ(r.bits(), WHITE_SHORT);
    r.set(BLACK_LONG, true);
    r.set(WHITE_SHORT, false);
    EXPECT_EQ(r, CastlingRights(BLACK_LONG));
    EXPECT_TRUE(r.any());
}

TEST(MakeMoveTest, EnPassantTakesThePawnBesideIt) {
    Position pos;
    setFromFen(pos, "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    // The FEN names d6, the square passed over, while the position stores the pawn's own square d5
    // (36). The test stops here if that fails, since the move below relies on 36.
    ASSERT_EQ(pos.epSquare, 36);
    Move ep(37, 44, 0, 36, WPAWN);
    const Position before = pos;
    pos.makeMove(&ep);
    EXPECT_EQ(ep.captured, BPAWN);
    EXPECT_EQ(pos.pieceAt(36), EMPTY);
    EXPECT_EQ(pos.pieceAt(44), WPAWN);
    // Material is White's total minus Black's, with a pawn at 100: one pawn each gave 0, and now
    // only White's is left.
    EXPECT_EQ(pos.material, 100);
    EXPECT_EQ(pos.blackPawnsOnFile[4], 0);
    pos.unmakeMove(&ep);
    EXPECT_EQ(ep.captured, 0);
    EXPECT_EQ(pos.pieceAt(36), BPAWN);
    EXPECT_EQ(pos.pieceAt(44), EMPTY);
    expectSamePosition(pos, before);
}

TEST(MakeMoveTest, PromotionWithCaptureOnTheCorner) {
    Position pos;
    setFromFen(pos, "r3k3/1P6/8/8/8/8/8/4K3 w q - 0 1");
    const int officers = pos.officerCount;
    Move bxa8(50, 57, WQUEEN, 0, WPAWN);
    pos.makeMove(&bxa8);
    EXPECT_EQ(pos.material, 900 + 0);  // was 100 - 500, now +900
    // The rook leaves and the queen arrives, so the count stays level. Kings and pawns are not
    // officers, as the 0 in the second position shows.
    EXPECT_EQ(pos.officerCount, officers);
    EXPECT_EQ(pos.whitePawnsOnFile[2], 0);
    EXPECT_EQ(pos.whitePawnsOnFile[1], 0);
    EXPECT_FALSE(pos.castling.blackLong());
    EXPECT_EQ(pos.pieceAt(57), WQUEEN);
    // The pawn key is built from pawns alone, so with the last pawn gone it is back to 0 although
    // kings and a queen remain.
    EXPECT_EQ(pos.pawnHashKey, 0u);

    Position quiet;
    setFromFen(quiet, "4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    Move a8(49, 57, WQUEEN, 0, WPAWN);
    quiet.makeMove(&a8);
    EXPECT_EQ(quiet.material, 900);
    quiet.unmakeMove(&a8);
    EXPECT_EQ(quiet.material, 100);
    EXPECT_EQ(quiet.officerCount, 0);
    EXPECT_EQ(quiet.pieceAt(49), WPAWN);
    EXPECT_EQ(quiet.pieceAt(57), EMPTY);
    EXPECT_EQ(quiet.whitePawnsOnFile[1], 1);
}

TEST(MakeMoveTest, SetSquareReplacesAndIgnoresBadCodes) {
    Position pos;
    pos.setSquare(5, WQUEEN);  // replaces the king
    EXPECT_EQ(pos.pieceAt(5), WQUEEN);
    EXPECT_EQ(pos.whiteKing, 0u);
    EXPECT_EQ(pos.pieceCount, 32);
    // Codes 1 to 6 are White's men and 8 to 13 Black's; 7 and 14 name no man and must leave d3
    // (20) as it was.
    pos.setSquare(20, 7);
    pos.setSquare(20, 14);
    EXPECT_EQ(pos.pieceAt(20), EMPTY);
    EXPECT_EQ(pos.pieceCount, 32);
    // setSquare does not check chess sense: Black now has two kings, the king square follows the
    // one placed last, and the count rises from 16 to 17.
    pos.setSquare(20, BKING);
    EXPECT_EQ(pos.blackKingSquare, 20);
    EXPECT_EQ(pos.blackPieceCount, 17);
}

TEST(MoveTest, TextAndListOwnership) {
    EXPECT_EQ(Move(13, 29, 0, 0, 6).toText(), "e2e4");
    EXPECT_EQ(Move(52, 60, 2, 0, 6).toText(), "d7d8q");
    EXPECT_EQ(Move(49, 58, 4, 0, 6).toText(), "a7b8n");
    // Black's promotion codes give the same letters as White's (9 and 2 are both q), and a code
    // that is no promotion piece, such as the pawn's 6, adds no letter.
    EXPECT_EQ(Move(12, 4, 9, 0, 13).toText(), "d2d1q");
    EXPECT_EQ(Move(12, 4, 12, 0, 13).toText(), "d2d1b");
    EXPECT_EQ(Move(52, 60, 6, 0, 6).toText(), "d7d8");
    EXPECT_EQ(Move().toText(), "");
    Move fresh(12, 28, 0, 0, 6);
    EXPECT_EQ(fresh.score, 0);
    EXPECT_EQ(fresh.captured, 0);

    MoveList list;
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.size(), 0);
    list.push(Move(1, 2, 0, 0, 3));
    list.push(Move(2, 3, 0, 0, 3));
    list.push(Move(3, 4, 0, 0, 3));
    EXPECT_EQ(list.size(), 3);
    EXPECT_EQ(list.pop().from, 3);
    EXPECT_EQ(list.pop().from, 2);
    EXPECT_EQ(list.pop().toText(), "a1b1");
    EXPECT_TRUE(list.isEmpty());

    // A list longer than its inline storage (a long game's record) keeps
    // every move, also when it is handed on.
    for (int i = 0; i < 1000; ++i) list.push(Move(1 + i % 64, 1 + (i + 1) % 64, 0, 0, 3));
    MoveList moved = std::move(list);
    EXPECT_TRUE(list.isEmpty());
    ASSERT_EQ(moved.size(), 1000);
    // Moves come off last in, first out: the first one popped was pushed at i = 999, so its
    // from-square is 1 + 999 % 64 = 40.
    for (int i = 999; i >= 0; --i) ASSERT_EQ(moved.pop().from, 1 + i % 64);
    MoveList small;
    small.push(Move(12, 28, 0, 0, 6));
    // The target has already outgrown its inline storage, so the assignment must replace a list of
    // the long kind with a short one.
    moved = std::move(small);
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved.pop().toText(), "d2d4");
}
