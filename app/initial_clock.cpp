// The engine clock at start, in centiseconds. The build chooses it:
// five minutes for the standard program, fifty seconds for the short-clock one.
#include <cstdint>

#ifndef TOLVANE_INITIAL_CLOCK
#define TOLVANE_INITIAL_CLOCK 30000
#endif

extern const int32_t initialClock = TOLVANE_INITIAL_CLOCK;
