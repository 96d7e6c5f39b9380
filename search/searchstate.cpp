// The search state: construction and clearing.
#include "search/searchstate.h"

#include <cstring>

#include "search/hashtables.h"

SearchState* theSearchState = nullptr;

SearchState::SearchState() {
    position = new Position;
    position->computeHashKeys();
    for (auto& row : pv)
        for (auto& m : row) m.reset();
}

SearchState::~SearchState() {
    // Helper threads still running are told to end; their threads join
    // them as the members go.
    for (const auto& helper : helpers) helper->interrupt.store(1, std::memory_order_relaxed);
    delete position;
}

void SearchMemory::clear() {
    for (uint8_t* killers : {killer1From, killer1To, killer2From, killer2To, killer3From, killer3To})
        std::memset(killers, 0, MAX_PLY);
    std::memset(history, 0, sizeof history);
    for (auto& row : pv)
        for (auto& m : row) m.reset();
    hashMoveFrom = hashMoveTo = iidMoveFrom = iidMoveTo = 0;
    ply = 0;
    depth = 0;
    nodes = 0;
}

void SearchState::clearSearchMemory() {
    theHashTables->clear();
    SearchMemory::clear();
    for (auto& helper : helpers) helper->SearchMemory::clear();
}
