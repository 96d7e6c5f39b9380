// Perft against the published reference counts.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/perft.h"
#include "tests/support/fen_util.h"

namespace {
struct PerftLine {
    std::string fen;
    std::vector<uint64_t> counts;  // counts[d-1] = leaves at depth d
};

// A line holds a FEN and then fields split by semicolons, each with a depth label and a count.
// Blank lines and lines starting with # are skipped, and a file that cannot be opened gives an
// empty result.
std::vector<PerftLine> readPerftFile(const std::string& path) {
    std::vector<PerftLine> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        PerftLine p;
        std::istringstream fields(line);
        std::string field;
        std::getline(fields, p.fen, ';');
        while (std::getline(fields, field, ';')) {
            std::istringstream f(field);
            std::string depth;
            uint64_t n = 0;
            // The label is read only to get past it. The depth comes from the field's place in the
            // line, so the fields must run from depth 1 upwards without a gap.
            f >> depth >> n;
            p.counts.push_back(n);
        }
        lines.push_back(p);
    }
    return lines;
}

// Depths whose leaf count stays small enough for the test build.
void checkFile(const std::string& name, uint64_t maxLeaves) {
    const auto lines = readPerftFile(std::string(TOLVANE_DATA_DIR) + "/" + name);
    // A missing data file would otherwise leave nothing to compare and the test would pass.
    ASSERT_FALSE(lines.empty()) << name;
    for (const auto& line : lines) {
        Position pos;
        setFromFen(pos, line.fen);
        // The loop ends at the first count above the limit. With counts 20, 400, 8902, 197281 and
        // 4865609, a limit of 200000 stops after depth 4 and one of 5000000 after depth 5.
        for (size_t d = 1; d <= line.counts.size() && line.counts[d - 1] <= maxLeaves; ++d)
            EXPECT_EQ(perft(pos, static_cast<int>(d)), line.counts[d - 1]) << line.fen << " depth " << d;
    }
}
}  // namespace

TEST(PerftTest, ReferencePositions) { checkFile("perft.txt", 5000000); }

TEST(PerftTest, SuitePositionsMatchTheirCountsUpTo200000Leaves) { checkFile("perft-suite.epd", 200000); }

TEST(PerftTest, DivideSumsToPerft) {
    Position pos;
    setFromFen(pos, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    const auto parts = divide(pos, 2);
    EXPECT_EQ(parts.size(), 48u);
    uint64_t total = 0;
    for (const auto& [move, n] : parts) total += n;
    EXPECT_EQ(total, 2039u);
}

// The quiescence search judges some captures legal without making them; the
// judgement must be the one making the move and testing the king gives, for
// every pseudo-legal move but en passant and castling, two plies deep.
namespace {
void checkKingSafety(Position& pos, int depth, int& judged) {
    MoveList list;
    pos.generateCaptures(list);
    pos.generateNonCaptures(list);
    while (!list.isEmpty()) {
        Move m = list.pop();
        const bool castling = m.isCastling();
        // This must be asked before the move is made. For en passant and castling the value is a
        // filler that is not compared.
        const bool predicted = (m.epCapture == 0 && !castling) ? pos.keepsKingSafe(m) : true;
        pos.makeMove(&m);
        // After makeMove the other side is to move, so leftInCheck asks about the king of the side
        // that just moved.
        const bool legal = !pos.leftInCheck();
        if (m.epCapture == 0 && !castling) {
            ++judged;
            EXPECT_EQ(predicted, legal) << m.toText();
        }
        // Only legal moves are followed further, en passant and castling among them, so positions
        // that arise from those are judged too.
        if (legal && depth > 1) checkKingSafety(pos, depth - 1, judged);
        pos.unmakeMove(&m);
        // The check comes after unmakeMove, so pos is restored at each level on the way out.
        if (::testing::Test::HasFailure()) return;
    }
}
}  // namespace

TEST(PerftTest, KingSafetyWithoutMakingTheMove) {
    int judged = 0;
    for (const char* file : {"perft.txt", "perft-suite.epd"}) {
        for (const auto& line : readPerftFile(std::string(TOLVANE_DATA_DIR) + "/" + file)) {
            Position pos;
            setFromFen(pos, line.fen);
            checkKingSafety(pos, 2, judged);
            if (::testing::Test::HasFailure()) FAIL() << line.fen;
        }
    }
    EXPECT_GT(judged, 10000);
}
