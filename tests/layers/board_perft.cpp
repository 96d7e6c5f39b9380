// The board library on its own: a program linked against nothing but it
// counts the legal-move tree of the starting position.
#include <cstdint>
#include <cstdio>

#include "board/perft.h"
#include "board/position.h"

int main() {
    // The standard counts of the starting position.
    constexpr uint64_t expected[] = {0, 20, 400, 8902, 197281, 4865609};
    Position pos;
    pos.setInitialPosition();
    pos.computeHashKeys();
    pos.recomputeDerivedState();
    for (int depth = 1; depth <= 5; ++depth) {
        const uint64_t leaves = perft(pos, depth);
        std::printf("perft %d: %llu\n", depth, static_cast<unsigned long long>(leaves));
        if (leaves != expected[depth]) {
            std::printf("expected %llu\n", static_cast<unsigned long long>(expected[depth]));
            return 1;
        }
    }
    return 0;
}
