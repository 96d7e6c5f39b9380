// The opening book the engine plays from: a Polyglot book in Tolvane.obk of
// the working directory, probed on disk by binary search, so a book of any
// size costs neither time nor memory at start-up. In a game with a clock or
// a fixed time per move, a position found in the book is answered with one
// of its book moves, chosen at random in proportion to the weights, without a
// search.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <mutex>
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
    // Entries read for one position at most; a book holding more for one key
    // is no sound book, and the rest are passed over.
    static constexpr std::size_t MAX_ENTRIES_OF_A_POSITION = 4096;

    // Opens the book file. False when there is no usable book: no file, an
    // empty file (problem left empty), or a file that is no book (problem
    // says why: not a file, unreadable, size not a multiple of 16). Nothing
    // but the size is read.
    bool load(const std::string& path, std::string& problem);
    // The same from the bytes of a book; name stands for the file in messages.
    bool loadBytes(const std::string& bytes, std::string& problem, const std::string& name = "book");

    // True when there is no book to play from: none was loaded, or a probe
    // found the book unsound.
    bool isEmpty() const;
    std::size_t size() const { return count; }

    // The legal moves of pos that the book holds, with their weights, in the
    // order of the book. Entries that name no legal move are passed over.
    // Entries out of order where the probe looks, or a file that can no
    // longer be read, put the book out of use, with one line that says why.
    std::vector<BookChoice> movesFor(Position& pos) const;

    // Index of the choice that the number r (0 <= r < total weight) falls
    // on, each choice holding as many numbers as its weight; -1 when the
    // total weight is 0.
    static int pick(const std::vector<BookChoice>& choices, uint64_t r);
    // A book move of pos chosen at random by weight; false when none.
    bool choose(Position& pos, Move& chosen);

    // Told in one line when the book is put out of use during a game.
    std::function<void(const std::string&)> report;

private:
    bool open(std::unique_ptr<std::istream> in, uint64_t bytes, std::string& problem);
    // The entries of the key, in book order; false when the book failed.
    bool entriesOf(uint64_t key, std::vector<BookEntry>& found) const;
    bool readEntry(std::size_t index, BookEntry& entry) const;
    void putOutOfUse(const std::string& why) const;

    // The stream is read by both threads (the "book" command and the play
    // loop), one probe at a time.
    mutable std::mutex probing;
    mutable std::unique_ptr<std::istream> stream;
    mutable bool broken = false;
    std::size_t count = 0;
    std::string name;
    std::mt19937_64 random{std::random_device{}()};
};
