// The search state: construction, the signals and clearing.
#include "search/searchstate.h"

#include <cstring>

#include "search/hashtables.h"

// Gives a search its own memory and empties it in nested steps: the history alone, then this
// thread's lines, killers and counts, then the shared tables and the pooled helpers' memory too.
SearchState::SearchState(HashTables& hashTables) : tables(hashTables), position(std::make_unique<Position>()) {
    position->computeHashKeys();
    for (int p = 0; p < static_cast<int>(std::size(stack)); ++p) stack[p].ply = static_cast<int8_t>(p);
    for (auto& row : pv)
        for (auto& m : row) m.reset();
}

SearchState::~SearchState() {
    // Helper threads still searching are told to end, and every pool
    // thread is joined before the helpers it runs go.
    shutDownPool();
}

// A quit already signalled stays set, so a new request cannot undo it; think resets stopFlag
// itself.
void SearchState::beginRequest(SearchMode mode) {
    abandoned.store(false, std::memory_order_relaxed);
    pondering.store(mode == SearchMode::Ponder, std::memory_order_relaxed);
}

void SearchState::clearSignals() {
    quitting.store(false, std::memory_order_relaxed);
    abandoned.store(false, std::memory_order_relaxed);
    pondering.store(false, std::memory_order_relaxed);
    stopFlag.store(false, std::memory_order_relaxed);
    timedOut = false;
}

void SearchState::clearHistory() { std::memset(ordering.history, 0, sizeof ordering.history); }

void SearchState::clearOwnMemory() {
    // Only the killers are emptied: assigning a whole fresh PlyEntry would set every ply back to
    // 0.
    for (PlyEntry& entry : stack) entry.killers = Killers{};
    clearHistory();
    for (auto& row : pv)
        for (auto& m : row) m.reset();
    ordering.hashMove = ordering.iidMove = MoveSquares{};
    depth = 0;
    nodes = 0;
}

void SearchState::clearSearchMemory() {
    waitForHelpers();
    tables.clear();
    clearOwnMemory();
    std::lock_guard<std::mutex> lock(poolMutex);
    // The helpers search on the tables just emptied, so only their own memory is left to clear.
    for (auto& helper : helpers) helper->clearOwnMemory();
}
