// Reader of PGN game files, one game per call.
#include "notation/pgnreader.h"

#include <cctype>
#include <cstring>

namespace {

// Control characters count as blanks, so stray bytes of that kind never
// glue words together or make words of their own.
bool isBlank(int c) { return c == ' ' || (c >= 0 && c < ' ') || c == 127; }

// Characters that end a word of the move text.
bool endsWord(int c) { return c == EOF || isBlank(c) || (c != 0 && std::strchr("{}()[];", c) != nullptr); }

bool isResult(const std::string& word) { return word == "1-0" || word == "0-1" || word == "1/2-1/2" || word == "*"; }

// Marks that annotate the move before them when written apart from it.
bool isAnnotation(const std::string& word) {
    return word.find_first_not_of("!?") == std::string::npos || word == "e.p." || word == "ep" || word == "+" ||
           word == "#";
}

// The word without the move number in front of it: "12." and "12..." give
// nothing, "12...Nf6" gives "Nf6"; words without a number stay as they are.
std::string withoutMoveNumber(const std::string& word) {
    std::size_t i = 0;
    while (i < word.size() && word[i] >= '0' && word[i] <= '9') ++i;
    if (i == 0 || i == word.size() || word[i] != '.') return word;
    while (i < word.size() && word[i] == '.') ++i;
    return word.substr(i);
}

constexpr std::size_t MAX_TAG_TEXT = 255;

}  // namespace

std::string PgnGame::tag(const std::string& name) const {
    for (const auto& [key, value] : tags)
        if (key == name) return value;
    return {};
}

PgnReader::PgnReader(std::istream& input, std::size_t maxMovesKept) : in(input), maxMoves(maxMovesKept) {
    // A byte-order mark at the start of the file is no part of the games.
    if (in.peek() == 0xEF) {
        in.get();
        if (in.peek() == 0xBB) {
            in.get();
            if (in.peek() == 0xBF) in.get();
        }
    }
}

int PgnReader::readChar() {
    const int c = in.get();
    ++gameChars;
    if (c == '\n') ++line;
    atLineStart = c == '\n';
    return c;
}

int PgnReader::peekChar() { return in.peek(); }

bool PgnReader::overLong() const { return gameChars > MAX_GAME_CHARS; }

void PgnReader::skipToLineEnd() {
    for (int c = readChar(); c != EOF && c != '\n' && !overLong(); c = readChar()) {
    }
}

bool PgnReader::skipComment() {
    for (int c = readChar(); c != EOF; c = readChar())
        if (c == '}' || overLong()) return true;
    return false;
}

void PgnReader::readTag(PgnGame& game) {
    auto malformed = [&] {
        game.problems.push_back("malformed tag on line " + std::to_string(line));
        if (peekChar() != '\n') skipToLineEnd();
    };
    while (peekChar() == ' ' || peekChar() == '\t') readChar();
    std::string name;
    while (name.size() < MAX_TAG_TEXT && (std::isalnum(peekChar()) || peekChar() == '_'))
        name += static_cast<char>(readChar());
    while (peekChar() == ' ' || peekChar() == '\t') readChar();
    if (name.empty() || peekChar() != '"') return malformed();
    readChar();
    std::string value;
    for (int c = readChar();; c = readChar()) {
        if (c == EOF || c == '\n' || overLong()) return malformed();
        if (c == '"') break;
        if (c == '\\' && (peekChar() == '"' || peekChar() == '\\')) c = readChar();
        if (value.size() < MAX_TAG_TEXT) value += static_cast<char>(c);
    }
    while (peekChar() == ' ' || peekChar() == '\t') readChar();
    if (peekChar() != ']') return malformed();
    readChar();
    game.tags.emplace_back(name, value);
}

std::string PgnReader::readToken(int first) {
    std::string word(1, static_cast<char>(first));
    while (!endsWord(peekChar()) && !overLong()) {
        const int c = readChar();
        if (word.size() < MAX_TOKEN) word += static_cast<char>(c);
    }
    return word;
}

bool PgnReader::next(PgnGame& game) {
    game = PgnGame{};
    bool started = false;
    bool inMoveText = false;
    int depth = 0;  // variations open
    std::string endMark;
    auto start = [&] {
        if (started) return;
        started = true;
        game.number = ++gamesRead;
        game.line = line;
    };

    gameChars = 0;
    bool tooLong = false;
    for (;;) {
        const int c = peekChar();
        if (c == EOF) break;
        if (overLong()) {
            // No game is that long: the rest of its text, up to the tags of
            // the next game, is passed over.
            tooLong = true;
            while (peekChar() != EOF && !(atLineStart && peekChar() == '[')) readChar();
            break;
        }
        if (isBlank(c)) {
            readChar();
            continue;
        }
        if (c == '%' && atLineStart) {
            skipToLineEnd();
            continue;
        }
        if (c == '[') {
            // Tags after moves belong to the next game.
            if (inMoveText) break;
            start();
            readChar();
            readTag(game);
            continue;
        }
        start();
        readChar();
        if (c == '{') {
            if (!skipComment()) game.problems.push_back("comment not closed at the end of the file");
        } else if (c == ';') {
            skipToLineEnd();
        } else if (c == '(') {
            inMoveText = true;
            ++depth;
        } else if (c == ')') {
            if (depth > 0) --depth;
        } else if (c == '$') {
            while (std::isdigit(peekChar())) readChar();
        } else if (c != '}' && c != ']') {
            inMoveText = true;
            const std::string word = readToken(c);
            if (isResult(word)) {
                endMark = word;
                break;
            }
            if (depth > 0) continue;
            const std::string move = withoutMoveNumber(word);
            if (move.empty() || isAnnotation(move)) continue;
            if (game.moves.size() < maxMoves) {
                game.moves.push_back(move);
                game.moveLines.push_back(line);
            }
        }
    }
    if (!started) return false;

    if (tooLong) {
        game.problems.push_back("its text is longer than " + std::to_string(MAX_GAME_CHARS) +
                                " characters; the game is left out");
        game.moves.clear();
        game.moveLines.clear();
        game.result = endMark;
        return true;
    }

    if (depth > 0) game.problems.push_back("variation not closed");
    if (endMark.empty()) {
        game.problems.push_back(peekChar() == EOF ? "no result at the end of the file"
                                                  : "no result before the next game");
        if (const std::string tagged = game.tag("Result"); isResult(tagged)) endMark = tagged;
    }
    game.result = endMark;
    return true;
}
