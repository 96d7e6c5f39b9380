// The builder behind the "-createbook" option: it reads a PGN file, takes the
// positions of the first plies of each game with the move played in them,
// weighs each move by the results it scored, and writes the whole as a
// Polyglot book.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <unordered_map>
#include <vector>

#include "book/polyglot.h"

inline constexpr const char* BOOK_FILE_NAME = "Tolvane.obk";

class BookBuilder {
public:
    enum class Outcome { Written, CannotOpen, NoGame, NoEntries, CannotWrite };

    // Plies of each game that go into the book (the first 15 moves a side).
    static constexpr int PLY_LIMIT = 30;
    // From this many games on, a move played in only one game is left out.
    static constexpr int GAMES_FOR_SINGLES_RULE = 100;

    BookBuilder() = default;

    // Reads the named PGN file and writes the book to Tolvane.obk in the
    // working directory, reporting as it goes.
    Outcome build(const std::string& fileName);

    // The steps of build. addGames reads every game of the stream and reports
    // each game it cannot use in full; entries gives the book, sorted by key
    // and, for one key, by weight from the highest, moves of equal weight in
    // the order the file first plays them (as Polyglot orders them); write
    // puts it into the
    // named file through a temporary one, so the file is whole or untouched.
    void addGames(std::istream& in);
    std::vector<BookEntry> entries() const;
    bool write(const std::vector<BookEntry>& book, const std::string& path, std::string& error) const;

    // Where the builder's report goes, a line at a time (nowhere when unset).
    std::function<void(const std::string&)> say;

    int gamesRead() const { return games; }
    int gamesUsed() const { return usedGames; }

private:
    void tell(const std::string& line) const {
        if (say) say(line);
    }
    struct Tally {
        uint64_t points = 0;  // 2 a win, 1 a draw, from the mover's side
        int games = 0;
        int lastGame = 0;
        uint64_t firstSeen = 0;  // moves tallied before this one first came up
    };
    struct PairHash {
        std::size_t operator()(const std::pair<uint64_t, uint16_t>& k) const {
            return std::hash<uint64_t>()(k.first ^ (uint64_t{k.second} * 0x9E3779B97F4A7C15ULL));
        }
    };

    std::unordered_map<std::pair<uint64_t, uint16_t>, Tally, PairHash> tallies;
    int games = 0;
    int usedGames = 0;
};
