/*
 * Cuts command input into words and turns words into 32-bit numbers. The word-on-line reader skips
 * blanks within the line and leaves the rest to readWord, while wholeNumber checks the form and
 * leaves the value to wordToNumber.
 */
#include "notation/words.h"

#include <cctype>
#include <limits>

namespace {

bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

bool readWord(std::istream& in, std::string& word) {
    word.clear();
    int c;
    while ((c = in.get()) != EOF && isBlank(c)) {
    }
    if (c == EOF) return false;
    for (;;) {
        if (word.size() < MAX_WORD) word.push_back(static_cast<char>(c));
        // Peeking leaves the blank that ends the word unread, so a line end is still there for
        // readWordOnLine or skipRestOfLine to stop at.
        c = in.peek();
        if (c == EOF || isBlank(c)) return true;
        in.get();
    }
}

bool readWordOnLine(std::istream& in, std::string& word) {
    word.clear();
    int c;
    while ((c = in.peek()) != EOF && c != '\n' && isBlank(c)) in.get();
    if (c == EOF || c == '\n') return false;
    // A non-blank character comes next, so readWord cannot run on into the following line.
    return readWord(in, word);
}

void skipRestOfLine(std::istream& in) { in.ignore(std::numeric_limits<std::streamsize>::max(), '\n'); }

int32_t wordToNumber(const std::string& word) {
    std::size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
    int64_t value = 0;
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i) {
        value = value * 10 + (word[i] - '0');
        // Pinned at 2147483648, one past the maximum, so further digits cannot overflow 64 bits;
        // negated it is exactly the 32-bit minimum, otherwise the check below lowers it to
        // 2147483647.
        if (value > std::numeric_limits<int32_t>::max()) value = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

std::optional<int32_t> wholeNumber(const std::string& word) {
    const std::size_t digitsFrom = !word.empty() && (word[0] == '+' || word[0] == '-') ? 1 : 0;
    // Refuses an empty word or a lone sign, which wordToNumber would read as 0.
    if (word.size() == digitsFrom) return std::nullopt;
    for (std::size_t i = digitsFrom; i < word.size(); ++i)
        if (word[i] < '0' || word[i] > '9') return std::nullopt;
    return wordToNumber(word);
}

std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        // The cast matters because isspace is undefined for negative char values.
        if (std::isspace(static_cast<unsigned char>(c)) || c == '\0') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}
