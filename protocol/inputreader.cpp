#include "protocol/inputreader.h"

#include <cctype>
#include <cstring>
#include <iostream>
#include <string_view>
#include <utility>

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#endif

namespace {

constexpr std::size_t CHUNK = 4096;  // a longer line is passed on in pieces

// True when the first word of the line is "quit".
bool isQuitLine(const char* text, std::size_t length) {
    std::size_t i = 0;
    while (i < length && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    std::size_t end = i;
    while (end < length && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    return std::string_view(text + i, end - i) == "quit";
}

}  // namespace

#if defined(__EMSCRIPTEN__)

// A WebAssembly module has no standard input of its own: the page (or node)
// passes the engine's input in as text, any number of lines at a time, and
// the input thread reads it from this queue as it would read std::cin.
InputReader::Queue& InputReader::webQueue() {
    static Queue* const queue = new Queue;
    return *queue;
}

void InputReader::passInput(const char* text) { webQueue().append(text, std::strlen(text)); }

extern "C" EMSCRIPTEN_KEEPALIVE void tolvane_input(const char* text) { InputReader::passInput(text); }

std::istream& InputReader::standardInput() {
    static std::istream* const in = new std::istream(&webQueue());
    return *in;
}

#else

std::istream& InputReader::standardInput() { return std::cin; }

#endif

InputReader::InputReader(std::istream& source, std::function<void()> onEnding)
    : in_(&queue_), onEnding_(std::move(onEnding)) {
    thread_ = std::thread([this, &source] { readAll(source); });
}

void InputReader::finish() {
    if (thread_.joinable()) thread_.join();
}

bool InputReader::letGo() {
    {
        std::lock_guard<std::mutex> lock(onEndingMutex_);
        onEnding_ = nullptr;
    }
    if (!thread_.joinable()) return true;
    if (!ending()) {
        thread_.detach();
        return false;
    }
    thread_.join();
    return true;
}

void InputReader::readAll(std::istream& source) {
    char chunk[CHUNK];
    bool lineStart = true;
    for (;;) {
        source.getline(chunk, sizeof chunk);
        const auto got = static_cast<std::size_t>(source.gcount());
        if (source.bad()) break;
        if (source.fail() && !source.eof()) {
            // A piece of a line that goes on beyond it.
            source.clear();
            const bool quit = lineStart && isQuitLine(chunk, got);
            queue_.append(chunk, got);
            lineStart = false;
            if (quit) break;
            continue;
        }
        if (got == 0 && source.eof()) break;
        // The line end was read and counted, unless the input ended first.
        // A CRLF line end (Windows interfaces, files, terminals) passes on as
        // a plain one.
        const bool ended = source.eof();
        std::size_t length = ended ? got : got - 1;
        if (length > 0 && chunk[length - 1] == '\r') --length;
        const bool quit = lineStart && isQuitLine(chunk, length);
        queue_.append(chunk, length);
        queue_.append("\n", 1);
        lineStart = true;
        if (quit || ended) break;
    }
    ending_.store(1, std::memory_order_release);
    queue_.close();
    std::lock_guard<std::mutex> lock(onEndingMutex_);
    if (onEnding_) onEnding_();
}

void InputReader::Queue::append(const char* text, std::size_t length) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_.append(text, length);
    }
    arrived_.notify_one();
}

void InputReader::Queue::close() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
    }
    arrived_.notify_one();
}

InputReader::Queue::int_type InputReader::Queue::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    std::unique_lock<std::mutex> lock(mutex_);
    arrived_.wait(lock, [this] { return !pending_.empty() || closed_; });
    if (pending_.empty()) return traits_type::eof();
    taken_.swap(pending_);
    pending_.clear();
    setg(taken_.data(), taken_.data(), taken_.data() + taken_.size());
    return traits_type::to_int_type(*gptr());
}
