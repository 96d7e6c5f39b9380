// A thread that is joined when it goes, like std::jthread (which not every
// standard library has, the WebAssembly toolchain's among them) but without
// a stop token: the search tells its threads to end through its own flags.
#pragma once

#include <thread>
#include <utility>

class JoiningThread {
public:
    JoiningThread() = default;
    template <class Function>
    explicit JoiningThread(Function&& function) : thread_(std::forward<Function>(function)) {}
    JoiningThread(JoiningThread&&) noexcept = default;
    JoiningThread& operator=(JoiningThread&& other) noexcept {
        if (this != &other) {
            join();
            thread_ = std::move(other.thread_);
        }
        return *this;
    }
    ~JoiningThread() { join(); }

    void join() {
        if (thread_.joinable()) thread_.join();
    }

private:
    std::thread thread_;
};
