// The Engine object in-process: each engine owns its tables, search and
// game, so two of them search side by side exactly as either does alone.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/engine.h"
#include "tests/support/fen_util.h"

namespace {

// A search of the position to a fixed depth through the engine's play loop.
struct Searched {
    Move move;
    int16_t score = 0;
    uint64_t nodes = 0;
};

void prepare(Engine& engine, const std::string& fen) {
    setFromFen(engine.game().position, fen);
    engine.game().setFixedDepth(6);
    engine.game().setEngineSide(engine.game().position.sideToMove);
}

Searched searched(Engine& engine) {
    const SearchResult r = engine.searchSuitePosition();
    return {r.move, r.score, r.nodes};
}

TEST(EngineTest, TwoEnginesSearchSideBySideAsEitherDoesAlone) {
    const std::string first = "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3";
    const std::string second = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1";

    Searched alone[2];
    {
        Engine engine;
        std::thread loop([&] { engine.playLoop(); });
        prepare(engine, first);
        alone[0] = searched(engine);
        engine.newGame();
        prepare(engine, second);
        alone[1] = searched(engine);
        engine.quit();
        loop.join();
    }

    Engine a, b;
    std::thread loopA([&] { a.playLoop(); });
    std::thread loopB([&] { b.playLoop(); });
    prepare(a, first);
    prepare(b, second);
    Searched together[2];
    std::thread searchA([&] { together[0] = searched(a); });
    std::thread searchB([&] { together[1] = searched(b); });
    searchA.join();
    searchB.join();
    a.quit();
    b.quit();
    loopA.join();
    loopB.join();

    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(together[i].move.isEmpty()) << i;
        EXPECT_TRUE(together[i].move.sameAs(alone[i].move)) << i;
        EXPECT_EQ(together[i].score, alone[i].score) << i;
        EXPECT_EQ(together[i].nodes, alone[i].nodes) << i;
    }
}

}  // namespace
