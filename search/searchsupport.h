// The test both searches make after every move they search, inline as it
// runs at every node; the clock is read out of line (searchsupport.cpp).
#pragma once

#include "search/searchstate.h"

inline bool SearchState::stopIfDue() {
    // A command (or the end of the program) abandons the search at once; the
    // clock is read on every 1024th node. The first iteration is the least a
    // search answers with and takes well under a millisecond: only the end
    // of the program cuts it short.
    if (stopped() || isAbandoned() || isQuitting()) {
        if (depth <= 1 && !isQuitting()) return false;
        stop();
        return true;
    }
    if (searching.nodeLimit != 0 && nodes >= searching.nodeLimit) {
        if (depth <= 1) return false;
        timedOut = true;
        stop();
        return true;
    }
    return (nodes & 1023) == 0 && stopIfOutOfTime();
}
