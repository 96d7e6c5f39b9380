// The PGN writer: items (tags, moves, comments, variations) are never split,
// and the movetext is broken into lines of at most 79 characters between them.
#include "analysis/pgnwriter.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

std::string quoted(const std::string& value) {
    std::string out;
    for (const char c : value) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

// A comment's text can hold anything but its closing brace.
std::string comment(const std::string& text) {
    std::string body = text;
    for (char& c : body)
        if (c == '}') c = ')';
    return "{" + body + "}";
}

// A comment's text without its braces.
std::string innerText(const std::string& braced) {
    return braced.size() < 2 ? std::string() : braced.substr(1, braced.size() - 2);
}

bool isMoveAssessment(const std::string& nag) {
    return nag == "$1" || nag == "$2" || nag == "$3" || nag == "$4" || nag == "$5" || nag == "$6";
}

std::string plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

class MoveText {
public:
    // Adds an item; a long one is broken at its spaces, but never inside a
    // command such as "[%eval 0.35]", and never so that a line begins with
    // '[' (which readers would take for a tag).
    void add(const std::string& item) {
        std::vector<std::string> words;
        int command = 0;
        bool fresh = true;  // the next character begins a word
        for (std::size_t i = 0; i < item.size(); ++i) {
            const char c = item[i];
            if (c == '[' && i + 1 < item.size() && item[i + 1] == '%') command = 1;
            if (c == ']' && command) command = 0;
            if (c == ' ' && !command) {
                fresh = true;
                continue;
            }
            if (fresh && (c != '[' || words.empty()))
                words.emplace_back();
            else if (fresh)
                words.back() += ' ';
            fresh = false;
            words.back() += c;
        }
        for (const std::string& word : words) addWord(word);
    }
    std::string finish() { return text + lineText + "\n"; }

private:
    void addWord(const std::string& word) {
        if (!lineText.empty() && lineText.size() + 1 + word.size() > 79) {
            text += lineText + "\n";
            lineText.clear();
        }
        if (!lineText.empty()) lineText += ' ';
        lineText += word;
    }
    std::string text, lineText;
};

// The numbering of ply i of the game: "12." for White, "12..." for Black.
std::string numberOf(int ply, const GameAnalysis& a) {
    const int index = ply + (a.whiteMovesFirst ? 0 : 1);
    const int number = a.firstMoveNumber + index / 2;
    return std::to_string(number) + (index % 2 == 0 ? "." : "...");
}

std::string resultOf(const SourceGame& game) {
    if (!game.result.empty()) return game.result;
    const std::string tag = game.tag("Result");
    if (tag == "1-0" || tag == "0-1" || tag == "1/2-1/2") return tag;
    return "*";
}

}  // namespace

std::string summaryText(const SideSummary& s) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "accuracy %.0f%%, average loss %.0f cp, %s, %s, %s", s.accuracy,
                  s.averageCpLoss, plural(s.inaccuracies, "inaccuracy", "inaccuracies").c_str(),
                  plural(s.mistakes, "mistake", "mistakes").c_str(), plural(s.blunders, "blunder", "blunders").c_str());
    return buffer;
}

std::string annotatedPgn(const SourceGame& game, const GameAnalysis& a, const std::string& annotator) {
    std::string out;
    bool annotatorWritten = false;
    for (const auto& [name, value] : game.tags) {
        if (name == "Annotator") {
            out += "[Annotator \"" + quoted(annotator) + "\"]\n";
            annotatorWritten = true;
        } else {
            out += "[" + name + " \"" + quoted(value) + "\"]\n";
        }
    }
    if (!annotatorWritten) out += "[Annotator \"" + quoted(annotator) + "\"]\n";
    out += "\n";

    MoveText text;
    // Readers take one comment at each place (chess.js refuses a second),
    // so the original's comments join ours in one; its variations follow it.
    std::string opening = "White: " + summaryText(a.white) + ". Black: " + summaryText(a.black) + ".";
    std::vector<std::string> openingLines;
    for (const std::string& item : game.before) {
        if (item[0] == '{') opening += ' ' + innerText(item);
        if (item[0] == '(') openingLines.push_back(item);
    }
    text.add(comment(opening));
    for (const std::string& item : openingLines) text.add(item);
    for (std::size_t i = 0; i < a.moves.size(); ++i) {
        const MoveAnalysis& m = a.moves[i];
        const int ply = static_cast<int>(i);
        // Every move has its evaluation comment before the next, so Black's are numbered too.
        text.add(numberOf(ply, a) + " " + m.san);
        const Mark mark = m.judged.mark;
        // The original's numeric annotations stand right after the move; a
        // mark of ours takes the place of its move assessment ($1 to $6).
        if (mark != Mark::None) text.add(nagOf(mark));
        for (const std::string& item : game.moves[i].after)
            if (item[0] == '$' && !(mark != Mark::None && isMoveAssessment(item))) text.add(item);
        std::string said = "[%eval " + m.judged.after.text() + "]";
        for (const std::string& item : game.moves[i].after)
            if (item[0] == '{') said += ' ' + innerText(item);
        std::string words;
        if (mark == Mark::Inaccuracy) words = "Inaccuracy.";
        if (mark == Mark::Mistake) words = "Mistake.";
        if (mark == Mark::Blunder) words = "Blunder.";
        if (!m.words.empty()) words += (words.empty() ? std::string() : std::string(" ")) + m.words;
        if (!m.betterLine.empty()) words += " " + m.betterLine.front() + " was best.";
        if (!words.empty()) said += (words.front() == ' ' ? std::string() : std::string(" ")) + words;
        text.add(comment(said));
        if (m.betterLine.size() > 1 || (!m.betterLine.empty() && mark != Mark::Inaccuracy)) {
            // The better line, from the position before the move.
            std::string variation = "(";
            for (std::size_t k = 0; k < m.betterLine.size(); ++k) {
                const int at = ply + static_cast<int>(k);
                const bool whiteMoves = (at + (a.whiteMovesFirst ? 0 : 1)) % 2 == 0;
                if (k == 0 || whiteMoves) variation += numberOf(at, a) + " ";
                variation += m.betterLine[k] + (k + 1 < m.betterLine.size() ? " " : "");
            }
            text.add(variation + ")");
        }
        for (const std::string& item : game.moves[i].after)
            if (item[0] == '(') text.add(item);
    }
    text.add(resultOf(game));
    return out + text.finish() + "\n";
}

std::string copiedThroughPgn(const SourceGame& game, const std::string& why) {
    // The tag lines first, a broken one left out, then the comment, then the moves.
    std::string tags, moves, dropped;
    std::size_t at = 0;
    bool inTags = true;
    const std::string& raw = game.text;
    while (at < raw.size()) {
        std::size_t end = raw.find('\n', at);
        if (end == std::string::npos) end = raw.size();
        std::string line = raw.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::size_t first = line.find_first_not_of(" \t");
        if (inTags && first != std::string::npos && line[first] == '[') {
            const bool wellFormed =
                line.find_last_of(']') != std::string::npos && std::count(line.begin(), line.end(), '"') >= 2;
            if (wellFormed)
                tags += line + "\n";
            else
                dropped += (dropped.empty() ? std::string() : std::string(" ")) + line;
            continue;
        }
        if (inTags && first == std::string::npos) continue;
        inTags = false;
        moves += line + "\n";
    }
    std::string note = "Not annotated: " + why;
    if (!dropped.empty()) note += "; left out: " + dropped;
    std::string out = tags.empty() ? "" : tags + "\n";
    out += comment(note) + "\n";
    out += moves;
    if (game.result.empty()) out += resultOf(game) + "\n";
    return out + "\n";
}
