// Iterative deepening at the root with aspiration windows, on one thread or
// with helper threads beside it.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "board/move.h"
#include "board/position.h"
#include "search/hashtables.h"
#include "search/searchstate.h"

SearchResult SearchState::think(const Position& game, const GameKeys& keys, const SearchLimits& limits,
                                const IterationReporter& report, const RootMoveReporter& rootMove) {
    // Step 1. Start the clock and take private copies of the position, the
    // game's keys and the limits.
    startTime = ClockReading::now();
    searching = limits;
    depth = 0;
    Move best;
    *position = game;
    setGameKeys(keys);
    leaveOutRootMovesNotChosen();

    // Step 2. History belongs to the side the engine plays.
    if (position->sideToMove != searching.engineSide) {
        std::memset(history, 0, sizeof(history));
    }

    // Step 4 and 5. Time and depth limits: whichever comes first ends the
    // search.
    timeLimit = timeForMove();
    int maxDepth = searching.timeMode == TimeMode::FixedDepth
                       ? std::clamp<int32_t>(searching.fixedDepth, 1, MAX_ITERATION)
                       : MAX_ITERATION;
    maxDepth = std::min(maxDepth, std::clamp<int32_t>(searching.depthLimit, 1, MAX_ITERATION));

    // Step 3. Entries of earlier searches may be replaced from now on. The
    // helpers share the main search's tables; those of the last search may
    // still be ending, which only the marks going round must wait for.
    if (helperIndex == 0) {
        if (theHashTables->markWouldWrap()) waitForHelpers();
        theHashTables->markAllStale();
    }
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
    rootMoveReporter = &rootMove;
    publishDeadline();
    lastDepth = 0;
    int16_t lastValue = 0;
    int16_t v = 0;
    int16_t a = 0;
    int16_t b = 0;
    const uint8_t rootSide = searching.engineSide;
    // One line of the iteration just completed, as the root column of the
    // principal-variation table holds it.
    const auto reportLine = [&](int16_t value, int multiPv) {
        IterationReport r;
        r.depth = depth;
        r.value = value;
        r.elapsed = lastElapsed;
        r.nodes = nodes + helperNodes();
        r.selDepth = std::max<int>(selDepth, depth);
        r.hashFull = theHashTables->fullPermille();
        // Lines after the first come from passes that find much of their
        // line in the table: the table carries them on.
        r.line = legalLine(multiPv > 1);
        r.pondering = pondering.load(std::memory_order_relaxed) != 0;
        r.multiPv = multiPv;
        report(r);
    };
    // A move of a few milliseconds is searched by this thread alone: helpers
    // would add nothing but the wait for a core.
    constexpr int32_t SOLO_BUDGET = 50;
    startHelpers(searching, timeLimit < SOLO_BUDGET ? 1 : searching.threads);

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
        selDepth = 0;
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
            // The best few root moves, best first; the best is the root line.
            // An iteration whose further lines were cut short by a stop
            // shows none of them (the lines of the last complete one stand),
            // though its best line is played.
            const std::vector<RootLine> lines = searchFurtherLines(v, rootSide);
            if (!lines.empty()) {
                lastElapsed = startTime.elapsedTo(ClockReading::now());
                const int choices = position->legalMoves().size() - static_cast<int>(rootLeftOut.size());
                const bool complete = !stop.load(std::memory_order_relaxed) ||
                                      static_cast<int>(lines.size()) >= std::min<int>(searching.multiPv, choices);
                for (std::size_t k = 0; report && complete && k < lines.size(); ++k) {
                    setRootLine(lines[k]);
                    reportLine(lines[k].value, static_cast<int>(k + 1));
                }
                setRootLine(lines.front());
                v = lines.front().value;
            }
        } else if (report) {
            reportLine(v, 0);
        }
        lastValue = v;
        // Only a move the root found in this search is a move of this position.
        if (rootMoveFound) {
            best = pv[0][0];
            expectedReply = depth >= 2 ? pv[1][0] : Move();
        }
    }

    stopHelpers();
    rootMoveReporter = nullptr;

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
    while (!interrupt.load(std::memory_order_relaxed) && !SearchSignals::quit.load(std::memory_order_relaxed) &&
           !(ponderStart && !pondering.load(std::memory_order_relaxed))) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    stop.store(1, std::memory_order_relaxed);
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

void SearchState::leaveOutRootMovesNotChosen() {
    rootLeftOut.clear();
    if (searching.rootMoves.empty()) return;
    const MoveList legal = position->legalMoves();
    for (int k = 0; k < legal.size(); ++k) {
        const Move m = legal.at(k);
        if (std::none_of(searching.rootMoves.begin(), searching.rootMoves.end(),
                         [&](const Move& chosen) { return chosen.sameAs(m); }))
            rootLeftOut.push_back(m);
    }
}

void SearchState::setRootLine(const RootLine& line) {
    for (int i = 0; i < MAX_PLY; ++i) pv[i][0] = line.moves[i];
}
