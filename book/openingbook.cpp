// The engine's opening book: reading it, finding and choosing book moves, and
// playing them in a game.
#include "book/openingbook.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "board/position.h"
#include "board/sanity.h"
#include "book/book.h"

// Empties the old book before any test, so each early return leaves a count of 0 and isEmpty
// answers true. A missing file returns with problem still empty, which lets the caller tell having
// no book from having a bad one.
bool OpeningBook::load(const std::string& path, std::string& problem) {
    stream.reset();
    count = 0;
    problem.clear();
    name = path;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return false;
    if (!std::filesystem::is_regular_file(path, ec)) {
        problem = "it is not a file";
        return false;
    }
    const auto size = std::filesystem::file_size(path, ec);
    auto file = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (ec || !*file) {
        problem = "it cannot be read";
        return false;
    }
    return open(std::move(file), size, problem);
}

bool OpeningBook::loadBytes(const std::string& bytes, std::string& problem, const std::string& bookName) {
    name = bookName;
    return open(std::make_unique<std::istringstream>(bytes), bytes.size(), problem);
}

bool OpeningBook::open(std::unique_ptr<std::istream> in, uint64_t bytes, std::string& problem) {
    stream.reset();
    count = 0;
    broken = false;
    problem.clear();
    // Entries have a fixed size of 16 bytes: 48 bytes give a count of 3, while 40 leave 8 over and
    // are refused.
    if (bytes % BOOK_ENTRY_BYTES != 0) {
        problem =
            "its size (" + std::to_string(bytes) + " bytes) is not a multiple of " + std::to_string(BOOK_ENTRY_BYTES);
        return false;
    }
    // Zero passes the multiple test above, so it needs its own exit; problem stays empty because
    // an empty file counts as no book.
    if (bytes == 0) return false;
    stream = std::move(in);
    count = static_cast<std::size_t>(bytes / BOOK_ENTRY_BYTES);
    return true;
}

bool OpeningBook::isEmpty() const {
    // A probe on the other thread can set broken, so it is read under the same lock.
    std::lock_guard<std::mutex> lock(probing);
    return count == 0 || broken;
}

bool OpeningBook::readEntry(std::size_t index, BookEntry& entry) const {
    unsigned char bytes[BOOK_ENTRY_BYTES];
    stream->clear();
    stream->seekg(static_cast<std::streamoff>(index) * BOOK_ENTRY_BYTES);
    if (!stream->read(reinterpret_cast<char*>(bytes), BOOK_ENTRY_BYTES)) {
        putOutOfUse("it can no longer be read");
        return false;
    }
    entry = entryFromBytes(bytes);
    return true;
}

void OpeningBook::putOutOfUse(const std::string& why) const {
    broken = true;
    // Runs while movesFor holds probing, so the callback must not call isEmpty or movesFor: a
    // std::mutex cannot be locked twice by one thread.
    if (report) report("Openingbook " + name + " not used: " + why);
}

// Binary search for the first entry of the key, as Polyglot probes its books.
// Every entry it reads must fit between the entries read before it, and the
// entries of the key must be followed by a larger key; a book found out of
// order there is put out of use rather than trusted to give the right moves.
bool OpeningBook::entriesOf(uint64_t key, std::vector<BookEntry>& found) const {
    auto disorder = [&](std::size_t index) {
        putOutOfUse("its keys are not in ascending order (entry " + std::to_string(index + 1) + ")");
        return false;
    };
    std::size_t low = 0, high = count;
    uint64_t lowKey = 0, highKey = UINT64_MAX;  // keys of entries low - 1 and high, once read
    BookEntry e;
    // Entries below low have smaller keys, and those from high on have the wanted key or a larger
    // one. An equal key moves high down, so low ends on the first of several equals: with keys 10,
    // 20, 20, 30 and 20 wanted, the probes read entries 2, 1 and 0 and low stops at 1.
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (!readEntry(middle, e)) return false;
        if (e.key < lowKey || e.key > highKey) return disorder(middle);
        if (e.key < key) {
            low = middle + 1;
            lowKey = e.key;
        } else {
            high = middle;
            highKey = e.key;
        }
    }
    // A key that is absent meets a larger one at once, or the end of the book, and gives an empty
    // list with true: a miss is no failure.
    for (std::size_t i = low; i < count && found.size() < MAX_ENTRIES_OF_A_POSITION; ++i) {
        if (!readEntry(i, e)) return false;
        if (e.key < key) return disorder(i);
        if (e.key > key) break;
        found.push_back(e);
    }
    return true;
}

std::vector<BookChoice> OpeningBook::movesFor(Position& pos) const {
    std::vector<BookChoice> choices;
    std::vector<BookEntry> found;
    {
        // Tests the fields directly, since isEmpty would take this lock again. The lock ends with
        // the disk reads; the matching below works on local copies.
        std::lock_guard<std::mutex> lock(probing);
        if (count == 0 || broken || !entriesOf(polyglotKey(pos), found)) return choices;
    }
    if (found.empty() || !isPlayablePosition(pos, nullptr)) return choices;

    const MoveList legal = pos.legalMoves();
    for (const BookEntry& e : found) {
        // Decoding turns castling from king takes rook, e1h1, into the two-square king move e1g1,
        // the form compared with the legal moves.
        const BookMoveSquares d = decodeBookMove(e.move, pos);
        for (int k = 0; k < legal.size(); ++k) {
            const Move& m = legal.at(k);
            if (m.from == d.from && m.to == d.to && m.promotion == d.promotion) {
                // When the book repeats a move, the first entry's weight stands and later ones are
                // dropped.
                const bool listed =
                    std::any_of(choices.begin(), choices.end(), [&](const BookChoice& c) { return c.move.sameAs(m); });
                if (!listed) choices.push_back(BookChoice{m, e.weight});
                break;
            }
        }
    }
    return choices;
}

// With weights 3, 0, 2 and r = 3, the first choice is passed and r becomes 0; the second holds no
// numbers, so index 2 is returned.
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
    // Must come before total - 1, which would wrap round to the largest 64-bit number. The
    // distribution includes both its bounds, hence the - 1.
    if (total == 0) return false;
    const int i = pick(choices, std::uniform_int_distribution<uint64_t>(0, total - 1)(random));
    if (i < 0) return false;
    chosen = choices[static_cast<std::size_t>(i)].move;
    return true;
}
