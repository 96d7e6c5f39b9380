// Small pieces both searches share: the abort and clock tests, the
// principal-variation table update.
#include <algorithm>
#include <cstdint>

#include "search/searchstate.h"
#include "search/searchsupport.h"

bool SearchState::stopIfOutOfTime() {
    publishedNodes.store(nodes, std::memory_order_relaxed);
    // A helper searches until its main search ends, by its time or its stop.
    if (leader) {
        if (!leaderEnds()) return false;
        stop();
        return true;
    }
    // Pondering and analysis have no time limit; only commands end them.
    if (ponderingNow() || analysing() || searching.infinite) return false;
    const ClockReading nowTime = ClockReading::now();
    if (ponderStart) {
        // The expected move came ("ponderhit"): the time for the move counts
        // from now.
        ponderStart = false;
        timeLimit =
            static_cast<int32_t>(std::min<int64_t>(int64_t{timeLimit} + startTime.elapsedTo(nowTime), INT32_MAX));
        publishDeadline();
    }
    // The first iteration is always completed (see stopIfDue).
    if (depth <= 1 || startTime.elapsedTo(nowTime) <= timeLimit) return false;
    timedOut = true;
    stop();
    return true;
}

void SearchState::storePvMove(const Move& m, int p) {
    // The best line from this ply is m followed by the best line found one
    // ply deeper, which is cleared as it moves up.
    pv[p][p] = m;
    for (int k = p + 1; k <= depth; ++k) {
        pv[k][p] = pv[k][p + 1];
        pv[k][p + 1].reset();
    }
}

void SearchState::publishDeadline() {
    const bool unlimited = ponderingNow() || analysing() || searching.infinite || timeLimit >= NO_TIME_LIMIT;
    deadline.store(unlimited ? NO_DEADLINE : startTime.totalMillis() + timeLimit, std::memory_order_relaxed);
}

void SearchState::reachedRootMove(const Move& m, int number) {
    if (helperIndex != 0 || !rootMoveReporter || !*rootMoveReporter) return;
    if (startTime.elapsedTo(ClockReading::now()) < 1000) return;
    RootMoveReport r;
    r.depth = depth;
    r.move = m;
    r.number = number;
    (*rootMoveReporter)(r);
}
