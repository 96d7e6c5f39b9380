// The engine's opening book: reading it, finding and choosing book moves, and
// playing them in a game.
#include "book/openingbook.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "board/position.h"
#include "board/sanity.h"
#include "book/book.h"

OpeningBook* theOpeningBook = nullptr;

bool OpeningBook::load(const std::string& path, std::string& problem) {
    entries.clear();
    problem.clear();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return false;
    if (!std::filesystem::is_regular_file(path, ec)) {
        problem = "it is not a file";
        return false;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        problem = "it cannot be read";
        return false;
    }
    if (size > MAX_BYTES) {
        problem = "it is larger than " + std::to_string(MAX_BYTES) + " bytes";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        problem = "it cannot be read";
        return false;
    }
    return loadBytes(bytes, problem);
}

bool OpeningBook::loadBytes(const std::string& bytes, std::string& problem) {
    entries.clear();
    problem.clear();
    if (bytes.size() % BOOK_ENTRY_BYTES != 0) {
        problem = "its size (" + std::to_string(bytes.size()) + " bytes) is not a multiple of " +
                  std::to_string(BOOK_ENTRY_BYTES);
        return false;
    }
    std::vector<BookEntry> read;
    read.reserve(bytes.size() / BOOK_ENTRY_BYTES);
    for (std::size_t i = 0; i < bytes.size(); i += BOOK_ENTRY_BYTES) {
        read.push_back(entryFromBytes(reinterpret_cast<const unsigned char*>(bytes.data() + i)));
        if (read.size() > 1 && read[read.size() - 2].key > read.back().key) {
            problem = "its keys are not in ascending order (entry " + std::to_string(read.size()) + ")";
            return false;
        }
    }
    entries = std::move(read);
    return !entries.empty();
}

std::vector<BookChoice> OpeningBook::movesFor(Position& pos) const {
    std::vector<BookChoice> choices;
    const uint64_t key = polyglotKey(pos);
    const auto first =
        std::lower_bound(entries.begin(), entries.end(), key, [](const BookEntry& e, uint64_t k) { return e.key < k; });
    if (first == entries.end() || first->key != key || !isPlayablePosition(pos, nullptr)) return choices;

    const MoveList legal = pos.legalMoves();
    for (auto e = first; e != entries.end() && e->key == key; ++e) {
        const BookMoveSquares d = decodeBookMove(e->move, pos);
        for (int k = 0; k < legal.size(); ++k) {
            const Move& m = legal.at(k);
            if (m.from == d.from && m.to == d.to && m.promotion == d.promotion) {
                const bool listed =
                    std::any_of(choices.begin(), choices.end(), [&](const BookChoice& c) { return c.move.sameAs(m); });
                if (!listed) choices.push_back(BookChoice{m, e->weight});
                break;
            }
        }
    }
    return choices;
}

int OpeningBook::pick(const std::vector<BookChoice>& choices, uint64_t r) {
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (r < choices[i].weight) return static_cast<int>(i);
        r -= choices[i].weight;
    }
    return -1;
}

bool OpeningBook::choose(Position& pos, Move& chosen) {
    const std::vector<BookChoice> choices = movesFor(pos);
    uint64_t total = 0;
    for (const BookChoice& c : choices) total += c.weight;
    if (total == 0) return false;
    const int i = pick(choices, std::uniform_int_distribution<uint64_t>(0, total - 1)(random));
    if (i < 0) return false;
    chosen = choices[static_cast<std::size_t>(i)].move;
    return true;
}
