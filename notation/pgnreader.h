// Reader of game files in Portable Game Notation: tag pairs, move numbers,
// moves, comments in braces and after ';', escape lines starting with '%',
// variations in parentheses (any depth), numeric annotations ($1) and the
// result that ends each game. It reads the file as a stream of characters, so
// neither a very long line nor a very long game costs more than the moves it
// keeps; it checks no move, which is left to the caller.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <utility>
#include <vector>

struct PgnGame {
    int number = 0;  // 1 for the first game of the file
    long line = 0;   // line of the file where the game starts
    std::vector<std::pair<std::string, std::string>> tags;
    // The moves of the main line as written ("Nf3", "exd8=Q+"), without move
    // numbers, annotations and variations; at most the reader's limit.
    std::vector<std::string> moves;
    // The line of the file each kept move stands on.
    std::vector<long> moveLines;
    // "1-0", "0-1", "1/2-1/2" or "*" as the game's end marks it, or else its
    // Result tag; empty when it has neither.
    std::string result;
    // What was wrong with the game's text: a comment or variation left open,
    // no result at the end, a text too long for any game (its moves are then
    // dropped).
    std::vector<std::string> problems;

    // The value of the named tag, or an empty text.
    std::string tag(const std::string& name) const;
};

class PgnReader {
public:
    // Keeps at most maxMoves moves of each game.
    PgnReader(std::istream& in, std::size_t maxMoves);

    // Reads the next game; false when the input holds no further game.
    bool next(PgnGame& game);

    // Longest move text kept; longer words are cut (they are no move).
    static constexpr std::size_t MAX_TOKEN = 40;
    // Longest text of one game: far beyond any real game, short enough that
    // a file of junk is given up game by game.
    static constexpr long MAX_GAME_CHARS = 1L << 20;

private:
    int readChar();
    int peekChar();
    bool overLong() const;
    void skipToLineEnd();
    bool skipComment();  // false when the file ends inside it
    void readTag(PgnGame& game);
    std::string readToken(int first);

    std::istream& in;
    std::size_t maxMoves;
    long line = 1;
    long gameChars = 0;
    bool atLineStart = true;
    int gamesRead = 0;
};
