// Standard input read ahead on a thread of its own.
//
// The command interpreter reads the text in order through stream(), as it
// would read the input itself; the reader meanwhile takes every line as it
// arrives, so the engine learns at once that a "quit" line has come or that
// the input has ended, even while a long console command (perft, divide,
// bench, test) keeps the interpreter busy. Such a command asks ending() and
// gives way; any other input waits in the stream and is served afterwards,
// in order. Lines pass on as they came, except that a CRLF line end becomes
// a plain LF.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <istream>
#include <mutex>
#include <streambuf>
#include <string>
#include <thread>

class InputReader {
public:
    // Starts the reading thread on source. The thread ends after a line whose
    // first word is "quit", or at the end of the source, and then calls
    // onEnding (if any) once. It may still be waiting for input when the
    // program ends: see letGo.
    explicit InputReader(std::istream& source, std::function<void()> onEnding = {});
    // The engine's standard input: std::cin, or in the WebAssembly build the
    // text the page passes in through the exported tolvane_input().
    static std::istream& standardInput();
#if defined(__EMSCRIPTEN__)
    // Adds text to that input (the exported tolvane_input calls it).
    static void passInput(const char* text);
#endif
    // Waits for the reading thread (see finish).
    ~InputReader() { finish(); }
    InputReader(const InputReader&) = delete;
    InputReader& operator=(const InputReader&) = delete;

    std::istream& stream() { return in_; }
    // True once a "quit" line has been read or the input has ended.
    bool ending() const { return ending_.load(std::memory_order_acquire) != 0; }
    // Waits for the reading thread to end (the source must end or quit).
    void finish();
    // For the end of the program: waits for the thread when it has read its
    // last line and returns true (the reader may then be destroyed), and
    // otherwise leaves it waiting for input (the interpreter met "quit" in
    // the middle of a line) to end with the program, calling onEnding no
    // more, and returns false: the reader must then live on.
    bool letGo();

private:
    // The text read so far and not yet taken by the interpreter; taking
    // waits until there is some, or until the input has ended.
    class Queue : public std::streambuf {
    public:
        void append(const char* text, std::size_t length);
        void close();

    protected:
        int_type underflow() override;

    private:
        std::mutex mutex_;
        std::condition_variable arrived_;
        std::string pending_;
        std::string taken_;
        bool closed_ = false;
    };

    void readAll(std::istream& source);
#if defined(__EMSCRIPTEN__)
    static Queue& webQueue();
#endif

    Queue queue_;
    std::istream in_;
    std::atomic<uint8_t> ending_{0};
    std::mutex onEndingMutex_;
    std::function<void()> onEnding_;
    std::thread thread_;
};
