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
    if (position->sideToMove != searching.engineSide) clearHistory();

    // Step 4 and 5. Time and depth limits: whichever comes first ends the
    // search.
    setTimeLimit();
    int maxDepth = searching.timeMode == TimeMode::FixedDepth
                       ? std::clamp<int32_t>(searching.fixedDepth, 1, MAX_ITERATION)
                       : MAX_ITERATION;
    maxDepth = std::min(maxDepth, std::clamp<int32_t>(searching.depthLimit, 1, MAX_ITERATION));

    // Step 3. Entries of earlier searches may be replaced from now on. The
    // helpers share the main search's tables; those of the last search may
    // still be ending, which only the start of a sweep of old marks must
    // wait for.
    if (helperIndex == 0) {
        if (tables.markStartsSweep()) waitForHelpers();
        tables.markAllStale();
    }
    // A mate in n moves lies 2n - 1 plies deep; an iteration one ply deeper
    // sees that the mated side has no move.
    const bool mateSearch = searching.mateIn > 0;
    const int32_t mateFound = mateSearch ? MATE_SCORE - (2 * std::min(searching.mateIn, MAX_PLY) - 1) : mateBoundHigh;
    if (mateSearch) maxDepth = std::min(maxDepth, 2 * std::min(searching.mateIn, MAX_PLY));

    // Step 6.
    timedOut = false;
    stopFlag.store(false, std::memory_order_relaxed);
    nodes = 0;
    rootMoveFound = false;
    searchCompleted = false;
    ponderStart = searching.ponderBecomesTimed && ponderingNow();
    expectedReply.reset();
    rootMoveReporter = &rootMove;
    publishDeadline();
    lastDepth = 0;
    int16_t lastValue = 0;
    int16_t value = 0;
    // The aspiration window of the next iteration.
    int16_t windowLow = 0;
    int16_t windowHigh = 0;
    const uint8_t rootSide = searching.engineSide;
    // One line of the iteration just completed, as the root column of the
    // principal-variation table holds it.
    const auto reportLine = [&](int16_t lineValue, int multiPv) {
        IterationReport r;
        r.depth = depth;
        r.value = lineValue;
        r.elapsed = lastElapsed;
        r.nodes = nodes + helperNodes();
        r.selDepth = std::max<int>(selDepth, depth);
        r.hashFull = tables.fullPermille();
        // Lines after the first come from passes that find much of their
        // line in the table: the table carries them on.
        r.line = legalLine(multiPv > 1);
        r.pondering = ponderingNow();
        r.multiPv = multiPv;
        report(r);
    };
    // A move of a few milliseconds is searched by this thread alone: helpers
    // would add nothing but the wait for a core.
    constexpr int32_t SOLO_BUDGET = 50;
    startHelpers(searching, timeLimit < SOLO_BUDGET ? 1 : searching.threads);

    // Step 7. The iterations.
    for (;;) {
        const bool unlimited = ponderingNow() || analysing() || searching.infinite;
        if (unlimited && !stopped()) {
            if (depth >= MAX_ITERATION) {
                holdUntilReleased();
                break;
            }
        } else if (depth >= maxDepth || stopped() || value <= mateBoundLow || value >= mateFound) {
            searchCompleted = !stopped();
            break;
        }

        depth = static_cast<int8_t>(nextDepth());
        selDepth = 0;
        nullMoveActive = false;
        // Fewer pieces, wider swings between iterations.
        const int officers = position->officerCount;
        const int16_t windowMargin = officers > 13 ? 30 : (officers <= 4 ? 100 : 50);

        if (depth <= 1) {
            // The first window lies around the material balance, seen from
            // the side to move as every score is.
            const auto balance =
                static_cast<int16_t>(position->sideToMove == WHITE ? position->material : -position->material);
            windowLow = static_cast<int16_t>(balance - 100);
            windowHigh = static_cast<int16_t>(balance + 100);
        }
        value = searchRootWithin(windowLow, windowHigh, rootSide);
        windowLow = static_cast<int16_t>(value - windowMargin);
        windowHigh = static_cast<int16_t>(value + windowMargin);

        // Step 7a. A completed iteration is reported.
        lastElapsed = startTime.elapsedTo(ClockReading::now());
        if (stopped()) continue;
        lastDepth = depth;
        if (searching.multiPv > 1) {
            // The best few root moves, best first; the best is the root line.
            // An iteration whose further lines were cut short by a stop
            // shows none of them (the lines of the last complete one stand),
            // though its best line is played.
            const std::vector<RootLine> lines = searchFurtherLines(value, rootSide);
            if (!lines.empty()) {
                lastElapsed = startTime.elapsedTo(ClockReading::now());
                const int choices = position->legalMoves().size() - static_cast<int>(rootLeftOut.size());
                const bool complete =
                    !stopped() || static_cast<int>(lines.size()) >= std::min<int>(searching.multiPv, choices);
                for (std::size_t k = 0; report && complete && k < lines.size(); ++k) {
                    setRootLine(lines[k]);
                    reportLine(lines[k].value, static_cast<int>(k + 1));
                }
                setRootLine(lines.front());
                value = lines.front().value;
            }
        } else if (report) {
            reportLine(value, 0);
        }
        lastValue = value;
        // Only a move the root found in this search is a move of this position.
        if (rootMoveFound) {
            best = pv[0][0];
            expectedReply = depth >= 2 ? pv[1][0] : Move();
        }
    }

    stopHelpers();
    rootMoveReporter = nullptr;

    // Step 8. Without pondering, a mate found stays the bar for the next search.
    keepMateBound(value);

    // Step 9. The result.
    best.score = value;
    SearchResult result;
    result.move = best;
    result.score = value;
    result.lastValue = lastValue;
    result.lastDepth = lastDepth;
    result.depth = depth;
    result.nodes = nodes + helperNodes();
    result.elapsed = lastElapsed;
    result.expectedReply = expectedReply;
    result.timedOut = timedOut;
    result.completed = searchCompleted;
    return result;
}

int16_t SearchState::searchRootWithin(int16_t alpha, int16_t beta, uint8_t rootSide) {
    // A value on a bound of the window is only a bound (and a fail low has
    // no move): the root is searched again with a wider window.
    PlyEntry* const root = &stack[0];
    int16_t value = alphaBeta(root, alpha, beta, rootSide, false);
    if (value <= alpha) {
        value = alphaBeta(root, -MATE_SCORE, beta, rootSide, false);
    } else if (value >= beta) {
        value = alphaBeta(root, alpha, MATE_SCORE, rootSide, false);
    }
    if (value <= alpha || value >= beta) value = alphaBeta(root, -MATE_SCORE, MATE_SCORE, rootSide, false);
    return value;
}

void SearchState::keepMateBound(int16_t value) {
    if (searching.ponderAllowed) return;
    if (value > mateBoundHigh) {
        mateBoundHigh = value;
    } else if (value < mateBoundLow) {
        mateBoundLow = value;
    }
}

void SearchState::holdUntilReleased() {
    // Pondering or analysis has reached the deepest iteration the tables
    // hold: keep the result and wait for the command that ends the search
    // (every command that ends one abandons it).
    // A ponder search that the opponent's expected move turns into a timed
    // one ("ponderhit") ends here too.
    while (!isAbandoned() && !isQuitting() && !(ponderStart && !ponderingNow())) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    stop();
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
