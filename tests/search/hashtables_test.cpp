// The hash tables: their sizes, the keys they hold, the transposition
// table's store and probe rules, clearing, and the pawn table's slots.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "board/castlingrights.h"
#include "board/position.h"
#include "board/zobrist.h"
#include "protocol/commands.h"
#include "search/hashtables.h"
#include "tests/support/fen_util.h"

TEST(HashTablesTest, HoldTheBoardsKeys) {
    const HashTables t(16383);
    for (int r = 0; r < 120; ++r)
        for (int c = 0; c < 14; ++c) ASSERT_EQ(t.zobrist[r][c], zobrist::KEYS[r][c]);
}

TEST(HashTablesTest, SizeLinesForEveryTableSize) {
    struct {
        uint32_t mask;
        const char* text;
    } cases[] = {
        {65535, "Hashsize: 1536KB (65536 entries)\nPawnHashsize: 512 (65536 entries)\n"},
        {16383, "Hashsize: 384KB (16384 entries)\nPawnHashsize: 128 (16384 entries)\n"},
        // The pawn table stops growing at 65536 slots.
        {8388607, "Hashsize: 131584KB (8388608 entries)\nPawnHashsize: 512 (65536 entries)\n"},
    };
    for (auto c : cases) {
        HashTables t(c.mask);
        EXPECT_EQ(tableSizesText(t), c.text);
        EXPECT_EQ(t.mask, c.mask);
    }
}

TEST(HashTablesTest, StoreAndProbeRules) {
    HashTables t(16383);
    Position p;
    setFromFen(p, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    EXPECT_FALSE(t.probe(p, 1));  // cleared: remaining depth 0

    t.store(p, 5, 123, 1, 5, 7, BOUND_EXACT);
    const auto e = t.probe(p, 1);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->value, 123);
    EXPECT_EQ(e->moveTo, 7);
    EXPECT_EQ(e->castling, CastlingRights::all());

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
    q.castling.remove(CastlingRights::BLACK_LONG);
    EXPECT_FALSE(t.probe(q, 1));
    q = p;
    q.epSquare = 36;
    EXPECT_FALSE(t.probe(q, 1));

    t.clear();
    EXPECT_FALSE(t.probe(p, 1));
}

// The searches' marks go round after 255 searches, and the old marks are
// taken out a slice of the table at a time: over three rounds, no entry of
// an earlier search ever looks like the current search's, wherever it lies
// in the table, and every entry is kept.
TEST(HashTablesTest, MarksGoingRoundKeepEntriesButMakeThemStale) {
    HashTables t(16383);
    Position p;
    setFromFen(p, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    // Search s stores a deep entry in slot s (among the slots that
    // fullPermille samples) and one in slot far(s) (spread over the rest).
    const auto far = [](int s) { return 1000 + static_cast<uint32_t>(s) * 61 % 15384; };
    constexpr int ROUND = 255;
    for (int s = 0; s < 3 * ROUND; ++s) {
        SCOPED_TRACE(s);
        if (s > 0) t.markAllStale();
        if (s >= ROUND) {
            // The entry stored one round ago bears the current mark's
            // number, yet it is stale: a shallower result replaces it.
            p.hashKey = far(s - ROUND);
            ASSERT_EQ(t.entryAt(p.hashKey).value, s - ROUND);  // read without a probe, which would mark it
            t.store(p, 1, -1, 1, 0, 0, BOUND_UPPER);
            EXPECT_EQ(t.probe(p, 1)->value, -1);
        }
        p.hashKey = static_cast<uint32_t>(s);
        t.store(p, 9, static_cast<int16_t>(s), 1, 5, 7, BOUND_EXACT);
        p.hashKey = far(s);
        t.store(p, 9, static_cast<int16_t>(s), 1, 5, 7, BOUND_EXACT);
        // Of the first 1000 slots, only slot s is this search's.
        ASSERT_EQ(t.fullPermille(), 1);
    }
    // The first search's entry is still there, whole.
    p.hashKey = 0;
    const auto e = t.probe(p, 1);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->value, 0);
    EXPECT_EQ(e->remainingDepth, 9);
    EXPECT_EQ(e->moveTo, 7);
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
