// Test harness: runs the engine program as a child process and talks to it
// through pipes, as a chess interface does.
//
//   EngineProcess engine(TOLVANE_BINARY);
//   engine.send("protover 2");
//   auto lines = engine.sync();          // everything up to the pong of a ping
//   engine.closeInput();                 // end of input
//   auto status = engine.waitForExit(std::chrono::seconds(2));
//
// Every read takes a timeout, so a silent or hung engine fails the test
// instead of blocking it. The destructor ends the input and waits for the
// engine to end: it must end with status 0 (a crash or a sanitizer report
// gives another status) unless the test expects another one
// (expectExitStatus), and a child still running after ten seconds is killed
// and fails the test.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class EngineProcess {
public:
    using Clock = std::chrono::steady_clock;
    using Millis = std::chrono::milliseconds;

    explicit EngineProcess(const std::string& path, const std::vector<std::string>& args = {}) {
        // A child that has ended must fail the test, not kill it with SIGPIPE.
        signal(SIGPIPE, SIG_IGN);
        int toChild[2], fromChild[2];
        if (pipe2(toChild, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        if (pipe2(fromChild, O_CLOEXEC) != 0) {
            ::close(toChild[0]);
            ::close(toChild[1]);
            throw std::runtime_error("pipe failed");
        }
        std::vector<std::string> argStrings{path};
        argStrings.insert(argStrings.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : argStrings) argv.push_back(a.data());
        argv.push_back(nullptr);

        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            // Child: only async-signal-safe calls until exec. The pipes are
            // close-on-exec, so no other engine's pipe end leaks into this one.
            dup2(toChild[0], STDIN_FILENO);
            dup2(fromChild[1], STDOUT_FILENO);
            execv(argv[0], argv.data());
            _exit(127);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        in_ = toChild[1];
        out_ = fromChild[0];
    }

    ~EngineProcess() {
        closeInput();
        // Keep reading while waiting, so an engine that still writes never
        // blocks on a full pipe.
        const auto deadline = Clock::now() + Millis(10000);
        while (pid_ > 0 && !exitStatus_ && Clock::now() < deadline) {
            if (!fill(Clock::now() + Millis(20))) std::this_thread::sleep_for(Millis(5));
            buffer_.clear();
            waitForExit(Millis(0));
        }
        if (out_ >= 0) ::close(out_);
        if (pid_ > 0 && !exitStatus_) {
            kill(pid_, SIGKILL);
            int status = 0;
            waitpid(pid_, &status, 0);
            ADD_FAILURE() << "the engine still ran ten seconds after the end of its input";
        } else if (exitStatus_ && *exitStatus_ != expectedStatus_) {
            ADD_FAILURE() << "the engine ended with status " << *exitStatus_ << ", not " << expectedStatus_;
        }
    }

    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    // Writes the text and a newline. False when the engine no longer reads.
    bool send(const std::string& line) { return sendRaw(line + "\n"); }

    bool sendRaw(const std::string& text) {
        if (in_ < 0) return false;
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(in_, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    // Ends the engine's input (end of file on its standard input).
    void closeInput() {
        if (in_ >= 0) ::close(in_);
        in_ = -1;
    }

    // The next output line without its newline; nullopt when none arrives
    // within the timeout or the engine closed its output.
    std::optional<std::string> readLine(Millis timeout = Millis(5000)) {
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            const std::size_t newline = buffer_.find('\n');
            if (newline != std::string::npos) {
                std::string line = buffer_.substr(0, newline);
                buffer_.erase(0, newline + 1);
                return line;
            }
            if (!fill(deadline)) return std::nullopt;
        }
    }

    // Lines up to and including the first one equal to `last`; nullopt when
    // it does not come within the timeout (the lines read so far are kept
    // in lastLines()).
    std::optional<std::vector<std::string>> readUntil(const std::string& last, Millis timeout = Millis(5000)) {
        return readUntilMatch([&](const std::string& l) { return l == last; }, timeout);
    }

    template <class Predicate>
    std::optional<std::vector<std::string>> readUntilMatch(Predicate matches, Millis timeout = Millis(5000)) {
        const auto deadline = Clock::now() + timeout;
        lastLines_.clear();
        for (;;) {
            const auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now());
            auto line = readLine(left > Millis(0) ? left : Millis(0));
            if (!line) return std::nullopt;
            lastLines_.push_back(*line);
            if (matches(*line)) return lastLines_;
        }
    }

    // Sends "ping N" with a fresh N and returns the lines printed before its
    // "pong N" (the pong itself left out); nullopt when the pong does not come.
    std::optional<std::vector<std::string>> sync(Millis timeout = Millis(5000)) {
        const std::string tag = std::to_string(++pings_);
        if (!send("ping " + tag)) return std::nullopt;
        auto lines = readUntil("pong " + tag, timeout);
        if (lines) lines->pop_back();
        return lines;
    }

    // Reads the start-up text (banner, table sizes, help summary) up to the
    // closing rule of the help summary.
    bool skipStartup(Millis timeout = Millis(5000)) {
        int rules = 0;
        return readUntilMatch([&](const std::string& l) { return l == std::string(63, '-') && ++rules == 2; }, timeout)
            .has_value();
    }

    // The exit status once the engine has ended; nullopt if it still runs
    // after the timeout. A death by signal gives 128 + the signal number.
    std::optional<int> waitForExit(Millis timeout = Millis(5000)) {
        if (exitStatus_) return exitStatus_;
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            int status = 0;
            const pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return exitStatus_;
            }
            if (Clock::now() >= deadline) return std::nullopt;
            std::this_thread::sleep_for(Millis(5));
        }
    }

    // The process id of the engine.
    pid_t pid() const { return pid_; }

    // The status the engine is to end with, when it is not 0.
    void expectExitStatus(int status) { expectedStatus_ = status; }

    // Lines collected by the last readUntil / readUntilMatch / sync.
    const std::vector<std::string>& lastLines() const { return lastLines_; }

private:
    // Waits for more output until the deadline; false on timeout or end of output.
    bool fill(Clock::time_point deadline) {
        if (out_ < 0) return false;
        for (;;) {
            const auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now()).count();
            pollfd p{out_, POLLIN, 0};
            const int ready = poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) return false;
            char chunk[4096];
            const ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            buffer_.append(chunk, static_cast<std::size_t>(n));
            return true;
        }
    }

    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
    std::vector<std::string> lastLines_;
    unsigned pings_ = 0;
    std::optional<int> exitStatus_;
    int expectedStatus_ = 0;
};

// Whether text begins with prefix.
inline bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Sends the commands and returns what the engine prints before the pong of
// a ping sent after them; a missing pong fails the test.
inline std::vector<std::string> exchangeLines(EngineProcess& engine, const std::vector<std::string>& commands,
                                              std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
    for (const auto& c : commands) engine.send(c);
    auto lines = engine.sync(timeout);
    EXPECT_TRUE(lines.has_value()) << "no pong; got: " << ::testing::PrintToString(engine.lastLines());
    return lines.value_or(std::vector<std::string>{});
}
