// Reading games for annotation: a reader of PGN that keeps everything a
// game says (tags, comments, numeric annotations, variations, the result)
// beside its main-line moves, so that the annotated game can be written with
// nothing of the original lost. The file is read as a stream, one game at a
// time.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <utility>
#include <vector>

struct SourceMove {
    std::string san;  // as written, without move number and "!?"-suffixes
    long line = 0;    // line of the file it stands on
    // What follows the move in the original, in order and as written:
    // numeric annotations ("$1", with "!" and "?" suffixes turned into
    // them), comments ("{...}", a ';' comment turned into braces) and
    // variations ("(...)").
    std::vector<std::string> after;
};

struct SourceGame {
    long line = 0;  // line of the file where the game starts
    std::vector<std::pair<std::string, std::string>> tags;
    std::vector<std::string> before;  // comments before the first move
    std::vector<SourceMove> moves;
    std::string result;  // "1-0", "0-1", "1/2-1/2", "*" or empty when the text has none
    // The game's text as it stood in the file, for a game copied through.
    std::string text;
    // What is wrong with the text itself (a broken tag, a comment left
    // open, a game too long), with its line; empty when nothing.
    std::string problem;

    std::string tag(const std::string& name) const;
};

class SourceReader {
public:
    explicit SourceReader(std::istream& in) : in(in) {}
    // The next game; false when the input holds no further game.
    bool next(SourceGame& game);

    // Longest game text kept; a longer game is given up with a problem.
    static constexpr std::size_t MAX_GAME_CHARS = 1 << 20;

private:
    int get();
    int peek();
    void readTag(SourceGame& game);
    std::string readBraced(char open, char close, SourceGame& game);

    std::istream& in;
    std::string* raw = nullptr;
    long line = 1;
    bool atLineStart = true;
};

// Counts the games of a PGN text (a quick scan for tag sections that follow
// moves); for the progress line.
long countGames(std::istream& in);
