// The board's tables, the starting position, the bit scan and the keys.
#include <gtest/gtest.h>

#include <vector>

#include "board/lookup.h"
#include "board/rays.h"
#include "board/zobrist.h"
#include "tests/support/fen_util.h"

namespace {
// Pins down the conventions the rest of the engine builds on: squares run from 1 (a1) to 64 (h8),
// with 0 for no square, and pieces are small integer codes. Each test gets a fresh starting
// position with its keys computed, and visit lists a bitboard's squares in the order firstBit
// yields them. Other positions are set up from FEN to check the counts, king squares and keys
// derived from the board.
class BoardTest : public ::testing::Test {
protected:
    void SetUp() override { pos.computeHashKeys(); }
    Position pos;
};

std::vector<int> visit(const Position& pos, Bitboard b) {
    std::vector<int> order;
    while (b) {
        int s = pos.firstBit(b);
        order.push_back(s);
        // Clearing the square just found is what ends the loop; firstBit is not called on an empty
        // board.
        b &= clearMask[s];
    }
    return order;
}
}  // namespace

TEST_F(BoardTest, StartingPosition) {
    struct {
        int square, piece;
    } cases[] = {{5, 1}, {61, 8}, {4, 2}, {2, 4}, {3, 5}, {57, 10}, {20, 0}, {16, 6}, {49, 13}};
    // Black's codes are White's plus 7: kings are 1 and 8, pawns 6 and 13.
    for (auto c : cases) EXPECT_EQ(pos.pieceAt(c.square), c.piece) << c.square;
    EXPECT_EQ(pos.material, 0);
    // Kings and pawns are not counted, which leaves seven men on each side.
    EXPECT_EQ(pos.officerCount, 14);
    EXPECT_EQ(pos.pieceCount, 32);
    EXPECT_EQ(pos.sideToMove, 1);
    EXPECT_EQ(pos.whiteKingSquare, 5);
    EXPECT_EQ(pos.blackKingSquare, 61);
}

TEST_F(BoardTest, FirstBitTakesTheHighestQuarterFirst) {
    EXPECT_EQ(pos.firstBit(squareMask[1] | squareMask[64]), 64);
    EXPECT_EQ(pos.firstBit(squareMask[1] | squareMask[2]), 1);
    // The board is scanned in 16-bit quarters from the top, lowest bit first within each. Square
    // 17 is bit 16, in a higher quarter than square 16, so it comes first.
    EXPECT_EQ(pos.firstBit(squareMask[16] | squareMask[17]), 17);
    EXPECT_EQ(pos.firstBit(0), 0);
    for (int s = 1; s <= 64; ++s) EXPECT_EQ(pos.firstBit(squareMask[s]), s);
    EXPECT_EQ(visit(pos, pos.whitePawns), (std::vector<int>{9, 10, 11, 12, 13, 14, 15, 16}));
    std::vector<int> all;
    for (int s = 49; s <= 64; ++s) all.push_back(s);
    for (int s = 1; s <= 16; ++s) all.push_back(s);
    EXPECT_EQ(visit(pos, pos.whiteOccupancy | pos.blackOccupancy), all);
    // Bits 32..47 come before 16..31, and 16..31 before 0..15.
    EXPECT_EQ(visit(pos, squareMask[3] | squareMask[20] | squareMask[40] | squareMask[60]),
              (std::vector<int>{60, 40, 20, 3}));
}

TEST_F(BoardTest, LookupTables) {
    EXPECT_EQ(distance[1][64], 7);
    // Distance is counted in king moves, so the diagonal step from d4 to e5 is 1.
    EXPECT_EQ(distance[28][37], 1);
    for (int s = 1; s <= 64; ++s) EXPECT_EQ(distance[s][s], 0);
    EXPECT_EQ(isolatedBits[0xFF], 0);
    // Counts set bits with no set neighbour: 0x55 has four, and in 0x81 the two edge bits do not
    // count as adjacent.
    EXPECT_EQ(isolatedBits[0x55], 4);
    EXPECT_EQ(isolatedBits[0x81], 2);
    EXPECT_EQ(isolatedBits[0x03], 0);
    EXPECT_EQ(knightAttacks[1], squareMask[18] | squareMask[11]);
    EXPECT_EQ(kingAttacks[1], squareMask[9] | squareMask[2] | squareMask[10]);
    EXPECT_EQ(knightAttacks[64], squareMask[54] | squareMask[47]);
    EXPECT_EQ(__builtin_popcountll(kingAttacks[28]), 8);
    EXPECT_EQ(diagonalA1H8[1], 0x8040201008040201ull);
    EXPECT_EQ(diagonalH1A8[8], 0x0102040810204080ull);
    EXPECT_EQ(diagonalA1H8[8], squareMask[8]);
    EXPECT_EQ(rankMask[1], 0xFFull);
    EXPECT_EQ(fileMask[1], 0x0101010101010101ull);
    // Clearing square 0 changes nothing, so code that has no square to clear may still use the
    // table.
    EXPECT_EQ(clearMask[0], ~0ull);
    EXPECT_EQ(clearMask[64], ~(1ull << 63));
    EXPECT_STREQ(squareName[1].data(), "a1");
    EXPECT_STREQ(squareName[64].data(), "h8");
    EXPECT_STREQ(squareName[0].data(), "");
}

TEST_F(BoardTest, ClearBoardKeepsCountsUntilRecomputed) {
    pos.clearBoard();
    for (int s = 1; s <= 64; ++s) EXPECT_EQ(pos.pieceAt(s), 0);
    EXPECT_EQ(pos.pieceCount, 32);
    // After clearBoard the counts stay stale until this call, so nothing may rely on them in
    // between.
    pos.recomputeDerivedState();
    EXPECT_EQ(pos.pieceCount, 0);
    EXPECT_EQ(pos.blackKingSquare, 0);
}

TEST_F(BoardTest, KeyTableIsFixedAndStartKeysAreXorOfMen) {
    const auto& z = zobrist::KEYS;
    uint32_t pawns = 0, all = 0;
    for (int s = 1; s <= 64; ++s) {
        int p = pos.pieceAt(s);
        if (!p) continue;
        all ^= z[s][p];
        if (p == WPAWN || p == BPAWN) pawns ^= z[s][p];
    }
    EXPECT_EQ(pos.pawnHashKey, pawns);
    EXPECT_EQ(pos.hashKey, all);
    EXPECT_NE(pos.hashKey, pos.pawnHashKey);
    // The first draws of the generator: state 12 -> 12*214013+2531011, ...
    uint32_t state = 12;
    auto draw = [&] {
        state = state * 214013u + 2531011u;
        return (state >> 16) & 0x7FFFu;
    };
    for (int r = 0; r < 120; ++r)
        for (int col = 0; col < 14; ++col) {
            // The three draws must stay in this order. Only the low three bits of a survive the
            // shift by 29: 77 contributes 5.
            const uint32_t a = draw(), b = draw(), c = draw();
            ASSERT_EQ(z[r][col], (a << 29) | (b << 15) | c) << r << " " << col;
        }
}

TEST_F(BoardTest, KeysIgnoreSideCastlingAndEnPassant) {
    Position a, b;
    setFromFen(a, "4k3/8/8/3pP3/8/8/8/R3K2R w KQ d6 0 1");
    setFromFen(b, "4k3/8/8/3pP3/8/8/8/R3K2R b - - 0 1");
    // Positions that differ only in these fields share a key, so equal keys do not mean that the
    // same moves are legal.
    EXPECT_EQ(a.hashKey, b.hashKey);
    EXPECT_EQ(a.pawnHashKey, b.pawnHashKey);
}

TEST_F(BoardTest, DerivedStateOfSetUpPositions) {
    Position p;
    setFromFen(p, "4k3/8/8/8/8/8/8/QQ2K3 w - - 0 1");
    // Material is White's minus Black's in centipawns: two queens at 900 give 1800, and Black's
    // lone pawn below gives -100.
    EXPECT_EQ(p.material, 1800);
    EXPECT_EQ(p.officerCount, 2);
    setFromFen(p, "4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(p.material, 0);
    EXPECT_EQ(p.officerCount, 0);
    EXPECT_EQ(p.pieceCount, 2);
    setFromFen(p, "8/8/8/8/8/8/2p5/4K3 w - - 0 1");
    // A missing king leaves square 0, not the square from the position set up before.
    EXPECT_EQ(p.blackKingSquare, 0);
    EXPECT_EQ(p.blackPawnsOnFile[3], 1);
    EXPECT_EQ(p.material, -100);
}
