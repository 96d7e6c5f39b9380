// Move ordering: every generated move gets its score on insertion, and the
// searches bring the best-scored later move to the head before taking it.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "board/move.h"
#include "board/position.h"
#include "search/ordering.h"

namespace {
// A move's squares as one number, from + 256 * to: two moves have the same
// key exactly when they have the same squares (squares and the stored
// squares are below 256).
inline int squaresKey(int from, int to) { return from + 256 * to; }
// The same key of stored squares, read as one word where from is its low byte.
inline int squaresKey(const MoveSquares& m) {
    static_assert(sizeof(MoveSquares) == sizeof(uint16_t));
    if constexpr (std::endian::native == std::endian::little) {
        uint16_t word;
        std::memcpy(&word, &m, sizeof word);
        return word;
    }
    return squaresKey(m.from, m.to);
}

// A stored square as a bitboard; stored squares outside 1..64 (none, or the
// null move's mark 255) match no move and give the empty set.
constexpr auto STORED_SQUARE = [] {
    std::array<Bitboard, 256> t{};
    for (int s = 1; s <= 64; ++s) t[s] = squareMask[s];
    return t;
}();

// The moves the search prefers at a node, with the set of squares they go
// to, read once for a whole list: a move going elsewhere is none of them, and
// only a move to one of those squares has the moves themselves compared.
struct Preferred {
    const OrderingMemory& memory;
    const Killers& killers;
    Bitboard targets;

    Preferred(const OrderingMemory& m, const Killers& k)
        : memory(m),
          killers(k),
          targets(STORED_SQUARE[k[0].to] | STORED_SQUARE[k[1].to] | STORED_SQUARE[k[2].to] |
                  STORED_SQUARE[m.hashMove.to] | STORED_SQUARE[m.iidMove.to]) {}

    // The killer, hash and IID terms of the move (from, to), summed without
    // branches, as which of them apply follows no pattern.
    int32_t terms(int from, int to) const {
        const int key = squaresKey(from, to);
        int32_t s = 1500 * ((key == squaresKey(killers[0])) + (key == squaresKey(killers[1])) +
                            (key == squaresKey(killers[2])));
        s += 100000 * (key == squaresKey(memory.hashMove));
        s += 1300 * (key == squaresKey(memory.iidMove));
        return s;
    }
};

// A capture's term, victim first: the most valuable victim first, then the
// cheapest attacker; nothing for a move to an empty square.
constexpr auto CAPTURE_TERM = [] {
    auto size = [](int32_t v) { return v < 0 ? -v : v; };  // std::abs is not constexpr everywhere
    std::array<std::array<int32_t, 14>, 14> t{};
    for (int victim = 1; victim < 14; ++victim)
        for (int attacker = 0; attacker < 14; ++attacker)
            t[victim][attacker] = 10 * size(PIECE_VALUES[victim]) - size(PIECE_VALUES[attacker]);
    return t;
}();

// Most moves go to none of the preferred moves' squares and are scored by
// history and capture alone.
inline int32_t orderingScore(const Preferred& k, const ListedMove& m, const Position& position) {
    const int from = m.from, to = m.to;
    int32_t s = k.memory.history[from][to];
    s += CAPTURE_TERM[position.pieceAt(to)][m.piece];
    if (!(k.targets & squareMask[to])) return s;
    return s + k.terms(from, to);
}
}  // namespace

void scoreMoves(MoveList& list, int first, const OrderingMemory& memory, const Killers& killers,
                const Position& position) {
    if (first >= list.size()) return;
    const Preferred preferred(memory, killers);
    list.scoreFrom(first, [&](const ListedMove& m) { return orderingScore(preferred, m, position); });
}
