// Memory for the large tables: one block, aligned for the system's large
// pages and asked for them where the system offers them, committed and
// zeroed by several threads at once so that a table of gigabytes is ready
// in a fraction of a second and the first search never waits for the
// system to hand out its pages.
#pragma once

#include <cstddef>
#include <functional>

// Asked now and then while a block is zeroed: true gives the work up (the
// program is ending). Called from several threads at once.
using GiveUp = std::function<bool()>;

class LargeBlock {
public:
    LargeBlock() = default;
    ~LargeBlock() { release(); }
    LargeBlock(const LargeBlock&) = delete;
    LargeBlock& operator=(const LargeBlock&) = delete;

    // A zeroed block of at least bytes; false (and no block) when the
    // memory is not there or giveUp said so.
    bool allocate(std::size_t bytes, const GiveUp& giveUp = {});
    void release();
    // Zeroes the whole block.
    void clear() { zero(0, size); }
    // Zeroes bytes from offset on, in parallel when the part is large;
    // false when giveUp stopped it first.
    bool zero(std::size_t offset, std::size_t bytes, const GiveUp& giveUp = {});

    void* data() const { return base; }
    std::size_t bytes() const { return size; }

private:
    void* base = nullptr;
    std::size_t size = 0;
};
