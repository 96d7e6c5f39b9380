// Lazy SMP: helper threads that search the main search's root with their
// own memory (line, killers, history, position, clock) and share the
// transposition and pawn tables with it. What they find reaches the main
// search only through the tables; the main search alone reports and its
// move is the one played.
#include <algorithm>
#include <thread>

#include "search/searchstate.h"

namespace {

// Depth staggering: helper k skips depth d when ((d + phase) / size) is
// odd, so that helpers are spread over the depths near the main search's.
constexpr int SKIP_SIZE[] = {1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
constexpr int SKIP_PHASE[] = {0, 1, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 6, 7};
constexpr int SKIP_PATTERNS = sizeof SKIP_SIZE / sizeof SKIP_SIZE[0];

}  // namespace

int maxSearchThreads() { return std::max(64, static_cast<int>(std::thread::hardware_concurrency())); }

int SearchState::nextDepth() const {
    int d = depth + 1;
    if (helperIndex == 0) return d;
    const int k = (helperIndex - 1) % SKIP_PATTERNS;
    while (d < MAX_ITERATION && ((d + SKIP_PHASE[k]) / SKIP_SIZE[k]) % 2 != 0) ++d;
    return d;
}

void SearchState::startHelpers(const SearchLimits& limits) {
    const int count = std::clamp(limits.threads, 1, maxSearchThreads()) - 1;
    while (static_cast<int>(helpers.size()) < count) {
        helpers.push_back(std::make_unique<SearchState>());
        helpers.back()->helperIndex = static_cast<int>(helpers.size());
    }
    joinedHelperNodes = 0;
    if (count == 0) return;

    // The helpers search until they are stopped: no clock, no node limit,
    // one line. They start from the main search's copies, taken here.
    SearchLimits helping = limits;
    helping.infinite = 1;
    helping.nodeLimit = 0;
    helping.threads = 1;
    helping.multiPv = 1;
    const Position root = *position;
    const std::vector<uint32_t> keys(repKeys, repKeys + repCount);
    const int32_t played = movesPlayed;
    for (int i = 0; i < count; ++i) {
        SearchState* helper = helpers[static_cast<size_t>(i)].get();
        helper->interrupt.store(0, std::memory_order_relaxed);
        helper->publishedNodes.store(0, std::memory_order_relaxed);
        helperThreads.emplace_back([helper, helping, root, keys, played] {
            GameKeys game;
            game.keys = keys.data();
            game.count = static_cast<int32_t>(keys.size());
            game.movesPlayed = played;
            helper->think(root, game, helping);
            helper->publishedNodes.store(helper->nodes, std::memory_order_relaxed);
        });
    }
}

void SearchState::stopHelpers() {
    for (size_t i = 0; i < helperThreads.size(); ++i) helpers[i]->interrupt.store(1, std::memory_order_relaxed);
    for (std::thread& t : helperThreads) t.join();
    // Their counts stay part of the search's until the next one starts.
    joinedHelperNodes = helperNodes();
    helperThreads.clear();
}

uint32_t SearchState::helperNodes() const {
    if (helperThreads.empty()) return joinedHelperNodes;
    uint32_t sum = 0;
    for (size_t i = 0; i < helperThreads.size(); ++i) sum += helpers[i]->publishedNodes.load(std::memory_order_relaxed);
    return sum;
}
