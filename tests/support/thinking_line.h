// Test helper: reads a thinking line, "depth value centiseconds nodes" and
// the moves of the principal line, each item followed by one blank.
#pragma once

#include <cctype>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

struct ThinkingLine {
    int depth = 0;
    int value = 0;
    long centiseconds = 0;
    unsigned long nodes = 0;
    std::vector<std::string> moves;
    // The moves as printed: each followed by a blank.
    std::string line() const {
        std::string out;
        for (const auto& m : moves) out += m + " ";
        return out;
    }
};

// A move in coordinate notation: e2e4, a7a8q.
inline bool isCoordinateMove(const std::string& w) {
    auto file = [](char c) { return c >= 'a' && c <= 'h'; };
    auto rank = [](char c) { return c >= '1' && c <= '8'; };
    if (w.size() != 4 && w.size() != 5) return false;
    if (!file(w[0]) || !rank(w[1]) || !file(w[2]) || !rank(w[3])) return false;
    return w.size() == 4 || std::string("qrnb").find(w[4]) != std::string::npos;
}

inline bool isInteger(const std::string& w, bool signedAllowed) {
    size_t i = signedAllowed && !w.empty() && w[0] == '-' ? 1 : 0;
    if (i >= w.size()) return false;
    for (; i < w.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(w[i]))) return false;
    return true;
}

// The parsed line, or nothing when the text is not a thinking line.
inline std::optional<ThinkingLine> parseThinkingLine(const std::string& text) {
    if (text.empty() || text.back() != ' ' || text.find("  ") != std::string::npos) return std::nullopt;
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.size() < 4) return std::nullopt;
    if (!isInteger(words[0], false) || !isInteger(words[1], true) || !isInteger(words[2], false) ||
        !isInteger(words[3], false))
        return std::nullopt;
    ThinkingLine t;
    t.depth = std::stoi(words[0]);
    t.value = std::stoi(words[1]);
    t.centiseconds = std::stol(words[2]);
    t.nodes = std::stoul(words[3]);
    for (size_t i = 4; i < words.size(); ++i) {
        if (!isCoordinateMove(words[i])) return std::nullopt;
        t.moves.push_back(words[i]);
    }
    return t;
}
