// Output to the interface. A line goes out whole and is flushed at once, so
// lines written by the input thread and by the play loop never interleave.
// main makes one writer for standard output; the interpreters and the
// front ends write through it.
#pragma once

#include <mutex>
#include <ostream>
#include <string_view>

class LineWriter {
public:
    explicit LineWriter(std::ostream& out) : out_(out) {}
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    // Writes the line and a newline, then flushes.
    void line(std::string_view line);
    // Writes text as it is (it may hold several lines), then flushes.
    void text(std::string_view text);

private:
    std::mutex mutex_;
    std::ostream& out_;
};
