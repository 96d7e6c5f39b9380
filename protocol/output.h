// Output to the interface. A line goes out whole and is flushed at once, so
// lines written by the input thread and by the play loop never interleave.
#pragma once

#include <string_view>

// Writes the line and a newline, then flushes.
void sendLine(std::string_view line);
// Writes text as it is (it may hold several lines), then flushes.
void sendText(std::string_view text);
