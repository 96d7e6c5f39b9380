/*
 * Writes to the stream under one mutex held through the flush, so calls from different threads
 * come out in turn.
 */
#include "protocol/output.h"

void LineWriter::line(std::string_view line) {
    std::lock_guard<std::mutex> lock(mutex_);
    out_.write(line.data(), static_cast<std::streamsize>(line.size()));
    out_.put('\n');
    out_.flush();
}

void LineWriter::text(std::string_view text) {
    std::lock_guard<std::mutex> lock(mutex_);
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    out_.flush();
}
