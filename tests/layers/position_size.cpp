// Prints the size of a Position, which every search and helper thread
// copies, and of a Move, which the game record keeps for every move. The
// board library alone is linked.
#include <cstdio>

#include "board/move.h"
#include "board/position.h"

int main() {
    std::printf("sizeof(Position) = %zu bytes\n", sizeof(Position));
    std::printf("sizeof(Move) = %zu bytes\n", sizeof(Move));
    return 0;
}
