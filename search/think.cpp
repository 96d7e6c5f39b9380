// Iterative deepening at the root with aspiration windows, and the time
// each move may use.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "board/move.h"
#include "board/position.h"
#include "search/hashtables.h"
#include "search/searchstate.h"

namespace {

constexpr int32_t NO_LIMIT = 10000000;  // milliseconds: no time limit

// The time the clock rule gives a move, in milliseconds: r centiseconds left,
// n moves played by each side, movesToGo moves left to the time control (0:
// the engine's own guess), increment milliseconds added per move.
int32_t clockLimit(int32_t r, int32_t n, int32_t movesToGo, int32_t increment) {
    int32_t limit;
    if (r >= 6000) {
        const int32_t target = n < 20 ? 40 : (n < 40 ? 60 : n + 10);
        const int32_t movesLeft = movesToGo > 0 ? movesToGo : target - n;
        limit = static_cast<int32_t>((int64_t{r} * 10) / movesLeft);
    } else if (r < 3000) {
        limit = 500;
    } else {
        limit = 1000;
    }
    // Never more than a tenth of what is left: r centiseconds is r * 10 ms,
    // a tenth of it r ms.
    limit = std::min(limit, std::max<int32_t>(r, 0));
    if (increment > 0) {
        // Most of the increment comes back with the move; never more than
        // half of what is left, for the interface's own delays.
        const int64_t withIncrement = int64_t{limit} + int64_t{increment} * 3 / 4;
        limit = static_cast<int32_t>(std::min<int64_t>(withIncrement, std::max<int64_t>(int64_t{r} * 5, limit)));
    }
    return limit;
}

}  // namespace

SearchResult SearchState::think(const Position& game, const GameKeys& keys, const SearchLimits& limits,
                                const IterationReporter& report) {
    // Step 1. Start the clock and take private copies of the position, the
    // game's keys and the limits.
    startTime = ClockReading::now();
    searching = limits;
    depth = 0;
    Move best;
    *position = game;
    setGameKeys(keys);

    // Step 2. History belongs to the side the engine plays.
    if (position->sideToMove != searching.engineSide) {
        std::memset(history, 0, sizeof(history));
    }

    // Step 3. Entries of earlier searches may be replaced from now on (the
    // helpers share the main search's tables).
    if (helperIndex == 0) theHashTables->markAllStale();

    // Step 4 and 5. Time and depth limits.
    timeLimit = timeForMove();
    int maxDepth = searching.timeMode == TimeMode::FixedDepth
                       ? std::clamp<int32_t>(searching.fixedDepth, 1, MAX_ITERATION)
                       : MAX_ITERATION;
    // A mate in n moves lies 2n - 1 plies deep; an iteration one ply deeper
    // sees that the mated side has no move.
    const bool mateSearch = searching.mateIn > 0;
    const int32_t mateFound = mateSearch ? MATE_SCORE - (2 * std::min(searching.mateIn, MAX_PLY) - 1) : mateBoundHigh;
    if (mateSearch) maxDepth = std::min(maxDepth, 2 * std::min(searching.mateIn, MAX_PLY));

    // Step 6.
    timedOut = 0;
    ply = 0;
    stop.store(0, std::memory_order_relaxed);
    nodes = 0;
    rootMoveFound = 0;
    searchCompleted = 0;
    ponderStart = searching.ponderBecomesTimed && pondering.load(std::memory_order_relaxed);
    expectedReply.reset();
    lastDepth = 0;
    int16_t lastValue = 0;
    int16_t v = 0;
    int16_t a = 0;
    int16_t b = 0;
    const uint8_t rootSide = searching.engineSide;
    startHelpers(searching);

    // Step 7. The iterations.
    for (;;) {
        const bool unlimited =
            pondering.load(std::memory_order_relaxed) || analyze.load(std::memory_order_relaxed) || searching.infinite;
        if (unlimited && !stop.load(std::memory_order_relaxed)) {
            if (depth >= MAX_ITERATION) {
                holdUntilInterrupted();
                break;
            }
        } else if (depth >= maxDepth || stop.load(std::memory_order_relaxed) || v <= mateBoundLow || v >= mateFound) {
            searchCompleted = !stop.load(std::memory_order_relaxed);
            break;
        }

        depth = static_cast<int8_t>(nextDepth());
        nullMoveActive = 0;
        const int officers = position->officerCount;
        const int16_t w = officers > 13 ? 30 : (officers <= 4 ? 100 : 50);

        if (depth <= 1) {
            // The first window lies around the material balance, seen from
            // the side to move as every score is.
            const auto m =
                static_cast<int16_t>(position->sideToMove == WHITE ? position->material : -position->material);
            a = static_cast<int16_t>(m - 100);
            b = static_cast<int16_t>(m + 100);
        }
        // A value on a bound of the window is only a bound (and a fail low
        // has no move): the root is searched again with a wider window.
        v = alphaBeta(a, b, rootSide, 0);
        if (v <= a) {
            v = alphaBeta(-MATE_SCORE, b, rootSide, 0);
        } else if (v >= b) {
            v = alphaBeta(a, MATE_SCORE, rootSide, 0);
        }
        if (v <= a || v >= b) v = alphaBeta(-MATE_SCORE, MATE_SCORE, rootSide, 0);
        a = static_cast<int16_t>(v - w);
        b = static_cast<int16_t>(v + w);

        // Step 7a. A completed iteration is reported.
        lastElapsed = startTime.elapsedTo(ClockReading::now());
        if (stop.load(std::memory_order_relaxed)) continue;
        lastDepth = depth;
        if (searching.multiPv > 1) {
            v = searchFurtherLines(v, rootSide, report);
        } else if (report) {
            IterationReport r;
            r.depth = depth;
            r.value = v;
            r.elapsed = lastElapsed;
            r.nodes = nodes + helperNodes();
            r.line = legalLine();
            r.pondering = pondering.load(std::memory_order_relaxed) != 0;
            report(r);
        }
        lastValue = v;
        // Only a move the root found in this search is a move of this position.
        if (rootMoveFound) {
            best = pv[0][0];
            expectedReply = depth >= 2 ? pv[1][0] : Move();
        }
    }

    stopHelpers();

    // Step 8. Without pondering, a mate found stays the bar for the next search.
    if (!searching.ponderAllowed) {
        if (v > mateBoundHigh) {
            mateBoundHigh = v;
        } else if (v < mateBoundLow) {
            mateBoundLow = v;
        }
    }

    // Step 9. The result.
    best.score = v;
    SearchResult result;
    result.move = best;
    result.score = v;
    result.lastValue = lastValue;
    result.lastDepth = lastDepth;
    result.depth = depth;
    result.nodes = nodes + helperNodes();
    result.elapsed = lastElapsed;
    result.expectedReply = expectedReply;
    result.timedOut = timedOut != 0;
    result.completed = searchCompleted != 0;
    return result;
}

void SearchState::holdUntilInterrupted() {
    // Pondering or analysis has reached the deepest iteration the tables
    // hold: keep the result and wait for the command that ends the search
    // (every command that ends one interrupts it).
    // A ponder search that the opponent's expected move turns into a timed
    // one ("ponderhit") ends here too.
    while (!interrupt.load(std::memory_order_relaxed) && !quit.load(std::memory_order_relaxed) &&
           !(ponderStart && !pondering.load(std::memory_order_relaxed))) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    stop.store(1, std::memory_order_relaxed);
}

int32_t SearchState::timeForMove() {
    int32_t limit = NO_LIMIT;
    if (position->sideToMove == searching.engineSide) {
        depth = 0;
        switch (searching.timeMode) {
            case TimeMode::Clock:
                limit = clockLimit(searching.clockRemaining, movesPlayed / 2, searching.movesToGo, searching.increment);
                break;
            case TimeMode::FixedTime:
                limit = searching.baseTime;
                break;
            case TimeMode::FixedDepth:
                limit = NO_LIMIT;
                break;
        }
        startTime = ClockReading::now();
    }
    if (analyze.load(std::memory_order_relaxed)) {
        depth = 0;
        startTime = ClockReading::now();
        return NO_LIMIT;
    }
    return limit;
}
