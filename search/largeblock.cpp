// Large blocks: aligned to 2 MB (the large page of x86-64 and arm64 Linux),
// with madvise(MADV_HUGEPAGE) on Linux where the system may give such pages
// on request; elsewhere, or when it refuses, the block has ordinary pages.
// Zeroing writes every page at once, on as many threads as the machine has
// (at most eight), which is also what commits the block.
#include "search/largeblock.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(_WIN32)
#include <malloc.h>
#endif

namespace {

constexpr std::size_t LARGE_PAGE = std::size_t{2} << 20;
// Blocks smaller than this are zeroed on the calling thread alone.
constexpr std::size_t PARALLEL_FROM = std::size_t{64} << 20;
constexpr unsigned MAX_ZEROING_THREADS = 8;
// Between two questions to giveUp.
constexpr std::size_t ZEROING_CHUNK = std::size_t{32} << 20;

// Zeroes length bytes from start, a chunk at a time; false when giveUp
// stopped it.
bool zeroPart(char* start, std::size_t length, const GiveUp& giveUp) {
    for (std::size_t done = 0; done < length; done += ZEROING_CHUNK) {
        if (giveUp && giveUp()) return false;
        std::memset(start + done, 0, std::min(ZEROING_CHUNK, length - done));
    }
    return true;
}

void* alignedAllocate(std::size_t bytes) {
#if defined(_WIN32)
    return _aligned_malloc(bytes, LARGE_PAGE);
#else
    return std::aligned_alloc(LARGE_PAGE, bytes);
#endif
}

void alignedFree(void* p) {
#if defined(_WIN32)
    _aligned_free(p);
#else
    std::free(p);
#endif
}

}  // namespace

bool LargeBlock::allocate(std::size_t bytes, const GiveUp& giveUp) {
    release();
    // aligned_alloc wants a multiple of the alignment.
    const std::size_t rounded = (std::max<std::size_t>(bytes, 1) + LARGE_PAGE - 1) / LARGE_PAGE * LARGE_PAGE;
    if (rounded < bytes) return false;
    base = alignedAllocate(rounded);
    if (!base) return false;
    size = rounded;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // A refusal (no large pages on this system) leaves ordinary pages.
    madvise(base, size, MADV_HUGEPAGE);
#endif
    if (zero(0, size, giveUp)) return true;
    release();
    return false;
}

void LargeBlock::release() {
    if (base) alignedFree(base);
    base = nullptr;
    size = 0;
}

bool LargeBlock::zero(std::size_t offset, std::size_t bytes, const GiveUp& giveUp) {
    if (!base || offset >= size) return true;
    bytes = std::min(bytes, size - offset);
    char* const start = static_cast<char*>(base) + offset;
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    const unsigned parts = bytes < PARALLEL_FROM ? 1 : std::min(hardware, MAX_ZEROING_THREADS);
    // Parts of whole large pages, the last one taking the rest.
    const std::size_t part = bytes / parts / LARGE_PAGE * LARGE_PAGE;
    std::vector<std::thread> helpers;
    std::vector<char> finished(parts, 1);
    for (unsigned k = 1; k < parts; ++k) {
        char* const from = start + k * part;
        const std::size_t length = k + 1 == parts ? bytes - k * part : part;
        char* const done = &finished[k];
        try {
            helpers.emplace_back([from, length, done, &giveUp] { *done = zeroPart(from, length, giveUp); });
        } catch (const std::system_error&) {
            // No thread to be had: this one does that part too.
            *done = zeroPart(from, length, giveUp);
        }
    }
    finished[0] = zeroPart(start, parts == 1 ? bytes : part, giveUp);
    for (std::thread& t : helpers) t.join();
    return std::all_of(finished.begin(), finished.end(), [](char f) { return f != 0; });
}
