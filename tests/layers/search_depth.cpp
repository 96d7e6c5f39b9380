// The search without any protocol: a program linked against the search
// library (and what it stands on) searches the starting position to depth
// 6, as the first position of the bench does, and checks its node count.
#include <cstdint>
#include <cstdio>

#include "board/position.h"
#include "search/hashtables.h"
#include "search/searchstate.h"

int main() {
    HashTables tables(65535);
    SearchState search(tables);
    Position pos;
    pos.setInitialPosition();
    pos.computeHashKeys();
    pos.recomputeDerivedState();
    const SearchResult result =
        search.think(pos, GameKeys(), SearchLimits::fixedDepthSearch(6, pos.sideToMove), [](const IterationReport& r) {
            std::printf("depth %d value %d nodes %llu line", r.depth, static_cast<int>(r.value),
                        static_cast<unsigned long long>(r.nodes));
            for (const Move& m : r.line) std::printf(" %s", m.toText().c_str());
            std::printf("\n");
        });
    std::printf("move %s score %d nodes %llu\n", result.move.toText().c_str(), result.score,
                static_cast<unsigned long long>(result.nodes));
    // The bench's first position: the same search, the same nodes.
    if (result.nodes != 52486 || result.move.toText() != "e2e4" || !result.completed) return 1;
    return 0;
}
