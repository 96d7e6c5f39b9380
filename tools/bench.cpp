// The "bench" command: a fixed-depth search of a built-in set of positions
// from a fresh search state. The total node count is the engine's
// behavioural signature (tests/bench.signature); the speed is reported too.
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "board/move.h"
#include "board/position.h"
#include "engine/engine.h"
#include "notation/fen.h"
#include "search/searchstate.h"
#include "tools/tools.h"

namespace {

constexpr int BENCH_DEPTH = 6;

// Openings, middlegames, endgames, mates and a promotion race.
constexpr std::array<const char*, 26> BENCH_POSITIONS = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 2",
    "rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4",
    "rnbq1rk1/ppp1ppbp/3p1np1/8/2PPP3/2N2N2/PP3PPP/R1BQKB1R b KQ - 1 5",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1",
    "r1bq2rk/pp3pbp/2p1p1pQ/7P/3P4/2PB1N2/PP3PPR/2KR4 w - - 0 1",
    "1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b - - 0 1",
    "2q1rr1k/3bbnnp/p2p1pp1/2pPp3/PpP1P1P1/1P2BNNP/2BQ1PRK/7R b - - 0 1",
    "r1b2rk1/1p1nbppp/pq1p4/3B4/P2NP3/2N1p3/1PP3PP/R2Q1R1K w - - 0 1",
    "1rbq1rk1/p1b1nppp/1p2p3/8/1B1pN3/P2B4/1P3PPP/2RQ1R1K w - - 0 1",
    "2q1r1k1/1ppb4/r2p1Pp1/p4n1p/2P1n3/5NPP/PP3Q1K/2BRRB2 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/7p/5k2/5p2/p1p2P2/Pr1pPK2/1P1R3P/8 b - - 0 1",
    "8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - - 0 1",
    "1K1k4/1P6/8/8/8/8/r7/2R5 w - - 0 1",
    "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1",
    "8/8/8/3k4/8/8/8/4KQ2 w - - 0 1",
    "8/8/8/8/5R2/2pk4/5K2/8 b - - 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "8/8/1P6/8/8/6p1/8/k1K5 w - - 0 1",
};

}  // namespace

void runBench(Engine& engine, SearchState& search) {
    GameEvents& out = engine.events();
    // The tables are shared with the game's search: they start empty.
    search.waitForHelpers();
    engine.tables().clear();

    // With one thread the node count is the signature; with more ("cores")
    // it varies from run to run, and the speed is the point.
    const int32_t threads = engine.options().threads;
    auto pos = std::make_unique<Position>();
    uint64_t total = 0;
    const auto start = std::chrono::steady_clock::now();
    int index = 0;
    bool completed = true;
    for (const char* fen : BENCH_POSITIONS) {
        // "quit" or the end of the input ends the bench (its search is stopped too).
        if (engine.inputEnding()) {
            completed = false;
            break;
        }
        setUpFen(*pos, fen);
        search.resetMateBounds();
        SearchLimits limits = SearchLimits::fixedDepthSearch(BENCH_DEPTH, pos->sideToMove);
        limits.threads = threads;
        const SearchResult result = search.think(*pos, GameKeys(), limits);
        if (engine.inputEnding()) {
            completed = false;
            break;
        }
        total += result.nodes;
        char line[96];
        std::snprintf(line, sizeof line, "Position %2d: %9llu nodes  move %-5s score %d", ++index,
                      static_cast<unsigned long long>(result.nodes), result.move.toText().c_str(), result.score);
        out.line(line);
    }
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    const uint64_t nps = total * 1000 / static_cast<uint64_t>(ms > 0 ? ms : 1);
    if (completed) out.line("Bench: " + std::to_string(total) + " nodes, " + std::to_string(nps) + " nps");
}

void runBenchGivingWay(Engine& engine) {
    // A search of its own: the game's memory, signals and mate bounds stay
    // as they are.
    auto search = std::make_unique<SearchState>(engine.tables());
    engine.runGivingWay(*search, [&] { runBench(engine, *search); });
}
