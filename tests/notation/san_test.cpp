// The SAN writer: each kind of move in a position that needs it, and the
// round trip through the strict reader (findRecordedMove) for every legal
// move of the perft suite's positions and of random games.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "board/position.h"
#include "notation/fen.h"
#include "notation/moveinput.h"
#include "notation/san.h"

namespace {

std::unique_ptr<Position> positionOf(const std::string& fen) {
    auto pos = std::make_unique<Position>();
    EXPECT_TRUE(setUpFen(*pos, fen)) << fen;
    return pos;
}

// The legal move of pos with the coordinates ("e7e8q").
Move legalMove(Position& pos, const std::string& coordinates) {
    const MoveList legal = pos.legalMoves();
    for (int k = 0; k < legal.size(); ++k)
        if (legal.at(k).toText() == coordinates) return legal.at(k);
    ADD_FAILURE() << coordinates << " is not legal";
    return Move();
}

TEST(San, WritesEveryKindOfMove) {
    struct Case {
        const char* fen;
        const char* move;
        const char* san;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1f3", "Nf3"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", "e4"},
        // Captures by a man and by a pawn.
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "e4d5", "exd5"},
        {"rnb1kbnr/pppp1ppp/8/4p3/4P2q/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", "f3h4", "Nxh4"},
        // Two rooks on one rank: the file tells them apart.
        {"4k3/8/8/8/8/8/8/R4RK1 w - - 0 1", "a1d1", "Rad1"},
        // Two knights on one file: the rank.
        {"4k3/8/8/8/8/1N6/8/1N2K3 w - - 0 1", "b1d2", "N1d2"},
        // Three queens: neither file nor rank alone.
        {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "a1b2", "Qa1b2"},
        // A second man of the kind that is pinned needs no disambiguation.
        {"4k3/4r3/8/8/8/1N6/4N3/4K3 w - - 0 1", "b3d4", "Nd4"},
        // Check and mate.
        {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "a1a8", "Ra8+"},
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", "Ra8#"},
        // Promotions, with a capture and with check.
        {"3r4/4P3/8/k7/8/8/8/4K3 w - - 0 1", "e7e8q", "e8=Q"},
        {"3r4/4P3/8/k7/8/8/8/4K3 w - - 0 1", "e7d8n", "exd8=N"},
        {"3r4/4P3/8/k7/8/8/8/4K3 w - - 0 1", "e7d8b", "exd8=B+"},
        {"4k3/8/8/8/8/8/1p6/4K3 b - - 0 1", "b2b1b", "b1=B"},
        // Castling both ways, for both sides.
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "O-O"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", "O-O-O"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", "O-O"},
        {"r3k3/8/8/8/8/8/8/3K4 b q - 0 1", "e8c8", "O-O-O+"},
        // En passant.
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "e5d6", "exd6"},
        {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 2", "d4e3", "dxe3"},
    };
    for (const Case& c : cases) {
        auto pos = positionOf(c.fen);
        const Move m = legalMove(*pos, c.move);
        const uint32_t key = pos->hashKey;
        EXPECT_EQ(sanOf(*pos, m), c.san) << c.fen << " " << c.move;
        EXPECT_EQ(pos->hashKey, key) << "the position is left as it was";
    }
}

TEST(San, LineStopsAtTheFirstIllegalMove) {
    auto pos = positionOf("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    const std::vector<Move> line = {legalMove(*pos, "e2e4"), Move(53, 37, 0, 0, BPAWN), Move(13, 29, 0, 0, WPAWN)};
    EXPECT_EQ(sanOfLine(*pos, line), (std::vector<std::string>{"e4", "e5"}));
}

// Every legal move of pos is written and read back as the same move; returns
// the moves checked.
int roundTrip(Position& pos, const std::string& where) {
    const MoveList legal = pos.legalMoves();
    for (int k = 0; k < legal.size(); ++k) {
        const Move m = legal.at(k);
        const std::string san = sanOf(pos, m);
        const std::unique_ptr<Move> back = findRecordedMove(pos, san);
        if (!back || !back->sameAs(m)) {
            ADD_FAILURE() << where << ": " << m.toText() << " written " << san << " reads back as "
                          << (back ? back->toText() : "nothing");
            return k;
        }
    }
    return legal.size();
}

TEST(San, RoundTripThroughTheStrictReader) {
    std::ifstream suite(TOLVANE_DATA_DIR "/perft-suite.epd");
    ASSERT_TRUE(suite);
    std::vector<std::string> fens;
    std::string line;
    while (std::getline(suite, line)) fens.push_back(line.substr(0, line.find(';')));
    ASSERT_GT(fens.size(), 100u);

    long moves = 0, positions = 0;
    uint64_t state = 29;
    auto random = [&state](int n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>((state >> 33) % static_cast<uint64_t>(n));
    };
    // Each suite position, then a random game from it (and from the start),
    // every position on the way checked with all its moves.
    fens.push_back("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    for (int round = 0; round < 3; ++round)
        for (const std::string& fen : fens) {
            auto pos = positionOf(fen);
            for (int ply = 0; ply < 120 && pos->halfmoveClock < 100; ++ply) {
                moves += roundTrip(*pos, fen + " ply " + std::to_string(ply));
                ++positions;
                MoveList legal = pos->legalMoves();
                if (legal.isEmpty() || HasFailure()) break;
                Move m = legal.at(random(legal.size()));
                pos->makeMove(&m);
            }
        }
    EXPECT_GT(positions, 10000);
    std::cout << "SAN round trip: " << moves << " moves of " << positions << " positions\n";
}

}  // namespace
