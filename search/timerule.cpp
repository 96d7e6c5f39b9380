// The time a move may use: the clock rule, a fixed time per move, or none.
#include <algorithm>

#include "search/searchstate.h"

namespace {

constexpr int32_t NO_LIMIT = NO_TIME_LIMIT;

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

void SearchState::setTimeLimit() {
    int32_t limit = NO_LIMIT;
    const int32_t overhead = std::max<int32_t>(searching.moveOverhead, 0);
    if (position->sideToMove == searching.engineSide) {
        depth = 0;
        switch (searching.timeMode) {
            case TimeMode::Clock: {
                // The reserve: the rule works on the clock less twenty
                // overheads (at most a quarter of it), the overhead comes off
                // the budget, and the move never takes more than a quarter of
                // what lies beyond, so that a low clock keeps enough back for
                // the moves to reach the interface on a busy machine.
                const int64_t clockMs = std::max<int64_t>(int64_t{searching.clockRemaining} * 10, 0);
                const int64_t usable = clockMs - std::min<int64_t>(clockMs / 4, int64_t{overhead} * 20);
                limit = clockLimit(static_cast<int32_t>(usable / 10), movesPlayed / 2, searching.movesToGo,
                                   searching.increment);
                const int64_t beyond = std::max<int64_t>(usable - overhead, 0);
                limit = static_cast<int32_t>(std::clamp<int64_t>(int64_t{limit} - overhead, 0, beyond / 4));
                if (searching.moveTimeCap > 0)
                    limit = std::min(limit, std::max<int32_t>(searching.moveTimeCap - overhead, 0));
                break;
            }
            case TimeMode::FixedTime:
                limit = std::max<int32_t>(searching.baseTime - overhead, std::min<int32_t>(searching.baseTime, 1));
                break;
            case TimeMode::FixedDepth:
                limit = NO_LIMIT;
                break;
        }
        startTime = moveClockStart();
    }
    if (analysing()) {
        depth = 0;
        startTime = ClockReading::now();
        limit = NO_LIMIT;
    }
    timeLimit = limit;
}

ClockReading SearchState::moveClockStart() const {
    const ClockReading now = ClockReading::now();
    const int64_t at = searching.requestedAt;
    if (at <= 0 || at > now.totalMillis()) return now;
    return ClockReading::fromMillis(at);
}
