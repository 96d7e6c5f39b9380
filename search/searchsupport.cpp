// Small pieces both searches share: the clock test, the principal-variation
// table update, and keeping the repetition keys within their array.
#include <cstring>

#include "search/searchstate.h"

bool SearchState::outOfTime() {
    // Pondering and analysis have no time limit; only commands end them.
    if (pondering.load(std::memory_order_relaxed) || analyze.load(std::memory_order_relaxed)) {
        return false;
    }
    nowTime = ClockReading::now();
    if (startTime.elapsedTo(nowTime) <= timeLimit) return false;
    timedOut.store(1, std::memory_order_relaxed);
    stop.store(1, std::memory_order_relaxed);
    return true;
}

void SearchState::storePvMove(const Move& m) {
    // The best line from this ply is m followed by the best line found one
    // ply deeper, which is cleared as it moves up.
    const int p = ply;
    pv[p][p] = m;
    for (int k = p + 1; k <= depth; ++k) {
        pv[k][p] = pv[k][p + 1];
        pv[k][p + 1].reset();
    }
}

void SearchState::makeRoomForKeys() {
    // The repetition tests look back at most halfmoveClock + 2 keys, and a
    // position with halfmoveClock at 100 or more is a draw by the fifty-move
    // rule before that matters, so the newest keys are all that count. Keep
    // room for the keys a search line adds on top of the game's.
    constexpr int keep = 256;
    if (repCount < REP_KEYS - 2 * MAX_PLY) return;
    std::memmove(repKeys, repKeys + (repCount - keep), keep * sizeof(repKeys[0]));
    std::memset(repKeys + keep, 0, (REP_KEYS - keep) * sizeof(repKeys[0]));
    repCount = keep;
}

void SearchState::appendRepKey(uint32_t key) {
    makeRoomForKeys();
    repKeys[repCount++] = key;
}
