// Reading the command input: whitespace-separated words, the rest of a line,
// and numbers.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

// Longest word kept; the characters of a longer word beyond it are read and dropped.
inline constexpr std::size_t MAX_WORD = 4096;

// Reads the next word into word. False at the end of the input (word empty).
bool readWord(std::istream& in, std::string& word);
// Reads the next word of the current line into word. False (word empty)
// when the line or the input ends first; the line end is left to be read.
bool readWordOnLine(std::istream& in, std::string& word);
// Reads and drops the rest of the current line, its line end included.
void skipRestOfLine(std::istream& in);
// Decimal value of the word: an optional sign and the digits up to the first
// other character; 0 without digits. Values beyond 32 bits are held at the limit.
int32_t wordToNumber(const std::string& word);
// The value of a word that is a whole decimal number (an optional sign and
// digits only), held within 32 bits; nothing for any other word.
std::optional<int32_t> wholeNumber(const std::string& word);
// The words of a text, split at white space (and NUL bytes).
std::vector<std::string> splitWords(const std::string& text);
