// The position's tables, the starting position, the bit scan and the keys.
#include <gtest/gtest.h>

#include "protocol/commands.h"

#include <vector>

#include "board/rays.h"
#include "board/zobrist.h"
#include "tests/support/fen_util.h"

namespace {
class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureEngineObjects();
        pos.computeHashKeys();
    }
    Position pos;
};

std::vector<int> visit(const Position& pos, Bitboard b) {
    std::vector<int> order;
    while (b) {
        int s = pos.firstBit(b);
        order.push_back(s);
        b &= pos.clearMask[s];
    }
    return order;
}
}  // namespace

TEST_F(BoardTest, StartingPosition) {
    struct {
        int square, piece;
    } cases[] = {{5, 1}, {61, 8}, {4, 2}, {2, 4}, {3, 5}, {57, 10}, {20, 0}, {16, 6}, {49, 13}};
    for (auto c : cases) EXPECT_EQ(pos.pieceAt(c.square), c.piece) << c.square;
    EXPECT_EQ(pos.material, 0);
    EXPECT_EQ(pos.officerCount, 14);
    EXPECT_EQ(pos.pieceCount, 32);
    EXPECT_EQ(pos.sideToMove, 1);
    EXPECT_EQ(pos.whiteKingSquare, 5);
    EXPECT_EQ(pos.blackKingSquare, 61);
}

TEST_F(BoardTest, FirstBitTakesTheHighestQuarterFirst) {
    EXPECT_EQ(pos.firstBit(squareMask[1] | squareMask[64]), 64);
    EXPECT_EQ(pos.firstBit(squareMask[1] | squareMask[2]), 1);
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
    EXPECT_EQ(pos.distance[1][64], 7);
    EXPECT_EQ(pos.distance[28][37], 1);
    for (int s = 1; s <= 64; ++s) EXPECT_EQ(pos.distance[s][s], 0);
    EXPECT_EQ(pos.isolatedBits[0xFF], 0);
    EXPECT_EQ(pos.isolatedBits[0x55], 4);
    EXPECT_EQ(pos.isolatedBits[0x81], 2);
    EXPECT_EQ(pos.isolatedBits[0x03], 0);
    EXPECT_EQ(pos.knightAttacks[1], squareMask[18] | squareMask[11]);
    EXPECT_EQ(pos.kingAttacks[1], squareMask[9] | squareMask[2] | squareMask[10]);
    EXPECT_EQ(pos.knightAttacks[64], squareMask[54] | squareMask[47]);
    EXPECT_EQ(__builtin_popcountll(pos.kingAttacks[28]), 8);
    EXPECT_EQ(pos.diagonalA1H8[1], 0x8040201008040201ull);
    EXPECT_EQ(pos.diagonalH1A8[8], 0x0102040810204080ull);
    EXPECT_EQ(pos.diagonalA1H8[8], squareMask[8]);
    EXPECT_EQ(pos.rankMask[1], 0xFFull);
    EXPECT_EQ(pos.fileMask[1], 0x0101010101010101ull);
    EXPECT_EQ(pos.clearMask[0], ~0ull);
    EXPECT_EQ(pos.clearMask[64], ~(1ull << 63));
    EXPECT_STREQ(squareName[1].data(), "a1");
    EXPECT_STREQ(squareName[64].data(), "h8");
    EXPECT_STREQ(squareName[0].data(), "");
}

TEST_F(BoardTest, ClearBoardKeepsCountsUntilRecomputed) {
    pos.clearBoard();
    for (int s = 1; s <= 64; ++s) EXPECT_EQ(pos.pieceAt(s), 0);
    EXPECT_EQ(pos.pieceCount, 32);
    pos.recomputeDerivedState();
    EXPECT_EQ(pos.pieceCount, 0);
    EXPECT_EQ(pos.blackKingSquare, 0);
}

TEST_F(BoardTest, KeyTableIsFixedAndStartKeysAreXorOfMen) {
    const auto& z = zobrist::KEYS;
    // The hash tables hold the board's keys.
    HashTables second(16383);
    for (int r = 0; r < 120; ++r)
        for (int c = 0; c < 14; ++c) ASSERT_EQ(second.zobrist[r][c], z[r][c]);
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
            const uint32_t a = draw(), b = draw(), c = draw();
            ASSERT_EQ(z[r][col], (a << 29) | (b << 15) | c) << r << " " << col;
        }
}

TEST_F(BoardTest, KeysIgnoreSideCastlingAndEnPassant) {
    Position a, b;
    setFromFen(a, "4k3/8/8/3pP3/8/8/8/R3K2R w KQ d6 0 1");
    setFromFen(b, "4k3/8/8/3pP3/8/8/8/R3K2R b - - 0 1");
    EXPECT_EQ(a.hashKey, b.hashKey);
    EXPECT_EQ(a.pawnHashKey, b.pawnHashKey);
}

TEST_F(BoardTest, DerivedStateOfSetUpPositions) {
    Position p;
    setFromFen(p, "4k3/8/8/8/8/8/8/QQ2K3 w - - 0 1");
    EXPECT_EQ(p.material, 1800);
    EXPECT_EQ(p.officerCount, 2);
    setFromFen(p, "4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(p.material, 0);
    EXPECT_EQ(p.officerCount, 0);
    EXPECT_EQ(p.pieceCount, 2);
    setFromFen(p, "8/8/8/8/8/8/2p5/4K3 w - - 0 1");
    EXPECT_EQ(p.blackKingSquare, 0);
    EXPECT_EQ(p.blackPawnsOnFile[3], 1);
    EXPECT_EQ(p.material, -100);
}

TEST(HashTablesTest, SizeLinesForEveryTableSize) {
    struct {
        uint32_t mask;
        const char* text;
    } cases[] = {
        {65535, "Hashsize: 1600KB (65536 entries)\nPawnHashsize: 512 (65536 entries)\n"},
        {16383, "Hashsize: 400KB (16384 entries)\nPawnHashsize: 128 (16384 entries)\n"},
        {8388607, "Hashsize: 204800KB (8388608 entries)\nPawnHashsize: 65536 (8388608 entries)\n"},
    };
    for (auto c : cases) {
        HashTables t(c.mask);
        EXPECT_EQ(tableSizesText(t), c.text);
        EXPECT_EQ(t.mask, c.mask);
    }
}

TEST(HashTablesTest, StoreAndProbeRules) {
    ensureEngineObjects();
    HashTables t(16383);
    Position p;
    setFromFen(p, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    EXPECT_FALSE(t.probe(p, 1));  // cleared: remaining depth 0

    t.store(p, 5, 123, 1, 5, 7, BOUND_EXACT);
    const auto e = t.probe(p, 1);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->value, 123);
    EXPECT_EQ(e->moveTo, 7);

    // A shallower result does not replace a fresh deeper one...
    t.store(p, 3, 50, 1, 0, 0, BOUND_LOWER);
    EXPECT_EQ(t.probe(p, 1)->value, 123);
    // ...an equally deep one does...
    t.store(p, 5, 60, 1, 0, 0, BOUND_LOWER);
    EXPECT_EQ(t.probe(p, 1)->value, 60);
    // ...and after a new search starts any result replaces it.
    t.markAllStale();
    t.store(p, 1, 70, 1, 0, 0, BOUND_UPPER);
    EXPECT_EQ(t.probe(p, 1)->value, 70);
    // A probe hit keeps the slot from being replaced by a shallower result.
    t.store(p, 6, 80, 1, 0, 0, BOUND_UPPER);
    t.markAllStale();
    ASSERT_TRUE(t.probe(p, 1));
    t.store(p, 2, 90, 1, 0, 0, BOUND_UPPER);
    EXPECT_EQ(t.probe(p, 1)->value, 80);

    // Everything besides the placement must match too.
    EXPECT_FALSE(t.probe(p, 0));
    Position q = p;
    q.sideToMove = 0;
    EXPECT_FALSE(t.probe(q, 1));
    q = p;
    q.castleBlackLong = 0;
    EXPECT_FALSE(t.probe(q, 1));
    q = p;
    q.epSquare = 36;
    EXPECT_FALSE(t.probe(q, 1));

    t.clear();
    EXPECT_FALSE(t.probe(p, 1));
}

// Clearing empties every table whatever the way the block is zeroed: a
// table of over 64 MB is zeroed by several threads at once, each its part,
// and resizing to the same size clears too.
TEST(HashTablesTest, ClearingEmptiesEveryTable) {
    for (const uint32_t mask : {16383u, (1u << 22) - 1}) {
        SCOPED_TRACE(mask);
        HashTables t(mask);
        ASSERT_EQ(t.mask, mask);
        EXPECT_EQ(t.fullPermille(), 0);
        Position p;
        setFromFen(p, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
        // One entry in every 1024th slot, the first and the last among them.
        std::vector<uint32_t> keys;
        for (uint32_t slot = 0; slot <= mask; slot += 1024) keys.push_back(slot);
        keys.push_back(mask);
        for (const uint32_t key : keys) {
            p.hashKey = key;
            t.store(p, 3, 10, 1, 12, 20, BOUND_EXACT);
            t.storePawn(key + mask + 1, 7, 1, 2);  // the slot of key; a pawn key is never 0
        }
        for (uint32_t slot = 0; slot < 1000 && slot <= mask; ++slot) {
            p.hashKey = slot;
            t.store(p, 3, 10, 1, 12, 20, BOUND_EXACT);
        }
        EXPECT_EQ(t.fullPermille(), 1000);
        p.hashKey = mask;
        ASSERT_TRUE(t.probe(p, 1));
        ASSERT_TRUE(t.probePawn(mask + mask + 1));
        for (const bool byResize : {false, true}) {
            if (byResize) {
                for (const uint32_t key : keys) {
                    p.hashKey = key;
                    t.store(p, 3, 10, 1, 12, 20, BOUND_EXACT);
                    t.storePawn(key + mask + 1, 7, 1, 2);  // the slot of key; a pawn key is never 0
                }
                EXPECT_EQ(t.resize(mask + 1), mask + 1);
            } else {
                t.clear();
            }
            EXPECT_EQ(t.fullPermille(), 0);
            for (const uint32_t key : keys) {
                p.hashKey = key;
                ASSERT_FALSE(t.probe(p, 1)) << key;
                ASSERT_FALSE(t.probePawn(key + mask + 1)) << key;
                ASSERT_EQ(t.entryAt(key).remainingDepth, 0) << key;
            }
        }
    }
}

TEST(HashTablesTest, PawnTableOverwritesItsSlot) {
    HashTables t(16383);
    EXPECT_FALSE(t.probePawn(0x12345));
    t.storePawn(0x12345, -17, 0x81, 0x18);
    const auto e = t.probePawn(0x12345);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->score, -17);
    EXPECT_EQ(e->whiteFiles, 0x81);
    EXPECT_EQ(e->blackFiles, 0x18);
    t.storePawn(0x12345 + 16384, 5, 0, 0);  // same slot, other key
    EXPECT_FALSE(t.probePawn(0x12345));
}
