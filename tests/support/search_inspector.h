// A test's view inside a search worker: its private state, for the tests
// of the search and the fuzz targets (no test framework needed).
#pragma once

#include <cstdint>
#include <vector>

#include "board/move.h"
#include "board/position.h"
#include "search/limits.h"
#include "search/ordering.h"
#include "search/searchstate.h"

// A test's view inside a search state.
class SearchInspector {
public:
    explicit SearchInspector(SearchState& state) : s(state) {}

    Position& position() { return *s.position; }
    uint64_t& nodes() { return s.nodes; }
    int8_t& depth() { return s.depth; }
    Move& pv(int column, int ply) { return s.pv[column][ply]; }
    int32_t& history(int from, int to) { return s.ordering.history[from][to]; }
    const Killers& killers(int ply) const { return s.stack[ply].killers; }
    bool& nullMoveActive() { return s.nullMoveActive; }
    bool& timedOut() { return s.timedOut; }
    bool& ponderStart() { return s.ponderStart; }
    bool stopped() const { return s.stopped(); }
    void clearStop() { s.stopFlag.store(false); }
    SearchLimits& searching() { return s.searching; }
    int32_t& movesPlayed() { return s.movesPlayed; }
    int32_t& timeLimit() { return s.timeLimit; }
    ClockReading& startTime() { return s.startTime; }
    int32_t mateBoundHigh() const { return s.mateBoundHigh; }
    void addRepetitionKey(uint32_t key) { s.repKeys[s.repCount++] = key; }
    int32_t repetitionKeys() const { return s.repCount; }

    // The time limit the running limits give (setTimeLimit).
    int32_t setTimeLimit() {
        s.setTimeLimit();
        return s.timeLimit;
    }
    ClockReading moveClockStart() const { return s.moveClockStart(); }
    bool stopIfOutOfTime() { return s.stopIfOutOfTime(); }
    std::vector<Move> legalLine() { return s.legalLine(); }

    // One alpha-beta call on the search's position at the given ply, with
    // the side to move as the search side; the iteration's depth must be set.
    int alphaBeta(int ply, int alpha, int beta, bool afterNullMove = false) {
        return s.alphaBeta(&s.stack[ply], static_cast<int16_t>(alpha), static_cast<int16_t>(beta),
                           s.position->sideToMove, afterNullMove);
    }
    int quiesce(int ply, int alpha, int beta) {
        return s.quiesce(&s.stack[ply], static_cast<int16_t>(alpha), static_cast<int16_t>(beta),
                         s.position->sideToMove);
    }

private:
    SearchState& s;
};
