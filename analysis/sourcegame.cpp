// The annotation's PGN reader: a game's tags, its main-line moves and, after
// each move, whatever the original wrote there.
#include "analysis/sourcegame.h"

#include <cctype>

namespace {

// Splits a PGN stream into games, one for each successful call of next(). It looks at the next
// character, hands tags and bracketed text to their own readers, and hangs comments, variations
// and numeric annotations on the latest move, or on the game while it has none. Characters of a
// game pass through get(), which copies them into the game's text and keeps the line number;
// stream position and line carry over between calls. Malformed text does not stop the reading: the
// first problem is noted and kept. countGames is a separate scan that reads its stream to the end.
bool isResult(const std::string& word) { return word == "1-0" || word == "0-1" || word == "1/2-1/2" || word == "*"; }

// "!" and "?" after a move, as numeric annotations.
std::string nagOfSuffix(const std::string& suffix) {
    if (suffix == "!") return "$1";
    if (suffix == "?") return "$2";
    if (suffix == "!!") return "$3";
    if (suffix == "??") return "$4";
    if (suffix == "!?") return "$5";
    if (suffix == "?!") return "$6";
    // Other runs, such as "!!!", have no number; callers then attach nothing.
    return "";
}

// Takes any int, so the -1 that peek() gives at the end of input is simply not a space.
bool isSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

std::string SourceGame::tag(const std::string& name) const {
    // With duplicate tags the first one wins; a missing tag and an empty one look the same to the
    // caller.
    for (const auto& [key, value] : tags)
        if (key == name) return value;
    return "";
}

int SourceReader::get() {
    const int c = in.get();
    if (c == std::char_traits<char>::eof()) return -1;
    // At the limit only the copying stops. Reading goes on, so the next game is still found and
    // line numbers stay right.
    if (raw && raw->size() < MAX_GAME_CHARS) raw->push_back(static_cast<char>(c));
    atLineStart = c == '\n';
    if (c == '\n') ++line;
    return c;
}

int SourceReader::peek() {
    const int c = in.peek();
    return c == std::char_traits<char>::eof() ? -1 : c;
}

// Expects the opening character to be still unread; the returned text includes both delimiters.
std::string SourceReader::readBraced(char open, char close, SourceGame& game) {
    // A comment ends at its first closing brace; a variation at the closing
    // parenthesis of its own depth, with the comments inside it skipped.
    const long start = line;
    std::string text(1, static_cast<char>(get()));
    int depth = 1;
    bool inComment = false;
    while (depth > 0) {
        const int c = get();
        if (c < 0) {
            if (game.problem.empty())
                game.problem =
                    "line " + std::to_string(start) + ": " + (open == '{' ? "comment" : "variation") + " left open";
            // Closes whatever is open so that the item stays balanced: "(Nf3 (Nc3 {x" becomes
            // "(Nf3 (Nc3 {x}))".
            return text + (inComment ? "}" : "") + std::string(static_cast<std::size_t>(depth), close);
        }
        text.push_back(static_cast<char>(c));
        // This test comes first so that a parenthesis inside a comment does not change the depth.
        if (open == '(' && inComment) {
            inComment = c != '}';
        } else if (open == '(' && c == '{') {
            inComment = true;
        } else if (c == open && open == '(') {
            ++depth;
        } else if (c == close) {
            --depth;
        }
    }
    return text;
}

void SourceReader::readTag(SourceGame& game) {
    // [Name "value"], the value with \" and \\ escapes.
    const long tagLine = line;
    get();  // '['
    std::string name, value;
    bool ok = true;
    while (peek() == ' ' || peek() == '\t') get();
    while (peek() >= 0 && (std::isalnum(peek()) || peek() == '_')) name.push_back(static_cast<char>(get()));
    while (peek() == ' ' || peek() == '\t') get();
    if (name.empty() || peek() != '"') ok = false;
    if (ok) {
        get();
        for (;;) {
            // A value may not run past its line; otherwise a missing quote would swallow the moves
            // that follow.
            if (peek() < 0 || peek() == '\n') {
                ok = false;
                break;
            }
            const int c = get();
            if (c == '"') break;
            // Only an escaped quote or backslash loses its backslash; in "a\b" both characters
            // stay.
            if (c == '\\' && (peek() == '"' || peek() == '\\')) {
                value.push_back(static_cast<char>(get()));
                continue;
            }
            value.push_back(static_cast<char>(c));
        }
    }
    if (ok) {
        while (peek() == ' ' || peek() == '\t') get();
        ok = peek() == ']';
        if (ok) get();
    }
    // A broken tag is left out of tags, but its line remains in the game's text.
    if (!ok) {
        if (game.problem.empty()) game.problem = "line " + std::to_string(tagLine) + ": broken tag";
        // The rest of the line goes with it.
        while (peek() >= 0 && peek() != '\n') get();
        return;
    }
    game.tags.emplace_back(name, value);
}

bool SourceReader::next(SourceGame& game) {
    game = SourceGame{};
    // Points into the caller's object, so it is cleared again before returning.
    raw = &game.text;
    bool started = false;
    auto begin = [&] {
        if (!started) game.line = line;
        started = true;
    };
    auto attach = [&](std::string item) {
        if (game.moves.empty())
            game.before.push_back(std::move(item));
        else
            game.moves.back().after.push_back(std::move(item));
    };
    for (;;) {
        const int c = peek();
        if (c < 0) break;
        if (isSpace(c)) {
            if (!started) {
                // Bypasses get() to keep this space out of the game's text, so line and
                // atLineStart must be updated by hand.
                in.get();  // the space between games belongs to neither
                if (c == '\n') ++line;
                atLineStart = c == '\n';
            } else {
                get();
            }
            continue;
        }
        // Such a line does not start a game, though get() still records it in the text.
        if (c == '%' && atLineStart) {  // an escape line
            while (peek() >= 0 && peek() != '\n') get();
            continue;
        }
        // On the break the bracket stays unread, so the next call starts with it. A leading
        // comment or annotation ends the game here just as a move does.
        if (c == '[') {
            // Tags after moves begin the next game (this one had no result).
            if (!game.moves.empty() || !game.before.empty()) break;
            begin();
            readTag(game);
            continue;
        }
        begin();
        if (c == '{') {
            attach(readBraced('{', '}', game));
        } else if (c == '(') {
            attach(readBraced('(', ')', game));
        } else if (c == ';') {
            get();
            std::string text;
            while (peek() >= 0 && peek() != '\n') text.push_back(static_cast<char>(get()));
            // A closing brace inside would end the new braced comment early: "; a } b" becomes "{
            // a ) b}".
            for (char& ch : text)
                if (ch == '}') ch = ')';
            attach("{" + text + "}");
        } else if (c == '$') {
            std::string nag(1, static_cast<char>(get()));
            while (peek() >= 0 && std::isdigit(peek())) nag.push_back(static_cast<char>(get()));
            attach(nag);
        } else if (c == ')' || c == '}' || c == ']') {
            get();
            if (game.problem.empty())
                game.problem = "line " + std::to_string(line) + ": '" + static_cast<char>(c) + "' without its opening";
        } else {
            const long wordLine = line;
            std::string word;
            // Takes at least one character, because each of these delimiters has a branch above;
            // the outer loop therefore always advances.
            while (peek() >= 0 && !isSpace(peek()) &&
                   std::string("{}()[];$").find(static_cast<char>(peek())) == std::string::npos)
                word.push_back(static_cast<char>(get()));
            // Must come before the number handling, which would leave "1-0" unchanged and let it
            // pass as a move.
            if (isResult(word)) {
                game.result = word;
                break;
            }
            // Move numbers: "12.", "12...", also written onto the move ("12.e4").
            std::size_t k = 0;
            while (k < word.size() && std::isdigit(static_cast<unsigned char>(word[k]))) ++k;
            // "12.e4" leaves "e4" and "12..." leaves nothing. "0-0" has no dot after its digit and
            // stays whole.
            if (k > 0 && k < word.size() && word[k] == '.') {
                while (k < word.size() && word[k] == '.') ++k;
                word.erase(0, k);
            } else if (k == word.size()) {
                word.clear();  // a bare number
            }
            if (word.empty()) continue;
            // "Nf3!?" splits into "Nf3" and "!?", which is stored as "$5".
            std::size_t end = word.size();
            while (end > 0 && (word[end - 1] == '!' || word[end - 1] == '?')) --end;
            const std::string suffix = word.substr(end);
            word.erase(end);
            // A suffix standing apart from its move, as in "e4 !", goes to the move before it.
            if (word.empty()) {
                if (const std::string nag = nagOfSuffix(suffix); !nag.empty()) attach(nag);
                continue;
            }
            SourceMove move;
            move.san = word;
            move.line = wordLine;
            if (const std::string nag = nagOfSuffix(suffix); !nag.empty()) move.after.push_back(nag);
            // A game beyond any real one keeps no further moves (it is given up).
            if (game.text.size() < MAX_GAME_CHARS) game.moves.push_back(std::move(move));
        }
    }
    raw = nullptr;
    if (!started) return false;
    // Must run before the trimming below, which could bring a capped text back under the limit.
    if (game.text.size() >= MAX_GAME_CHARS && game.problem.empty())
        game.problem = "line " + std::to_string(game.line) + ": game text too long";
    while (!game.text.empty() && isSpace(static_cast<unsigned char>(game.text.back()))) game.text.pop_back();
    return true;
}

// Blank lines change nothing, so a gap between tag lines does not split a game. Tags, moves, tags,
// moves gives 2.
long countGames(std::istream& in) {
    // A game begins with the first tag line after anything that is not a tag.
    long games = 0;
    bool inTags = false, anyMoves = false;
    std::string text;
    while (std::getline(in, text)) {
        std::size_t k = 0;
        while (k < text.size() && isSpace(static_cast<unsigned char>(text[k]))) ++k;
        if (k == text.size()) continue;
        if (text[k] == '[') {
            if (!inTags) ++games;
            inTags = true;
            anyMoves = false;
        } else {
            // Without tags there is no boundary to see, so leading untagged text counts as one
            // game however many it holds.
            if (!inTags && !anyMoves && games == 0) ++games;  // a game without tags
            inTags = false;
            anyMoves = true;
        }
    }
    return games;
}
