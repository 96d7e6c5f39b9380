// Generation order, attacks, ordering scores and the legal-move list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/move.h"
#include "tests/support/fen_util.h"

namespace {
// The moves from the head on, in the order pop would take them.
std::vector<std::string> texts(const MoveList& list) {
    std::vector<std::string> out;
    for (int k = 0; k < list.size(); ++k) out.push_back(list.at(k).toText());
    return out;
}

// The lists hold moves last generated first; this gives generation order.
std::vector<std::string> generated(const MoveList& list) {
    auto v = texts(list);
    return {v.rbegin(), v.rend()};
}

MoveList captures(const Position& p) {
    MoveList list;
    p.generateCaptures(list);
    return list;
}

MoveList quietMoves(const Position& p) {
    MoveList list;
    p.generateNonCaptures(list);
    return list;
}

}  // namespace

TEST(MoveGenTest, StartingPositionOrder) {
    Position pos;
    pos.computeHashKeys();
    EXPECT_TRUE(texts(captures(pos)).empty());
    const std::vector<std::string> expected = {"b1a3", "b1c3", "g1f3", "g1h3", "a2a3", "a2a4", "b2b3",
                                               "b2b4", "c2c3", "c2c4", "d2d3", "d2d4", "e2e3", "e2e4",
                                               "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4"};
    EXPECT_EQ(generated(quietMoves(pos)), expected);
    // The legal list keeps generation order: first b1a3, last h2h4.
    EXPECT_EQ(texts(pos.legalMoves()), expected);
}

TEST(MoveGenTest, PromotionsEnPassantAndSliderCaptures) {
    Position p = positionAt("nrn1k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(generated(captures(p)),
              (std::vector<std::string>{"b7c8q", "b7c8r", "b7c8n", "b7c8b", "b7a8q", "b7a8r", "b7a8n", "b7a8b"}));
    p = positionAt("r1n1k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    auto quiet = generated(quietMoves(p));
    EXPECT_EQ(std::vector<std::string>(quiet.end() - 4, quiet.end()),
              (std::vector<std::string>{"b7b8q", "b7b8r", "b7b8n", "b7b8b"}));

    p = positionAt("4k3/8/8/3PpP2/8/8/8/4K3 w - e6 0 1");
    ASSERT_EQ(p.epSquare, 37);
    const MoveList caps = captures(p);
    std::vector<int> eps;
    for (int k = 0; k < caps.size(); ++k) eps.push_back(caps.at(k).epCapture);
    EXPECT_EQ(eps, (std::vector<int>{37, 37}));
    EXPECT_EQ(generated(caps), (std::vector<std::string>{"f5e6", "d5e6"}));

    // A queen's straight captures come before its diagonal ones.
    p = positionAt("4k3/3p2p1/8/8/3Q4/8/8/4K3 w - - 0 1");
    EXPECT_EQ(generated(captures(p)), (std::vector<std::string>{"d4d7", "d4g7"}));

    // A rook stops before its own pawn and takes nothing beyond it.
    p = positionAt("4k3/p7/8/8/8/P7/8/R3K3 w - - 0 1");
    auto rook = generated(quietMoves(p));
    EXPECT_EQ(std::count(rook.begin(), rook.end(), "a1a2"), 1);
    EXPECT_EQ(std::count(rook.begin(), rook.end(), "a1a4"), 0);
    EXPECT_TRUE(texts(captures(p)).empty());
}

TEST(MoveGenTest, CastlingConditions) {
    struct Case {
        const char* fen;
        bool shortOk, longOk;
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, true},
        {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", false, false},
        {"r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1", false, true},   // f1 crossed under attack
        {"r3k2r/8/8/8/4r3/8/8/R3K2R w KQkq - 0 1", false, false},  // in check
        {"r3k2r/8/8/8/8/8/8/R3K1NR w KQkq - 0 1", false, true},    // g1 occupied
        {"r3k2r/8/8/8/8/8/8/RN2K2R w KQkq - 0 1", true, false},    // b1 occupied
        {"r3k2r/8/8/8/8/8/6r1/R3K2R w KQkq - 0 1", false, true},   // g1 attacked
        {"1r2k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, true},     // b1 attacked is fine
        {"r3k2r/8/8/8/8/8/8/R3K1R1 w KQkq - 0 1", false, true},    // rook not on its corner
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", true, true},
        {"r3k2r/8/8/8/8/8/8/R2QK2R b KQkq - 0 1", true, false},  // d8 attacked by the d1 queen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        Position p = positionAt(c.fen);
        auto moves = texts(quietMoves(p));
        const bool white = p.sideToMove == 1;
        auto has = [&](const char* m) { return std::count(moves.begin(), moves.end(), m) > 0; };
        EXPECT_EQ(has(white ? "e1g1" : "e8g8"), c.shortOk);
        EXPECT_EQ(has(white ? "e1c1" : "e8c8"), c.longOk);
    }
}

TEST(AttackTest, WallsAndWrapArounds) {
    Position start;
    start.computeHashKeys();
    EXPECT_FALSE(start.isAttacked(1, 5));
    EXPECT_FALSE(start.isAttacked(0, 61));
    EXPECT_FALSE(start.isAttacked(1, 21));
    EXPECT_TRUE(start.isAttacked(0, 20));

    EXPECT_TRUE(positionAt("k7/8/8/8/8/8/8/R3K3 w - - 0 1").isAttacked(0, 57));
    EXPECT_FALSE(positionAt("k7/8/8/8/P7/8/8/R3K3 w - - 0 1").isAttacked(0, 57));
    EXPECT_FALSE(positionAt("k7/8/8/8/p7/8/8/R3K3 w - - 0 1").isAttacked(0, 57));

    Position pawns = positionAt("4k3/8/8/8/8/8/P6P/4K3 w - - 0 1");
    EXPECT_TRUE(pawns.isAttacked(0, 23));   // h2 attacks g3
    EXPECT_FALSE(pawns.isAttacked(0, 25));  // ...but not a4
    EXPECT_TRUE(pawns.isAttacked(0, 18));   // a2 attacks b3
    EXPECT_FALSE(pawns.isAttacked(0, 24));  // h3 (nothing wraps to it from a2)
    Position full = positionAt("pppppppp/8/8/8/8/8/8/PPPPPPPP w - - 0 1");
    for (int s = 1; s <= 8; ++s) EXPECT_FALSE(full.isAttacked(0, s));
    for (int s = 57; s <= 64; ++s) EXPECT_FALSE(full.isAttacked(1, s));

    Position bishop = positionAt("4k3/8/8/8/8/8/8/2B1K3 w - - 0 1");
    EXPECT_TRUE(bishop.isAttacked(0, 48));  // c1-h6
    Position blocked = positionAt("4k3/8/8/8/8/4n3/8/2B1K3 w - - 0 1");
    EXPECT_TRUE(blocked.isAttacked(0, 21));   // e3 itself
    EXPECT_FALSE(blocked.isAttacked(0, 30));  // f4 behind it

    Position checkers = positionAt("4k3/8/8/8/1b6/3n4/8/4K3 w - - 0 1");
    EXPECT_EQ(checkers.attackersOf(1, 5), squareMask[20] | squareMask[26]);
}

TEST(OrderingTest, BestToFrontRules) {
    auto build = [](std::vector<int> scores) {
        auto list = std::make_unique<MoveList>();
        for (auto it = scores.rbegin(); it != scores.rend(); ++it)
            list->add(*it, Move(1 + static_cast<int>(list->size()), 2, 0, 0, 1));
        return list;
    };
    // Scores from the head, each with the move it came with (the move's
    // from-square tells where it stood).
    auto scores = [](const MoveList& l) {
        std::vector<int> v;
        for (int k = 0; k < l.size(); ++k) v.push_back(l.scoreAt(k));
        return v;
    };
    struct Case {
        std::vector<int> in, out;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},            // nothing above 0 moves
        {{100000, 5, 0}, {5, 100000, 0}},  // the head's own score takes no part
        {{0, 3, 9, 4}, {9, 0, 3, 4}},      // walking swaps: 3 in, then 9 in
        {{0, 7, 7}, {7, 0, 7}},            // the earlier of equal scores wins
        {{0, -5, 0}, {0, -5, 0}},         {{42}, {42}},
    };
    for (const Case& c : cases) {
        auto list = build(c.in);
        // peekBest names, without moving any, the move bestToFront brings.
        const Move peeked = list->peekBest();
        list->bestToFront();
        EXPECT_EQ(scores(*list), c.out);
        EXPECT_EQ(peeked.from, list->at(0).from);
        // Each score moved with its own move.
        for (int k = 0; k < list->size(); ++k) {
            const int at = static_cast<int>(c.in.size()) - list->at(k).from;
            EXPECT_EQ(c.in[at], c.out[k]);
        }
    }
    // The same in a list longer than its inline storage: entry i (from the
    // head) holds the move (i % 64 + 1, i / 64 + 1) and score 1, except that
    // the head scores 0 and entry 250 scores 9.
    MoveList list;
    for (int i = 299; i >= 0; --i) list.add(i == 0 ? 0 : i == 250 ? 9 : 1, Move(i % 64 + 1, i / 64 + 1, 0, 0, 1));
    const Move peeked = list.peekBest();
    EXPECT_EQ(list.scoreAt(0), 0);  // nothing moved yet
    list.bestToFront();
    EXPECT_TRUE(peeked.from == list.at(0).from && peeked.to == list.at(0).to);
    // Entry 1 took the head's place first, then entry 250 came to the head.
    const int expectedOrigin[] = {250, 0, 1};
    const int at[] = {0, 1, 250};
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(list.at(at[j]).from, expectedOrigin[j] % 64 + 1);
        EXPECT_EQ(list.at(at[j]).to, expectedOrigin[j] / 64 + 1);
    }
    EXPECT_EQ(list.scoreAt(0), 9);
    EXPECT_EQ(list.scoreAt(1), 0);
    EXPECT_EQ(list.scoreAt(250), 1);
}

TEST(LegalMovesTest, PinsMatesAndEnPassantExposure) {
    Position mate = positionAt("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");
    EXPECT_TRUE(texts(mate.legalMoves()).empty());
    EXPECT_TRUE(mate.isAttacked(0, mate.blackKingSquare));
    Position stalemate = positionAt("7k/5Q2/8/8/8/8/8/6K1 b - - 0 1");
    EXPECT_TRUE(texts(stalemate.legalMoves()).empty());
    EXPECT_FALSE(stalemate.isAttacked(0, stalemate.blackKingSquare));

    // The pinned knight cannot move; the king cannot step back along the check.
    auto pinned = texts(positionAt("4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1").legalMoves());
    for (const auto& m : pinned) EXPECT_NE(m.substr(0, 2), "e2");
    auto checked = texts(positionAt("4k3/8/8/8/4r3/8/8/4K3 w - - 0 1").legalMoves());
    EXPECT_EQ(std::count(checked.begin(), checked.end(), "e1e2"), 0);
    EXPECT_EQ(std::count(checked.begin(), checked.end(), "e1d1"), 1);

    // Taking en passant would open the rank to the rook.
    auto ep = texts(positionAt("8/8/8/K2pP2r/8/8/8/7k w - d6 0 1").legalMoves());
    EXPECT_EQ(std::count(ep.begin(), ep.end(), "e5d6"), 0);
}

TEST(LegalMovesTest, EscapesListing) {
    // The block squares as a grid, rank 8 first, then the moves in listing order.
    auto run = [](const char* fen) {
        Position p = positionAt(fen);
        const Position before = p;
        const auto escapes = p.listEscapes();
        EXPECT_EQ(p.whiteKing, before.whiteKing);
        EXPECT_EQ(p.whiteOccupancy, before.whiteOccupancy);
        std::string out;
        if (!escapes) return out;
        for (int r = 8; r >= 1; --r) {
            for (int f = 1; f <= 8; ++f) out += (escapes->block & squareMask[makeSquare(f, r)]) ? '1' : '0';
            out += '\n';
        }
        for (const Move& m : escapes->moves) out += m.toText() + "\n";
        return out;
    };
    EXPECT_EQ(run("4r1k1/8/8/8/8/8/8/4K3 w - - 0 1"),
              "00000000\n00001000\n00001000\n00001000\n00001000\n00001000\n00001000\n00000000\n"
              "e1f2\ne1d2\ne1f1\ne1d1\n");
    EXPECT_EQ(run("4r1k1/8/8/8/8/8/8/4K3 b - - 0 1"), "");
    EXPECT_EQ(run("4r1k1/8/8/8/8/3n4/8/4K3 w - - 0 1"), "");  // double check
    // A pawn that gives check can be taken by a pawn; the listing is last in, first out.
    EXPECT_EQ(run("6k1/8/8/8/3p4/2P1K3/8/8 w - - 0 1"),
              "00000000\n00000000\n00000000\n00000000\n00000000\n00000000\n00000000\n00000000\n"
              "c3d4\ne3f2\ne3e2\ne3d2\ne3f4\ne3e4\ne3d4\ne3f3\ne3d3\n");
}
