// The opening book the engine plays from: a Polyglot book read whole at
// start-up from Tolvane.obk in the working directory. In a game with a clock
// or a fixed time per move, a position found in the book is answered with one
// of its book moves, chosen at random in proportion to the weights, without a
// search.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "board/move.h"
#include "book/polyglot.h"

class Position;

// A legal move of a position with its weight in the book.
struct BookChoice {
    Move move;
    uint16_t weight = 0;
};

class OpeningBook {
public:
    // Largest book read (a billion bytes).
    static constexpr uint64_t MAX_BYTES = uint64_t{1} << 30;

    // Reads the book file. False when there is no usable book: no file, an
    // empty file (problem left empty), or a file that is no sound book
    // (problem says why: unreadable, size not a multiple of 16, keys out of
    // order). The book is then empty.
    bool load(const std::string& path, std::string& problem);
    // The same from the bytes of a book.
    bool loadBytes(const std::string& bytes, std::string& problem);

    bool isEmpty() const { return entries.empty(); }
    std::size_t size() const { return entries.size(); }

    // The legal moves of pos that the book holds, with their weights, in the
    // order of the book. Entries that name no legal move are passed over.
    std::vector<BookChoice> movesFor(Position& pos) const;

    // Index of the choice that the number r (0 <= r < total weight) falls
    // on, each choice holding as many numbers as its weight; -1 when the
    // total weight is 0.
    static int pick(const std::vector<BookChoice>& choices, uint64_t r);
    // A book move of pos chosen at random by weight; false when none.
    bool choose(Position& pos, Move& chosen);

private:
    std::vector<BookEntry> entries;
    std::mt19937_64 random{std::random_device{}()};
};

// The engine's book; null when it plays without one.
extern OpeningBook* theOpeningBook;
