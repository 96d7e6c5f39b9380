// The search state: construction and clearing.
#include "search/searchstate.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "search/hashtables.h"

SearchState* theSearchState = nullptr;

ClockReading ClockReading::now() {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    ClockReading r;
    r.seconds = ms / 1000;
    r.millis = static_cast<int32_t>(ms % 1000);
    return r;
}

SearchState::SearchState() {
    position = new Position;
    position->computeHashKeys();
    for (auto& row : pv)
        for (auto& m : row) m.reset();
}

SearchState::~SearchState() {
    stopHelpers();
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

void SearchState::setGameKeys(const GameKeys& keys) {
    // The game keeps room for a search line above its own keys; the newest
    // keys are the ones a repetition can reach.
    constexpr int32_t room = REP_KEYS - (2 * MAX_PLY + 8);
    const int32_t n = std::clamp<int32_t>(keys.count, 0, room);
    if (n > 0) std::memcpy(repKeys, keys.keys + (keys.count - n), sizeof(uint32_t) * n);
    repCount = n;
    movesPlayed = keys.movesPlayed;
}
