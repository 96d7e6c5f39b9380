// The repetition scan shared by the search's draw test and the game's draw
// claim. Each keeps a list of keys, one per position, oldest first; the scan
// asks whether the last one stands for the third time within the reversible
// part of the game: at most `reach` earlier entries (the half-move clock plus
// two) are looked at.
//
// What counts as the same position is the key type's equality. The search
// compares the placement key alone, which shapes its results and stays as it
// is; a claim must be true, so the game record keeps a fuller key that also
// holds the side to move, the castling rights and a possible en-passant
// capture.
#pragma once

#include <algorithm>
#include <cstdint>

template <typename Key>
bool standsForThirdTime(const Key* keys, int count, int64_t reach) {
    if (count < 1) return false;
    const Key& last = keys[count - 1];
    const int64_t lowest = std::max<int64_t>(0, int64_t{count} - 1 - reach);
    int seen = 0;
    for (int64_t i = count - 2; i >= lowest; --i) {
        if (keys[i] == last && ++seen >= 2) return true;
    }
    return false;
}

// A game position as a draw claim compares it.
struct GamePositionKey {
    uint32_t placement = 0;  // the position's hashKey: the men on the board
    uint8_t sideToMove = 0;
    uint8_t castling = 0;  // one bit per castling right
    int8_t epSquare = 0;   // only when an en-passant capture is legal, else 0
    bool operator==(const GamePositionKey&) const = default;
};
