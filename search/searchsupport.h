// The test both searches make after every move they search, inline as it
// runs at every node; the clock is read out of line (searchsupport.cpp).
#pragma once

#include "search/searchstate.h"

inline bool SearchState::searchMustEnd() {
    // A command (or the end of the program) abandons the search at once; the
    // clock is read on every 1024th node. The first iteration is the least a
    // search answers with and takes well under a millisecond: only the end
    // of the program cuts it short.
    if (stop.load(std::memory_order_relaxed) || interrupt.load(std::memory_order_relaxed) ||
        SearchSignals::quit.load(std::memory_order_relaxed)) {
        if (depth <= 1 && !SearchSignals::quit.load(std::memory_order_relaxed)) return false;
        stop.store(1, std::memory_order_relaxed);
        return true;
    }
    if (searching.nodeLimit != 0 && nodes >= searching.nodeLimit) {
        if (depth <= 1) return false;
        timedOut = 1;
        stop.store(1, std::memory_order_relaxed);
        return true;
    }
    return (nodes & 1023) == 0 && outOfTime();
}
