// Lazy SMP: helper threads that search the main search's root with their
// own memory (line, killers, history, position, clock) and share the
// transposition and pawn tables with it. What they find reaches the main
// search only through the tables; the main search alone reports and its
// move is the one played.
//
// The helpers and their threads form a pool that lives from one search to
// the next: a helper thread waits for a job (the root, its keys, the
// limits), runs think on it, and waits again. The pool grows when the
// number of threads is set, shrinks the same way while no search runs, and
// its threads are joined when the main search state goes.
#include <algorithm>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "search/searchstate.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

// A helper thread beyond the machine's hardware threads gives way to the
// others: where the threads outnumber the cores, the main search (which
// answers "stop" and keeps to the clock) and the input thread then get a
// core at once instead of waiting their turn behind every helper. On
// Linux the nice value is the thread's own.
void giveWayIfBeyondTheCores(int helperIndex) {
#if defined(__linux__)
    const unsigned hardware = std::thread::hardware_concurrency();
    // Helper index i is search thread i + 2 (the main search is the first).
    if (hardware == 0 || static_cast<unsigned>(helperIndex) + 2 <= hardware) return;
    constexpr int LOWEST_PRIORITY = 19;
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), LOWEST_PRIORITY);
#else
    (void)helperIndex;
#endif
}

// Depth staggering: helper k skips depth d when ((d + phase) / size) is
// odd, so that helpers are spread over the depths near the main search's.
constexpr int SKIP_SIZE[] = {1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
constexpr int SKIP_PHASE[] = {0, 1, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 6, 7};
constexpr int SKIP_PATTERNS = sizeof SKIP_SIZE / sizeof SKIP_SIZE[0];

}  // namespace

int maxSearchThreads() {
#if defined(__EMSCRIPTEN__)
    // Each thread is a web worker of its own: the browser's logical cores.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
#else
    return std::max(64, static_cast<int>(std::thread::hardware_concurrency()));
#endif
}

int SearchState::nextDepth() const {
    int d = depth + 1;
    if (helperIndex == 0) return d;
    const int k = (helperIndex - 1) % SKIP_PATTERNS;
    while (d < MAX_ITERATION && ((d + SKIP_PHASE[k]) / SKIP_SIZE[k]) % 2 != 0) ++d;
    return d;
}

bool SearchState::leaderEnds() const {
    if (!leader) return false;
    if (leader->stopped() || leader->isAbandoned() || leader->isQuitting()) return true;
    const int64_t end = leader->deadline.load(std::memory_order_relaxed);
    if (end == NO_DEADLINE) return false;
    const ClockReading now = ClockReading::now();
    return now.totalMillis() >= end;
}

void SearchState::growPool(int count) {
    while (static_cast<int>(helperThreads.size()) < count) {
        const int index = static_cast<int>(helperThreads.size());
        if (static_cast<int>(helpers.size()) <= index) {
            helpers.push_back(std::make_unique<SearchState>(tables));
            helpers.back()->helperIndex = index + 1;
            helpers.back()->leader = this;
        }
        poolSize = index + 1;
        try {
            helperThreads.emplace_back([this, index, seen = jobNumber] { helperLoop(index, seen); });
        } catch (const std::system_error&) {
            // No more threads to be had: the pool stays as it is.
            poolSize = index;
            return;
        }
    }
}

void SearchState::prepareHelpers(int threads) {
    const int count = std::clamp(threads, 1, maxSearchThreads()) - 1;
    std::vector<std::thread> leaving;
    {
        std::unique_lock<std::mutex> lock(poolMutex);
        if (poolSearching) return;
        // Helpers of the last search may still be winding down.
        poolDone.wait(lock, [&] { return runningHelpers == 0; });
        if (count >= static_cast<int>(helperThreads.size())) {
            growPool(count);
            return;
        }
        // The threads beyond count end; their helpers stay for a later
        // pool (their memories are cleared with the others').
        poolSize = count;
        for (auto it = helperThreads.begin() + count; it != helperThreads.end(); ++it)
            leaving.push_back(std::move(*it));
        helperThreads.resize(static_cast<size_t>(count));
    }
    poolWake.notify_all();
    for (std::thread& t : leaving) t.join();
}

int SearchState::pooledHelpers() {
    std::lock_guard<std::mutex> lock(poolMutex);
    return static_cast<int>(helperThreads.size());
}

void SearchState::helperLoop(int index, uint64_t seen) {
    giveWayIfBeyondTheCores(index);
    for (;;) {
        HelperJob work;
        SearchState* helper;
        {
            std::unique_lock<std::mutex> lock(poolMutex);
            poolWake.wait(lock, [&] { return index >= poolSize || (jobNumber != seen && index < activeHelpers); });
            if (index >= poolSize) return;
            seen = jobNumber;
            work = job;
            helper = helpers[static_cast<size_t>(index)].get();
        }
        GameKeys game;
        game.keys = work.keys.data();
        game.count = static_cast<int32_t>(work.keys.size());
        game.movesPlayed = work.movesPlayed;
        helper->think(work.root, game, work.limits);
        helper->publishedNodes.store(helper->nodes, std::memory_order_relaxed);
        {
            std::lock_guard<std::mutex> lock(poolMutex);
            if (--runningHelpers == 0) poolDone.notify_all();
        }
    }
}

void SearchState::waitForHelpers() {
    std::unique_lock<std::mutex> lock(poolMutex);
    poolDone.wait(lock, [&] { return runningHelpers == 0; });
}

void SearchState::startHelpers(const SearchLimits& limits, int threads) {
    const int count = std::clamp(threads, 1, maxSearchThreads()) - 1;
    std::unique_lock<std::mutex> lock(poolMutex);
    joinedHelperNodes = 0;
    poolSearching = true;
    searchHelpers = 0;
    // A search without helpers waits for none of the last search's.
    if (count == 0) return;
    poolDone.wait(lock, [&] { return runningHelpers == 0; });
    // A pool made smaller than this search wants (or never prepared) grows
    // here; "Threads" and "cores" prepare it ahead.
    growPool(count);
    activeHelpers = std::min(count, static_cast<int>(helperThreads.size()));
    searchHelpers = activeHelpers;
    if (activeHelpers == 0) return;

    // The helpers search until they are stopped or the main search's time
    // is up: no clock of their own, no node limit, one line. They start
    // from the main search's copies, taken here.
    job.limits = limits;
    job.limits.mode = SearchMode::Play;
    job.limits.infinite = true;
    job.limits.nodeLimit = 0;
    job.limits.threads = 1;
    job.limits.multiPv = 1;
    job.root = *position;
    job.keys.assign(repKeys, repKeys + repCount);
    job.movesPlayed = movesPlayed;
    for (int i = 0; i < activeHelpers; ++i) {
        SearchState& helper = *helpers[static_cast<size_t>(i)];
        helper.abandoned.store(false, std::memory_order_relaxed);
        helper.publishedNodes.store(0, std::memory_order_relaxed);
    }
    runningHelpers = activeHelpers;
    ++jobNumber;
    poolWake.notify_all();
}

void SearchState::stopHelpers() {
    // The helpers are told to end, and the main search answers without
    // waiting for them: with more threads than cores each of them must
    // first get a turn on a core. Whatever touches the tables or the
    // helpers next waits for them first (waitForHelpers).
    std::lock_guard<std::mutex> lock(poolMutex);
    for (int i = 0; i < searchHelpers; ++i) helpers[static_cast<size_t>(i)]->abandon();
    // Their counts as of now stay part of the search's until the next one
    // starts.
    uint64_t sum = 0;
    for (int i = 0; i < searchHelpers; ++i)
        sum += helpers[static_cast<size_t>(i)]->publishedNodes.load(std::memory_order_relaxed);
    joinedHelperNodes = sum;
    // activeHelpers stays: a helper of this search that has not woken yet
    // still takes its part, and ends at once.
    poolSearching = false;
}

uint64_t SearchState::helperNodes() const {
    // The running search's helpers are fixed until stopHelpers, which runs
    // on this same thread.
    if (!poolSearching || searchHelpers == 0) return joinedHelperNodes;
    uint64_t sum = 0;
    for (int i = 0; i < searchHelpers; ++i)
        sum += helpers[static_cast<size_t>(i)]->publishedNodes.load(std::memory_order_relaxed);
    return sum;
}

void SearchState::shutDownPool() {
    std::vector<std::thread> leaving;
    {
        std::lock_guard<std::mutex> lock(poolMutex);
        for (const auto& helper : helpers) helper->abandon();
        poolSize = 0;
        leaving.swap(helperThreads);
    }
    poolWake.notify_all();
    for (std::thread& t : leaving) t.join();
}
