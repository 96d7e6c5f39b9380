// Building a Polyglot book from the games of a PGN file.
#include "book/book.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "board/move.h"
#include "board/position.h"
#include "board/sanity.h"
#include "notation/fen.h"
#include "notation/moveinput.h"
#include "notation/pgnreader.h"

namespace {

// Readable text of a word from the file, whatever bytes it holds.
std::string printable(const std::string& text) {
    std::string out;
    for (char c : text) out += c >= ' ' && c < 127 ? c : '?';
    return out;
}

// Sets pos from the FEN tag of a game; false, with the reason, when the tag
// is malformed or names a position the engine cannot play on.
bool setUpGameFen(Position& pos, const std::string& fen, std::string& why) {
    return setUpFen(pos, fen, &why) && isPlayablePosition(pos, &why);
}

// The number of the full move at this ply of a game that started at the
// given full move with the given side to move: "12." or "12...".
std::string moveNumber(int startMove, bool blackStarted, int ply) {
    const int half = ply + (blackStarted ? 1 : 0);
    return std::to_string(startMove + half / 2) + (half % 2 ? "..." : ".");
}

}  // namespace

void BookBuilder::addGames(std::istream& in) {
    PgnReader reader(in, PLY_LIMIT);
    auto pos = std::make_unique<Position>();
    PgnGame game;
    while (reader.next(game)) {
        ++games;
        const std::string name = "Game " + std::to_string(game.number) + " (line " + std::to_string(game.line) + ")";
        for (const std::string& problem : game.problems) tell(name + ": " + problem);

        if (const std::string variant = game.tag("Variant");
            !variant.empty() && variant != "Standard" && variant != "standard" && variant != "chess") {
            tell(name + ": variant \"" + printable(variant) + "\" is left out");
            continue;
        }
        int startMove = 1;
        if (const std::string fen = game.tag("FEN"); !fen.empty()) {
            std::string why;
            if (!setUpGameFen(*pos, fen, why)) {
                tell(name + ": its FEN tag cannot be used (" + why + "); the game is left out");
                continue;
            }
            std::istringstream in(fen);
            std::vector<std::string> fields{std::istream_iterator<std::string>(in), {}};
            if (fields.size() == 6) startMove = std::max(1, std::atoi(fields[5].c_str()));
        } else {
            pos->setInitialPosition();
            pos->computeHashKeys();
        }

        // Points from the mover's side: 2 a win, 1 a draw, 0 a loss. A game
        // without a known result counts as drawn for both sides.
        const int whitePoints = game.result == "1-0" ? 2 : game.result == "0-1" ? 0 : 1;
        const bool blackStarted = pos->sideToMove == BLACK;
        int used = 0;
        for (const std::string& text : game.moves) {
            std::unique_ptr<Move> m = findRecordedMove(*pos, text);
            if (!m) {
                const int line =
                    static_cast<std::size_t>(used) < game.moveLines.size() ? game.moveLines[used] : game.line;
                tell(name + ": illegal move " + moveNumber(startMove, blackStarted, used) + " " + printable(text) +
                     " on line " + std::to_string(line) + "; the rest of the game is left out");
                break;
            }
            const auto [slot, added] = tallies.try_emplace({polyglotKey(*pos), encodeBookMove(*m, *pos)});
            Tally& t = slot->second;
            if (added) t.firstSeen = tallies.size() - 1;
            t.points += pos->sideToMove == WHITE ? whitePoints : 2 - whitePoints;
            if (t.lastGame != games) {
                t.lastGame = games;
                ++t.games;
            }
            pos->makeMove(m.get());
            ++used;
        }
        if (used > 0) ++usedGames;
    }
}

std::vector<BookEntry> BookBuilder::entries() const {
    const int minGames = usedGames >= GAMES_FOR_SINGLES_RULE ? 2 : 1;
    std::vector<BookEntry> book;
    std::vector<uint64_t> points, firstSeen;
    for (const auto& [key, tally] : tallies) {
        if (tally.points == 0 || tally.games < minGames) continue;
        book.push_back(BookEntry{key.first, key.second, 0, 0});
        points.push_back(tally.points);
        firstSeen.push_back(tally.firstSeen);
    }
    // Weights: the points, scaled down for a position whose best move has
    // more than a 16-bit weight can hold; a move that scored keeps at least 1.
    std::vector<std::size_t> order(book.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (book[a].key != book[b].key) return book[a].key < book[b].key;
        if (points[a] != points[b]) return points[a] > points[b];
        return firstSeen[a] < firstSeen[b];
    });
    std::vector<BookEntry> sorted;
    sorted.reserve(book.size());
    for (std::size_t i = 0; i < order.size();) {
        const uint64_t best = points[order[i]];  // the first of each key scored most
        std::size_t j = i;
        for (; j < order.size() && book[order[j]].key == book[order[i]].key; ++j) {
            BookEntry e = book[order[j]];
            const uint64_t p = points[order[j]];
            e.weight = static_cast<uint16_t>(best <= 65535 ? p : std::max<uint64_t>(1, p * 65535 / best));
            sorted.push_back(e);
        }
        i = j;
    }
    return sorted;
}

bool BookBuilder::write(const std::vector<BookEntry>& book, const std::string& path, std::string& error) const {
    const std::string temporary = path + ".tmp";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) {
        error = std::strerror(errno);
        return false;
    }
    bool ok = true;
    for (const BookEntry& e : book) {
        const auto bytes = entryBytes(e);
        if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
            ok = false;
            break;
        }
    }
    if (!ok || std::fflush(out) != 0) ok = false;
    if (!ok) error = std::strerror(errno);
    if (std::fclose(out) != 0 && ok) {
        error = std::strerror(errno);
        ok = false;
    }
    // std::filesystem::rename, unlike std::rename on Windows, replaces an
    // existing book there too.
    std::error_code renamed;
    if (ok) std::filesystem::rename(temporary, path, renamed);
    if (renamed) {
        error = renamed.message();
        ok = false;
    }
    if (!ok) std::remove(temporary.c_str());
    return ok;
}

BookBuilder::Outcome BookBuilder::build(const std::string& fileName) {
    tell("Creating Tolvane openingbook");
    // Only a regular file has an end to read to: a directory, a device or a
    // pipe is refused before it is read.
    std::error_code ec;
    if (std::filesystem::exists(fileName, ec) && !std::filesystem::is_regular_file(fileName, ec)) {
        tell("\"" + fileName + "\" is not a regular file");
        return Outcome::CannotOpen;
    }
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return Outcome::CannotOpen;
    tell("Parsing openings...");
    addGames(in);
    if (in.bad()) return Outcome::CannotOpen;
    if (usedGames == 0) {
        tell("No readable game in \"" + fileName + "\"");
        return Outcome::NoGame;
    }
    const std::vector<BookEntry> book = entries();
    tell(std::to_string(usedGames) + " of " + std::to_string(games) + " games read, " + std::to_string(book.size()) +
         " entries");
    if (book.empty()) {
        tell("No move scored, so the book would be empty");
        return Outcome::NoEntries;
    }
    std::string error;
    if (!write(book, BOOK_FILE_NAME, error)) {
        tell(std::string("Cannot write ") + BOOK_FILE_NAME + ": " + error);
        return Outcome::CannotWrite;
    }
    return Outcome::Written;
}
