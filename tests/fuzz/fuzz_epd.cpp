// Fuzz target: arbitrary file contents through the FEN/EPD reader, and every
// position it reads through what a user can do with it: the playability
// check, the legal moves, a shallow perft, the evaluation, the check
// diagnostic, the result test; and for EPD records what the test runner does
// with them: a shallow search, and the best moves typed as moves.
//
// The bytes are written to one file reached under three names, so that the
// reader takes them as FEN, as EPD and as a file of another type.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/move.h"
#include "board/perft.h"
#include "board/sanity.h"
#include "engine/engine.h"
#include "eval/evaluate.h"
#include "game/game.h"
#include "notation/epdreader.h"
#include "search/hashtables.h"
#include "search/searchstate.h"
#include "tests/fuzz/engine_move.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/reference_moves.h"

namespace {

// One game serves every input.
Game& game() {
    static Game* const g = new Game(Engine::STANDARD_CLOCK);
    return *g;
}

// Records walked per file type; the rest of a long file is left unread.
constexpr int MAX_RECORDS = 24;
// Depth of the search of each playable EPD record.
constexpr int SEARCH_DEPTH = 2;

struct Paths {
    std::string fen, epd, other;
};

const Paths& paths() {
    static const Paths p = [] {
        Paths q{fuzz::fileIn("input.fen"), fuzz::fileIn("input.epd"), fuzz::fileIn("input.txt")};
        fuzz::writeFile(q.fen, "", 0);
        if (symlink(q.fen.c_str(), q.epd.c_str()) != 0 || symlink(q.fen.c_str(), q.other.c_str()) != 0) {
            std::perror("symlink");
            std::abort();
        }
        return q;
    }();
    return p;
}

bool isPieceCode(int p) { return p == EMPTY || isWhitePiece(p) || isBlackPiece(p); }

// Whatever a read left behind, the fields hold values the loader can use.
void checkFields(const EpdReader& r) {
    for (int s = 1; s <= 64; ++s) fuzz::check(isPieceCode(r.pieceOn(s)), "pieceOn gives a piece code");
    const int ep = r.epSquare();
    fuzz::check(ep == 0 || (ep >= 25 && ep <= 40), "en-passant square is on the fourth or fifth rank");
    fuzz::check(r.sideToMove() <= 1, "side to move is 0 or 1");
    fuzz::check(
        r.castleWhiteShort() <= 1 && r.castleWhiteLong() <= 1 && r.castleBlackShort() <= 1 && r.castleBlackLong() <= 1,
        "castling flags are 0 or 1");
    fuzz::check(r.halfmoveClock() >= 0, "half-move clock is not negative");
    if (const auto best = r.bestMoves()) fuzz::check(best->find(';') == std::string::npos, "bm stops at ';'");
    if (const auto id = r.id()) {
        fuzz::check(id->find(';') == std::string::npos, "id stops at ';'");
        fuzz::check(id->find('"') == std::string::npos, "id drops its quotes");
    }
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::string w;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!w.empty()) out.push_back(w);
            w.clear();
        } else {
            w.push_back(c);
        }
    }
    if (!w.empty()) out.push_back(w);
    return out;
}

// Everything a user can run on the loaded position.
void examine(Position& pos) {
    fuzz::checkBookkeeping(pos);
    std::string why;
    if (!isPlayablePosition(pos, &why)) {
        fuzz::check(!why.empty(), "an unplayable position has a reason");
        return;
    }
    const fuzz::BoardState before(pos);

    MoveList legal = pos.legalMoves();
    fuzz::check(fuzz::BoardState(pos) == before, "legalMoves leaves the position as it was");
    int count = 0;
    for (int k = 0; k < legal.size(); ++k) {
        Move m = legal.at(k);
        const std::string text = m.toText();
        fuzz::check(text.size() == 4 || text.size() == 5, "a legal move has a coordinate text");
        pos.makeMove(&m);
        fuzz::checkBookkeeping(pos);
        pos.unmakeMove(&m);
        fuzz::check(fuzz::BoardState(pos) == before, "unmakeMove restores the position");
        ++count;
    }
    fuzz::check(count == legal.size(), "the list counts its moves");
    fuzz::check(perft(pos, 1) == static_cast<uint64_t>(count), "perft 1 counts the legal moves");
    const fuzz::ReferenceBoard reference(pos);
    fuzz::check(reference.perft(1) == static_cast<uint64_t>(count), "the legal moves match the reference");
    fuzz::check(perft(pos, 2) == reference.perft(2), "perft 2 matches the reference");
    fuzz::check(fuzz::BoardState(pos) == before, "perft leaves the position as it was");

    // The pawn table is keyed by the pawns alone, so it may hold a score of
    // another phase; with this key's slot emptied, the table-backed
    // evaluation agrees with the one computed afresh, also once cached.
    PawnTable& pawns = fuzz::fuzzTables().pawns;
    pawns.storePawn(pos.pawnHashKey ^ (pawns.mask + 1), 0, 0, 0);
    const int16_t fresh = eval::evaluateForDisplay(pos);
    fuzz::check(eval::evaluate(pos, pawns, -30000, 30000) == fresh, "the evaluation agrees with the fresh one");
    fuzz::check(eval::evaluate(pos, pawns, -30000, 30000) == fresh, "the cached evaluation agrees with the fresh one");
    pos.listEscapes();
    fuzz::check(fuzz::BoardState(pos) == before, "listEscapes leaves the position as it was");
    game().checkGameOver(&legal, pos);
}

int searchesLeft = 0;

void search(Position& pos) {
    if (!isPlayablePosition(pos, nullptr)) return;
    if (pos.legalMoves().isEmpty()) return;
    fuzz::searchedMove(pos, SEARCH_DEPTH);
    --searchesLeft;
}

// The best moves as the test runner tries them: typed, then taken back.
void typeBestMoves(Position& pos, const std::optional<std::string>& best) {
    if (!best || !isPlayablePosition(pos, nullptr)) return;
    const fuzz::BoardState before(pos);
    const std::vector<std::string> bm = words(*best);
    for (std::size_t i = 0; i < bm.size() && i < 8; ++i) {
        const int16_t played = game().record.gameMoves->size();
        game().enterUserMove(bm[i]);
        if (game().record.gameMoves->size() == played) continue;
        fuzz::checkBookkeeping(pos);
        fuzz::check(game().takeBack(pos), "a typed move can be taken back");
        fuzz::check(fuzz::BoardState(pos) == before, "taking back a typed move restores the position");
    }
}

// The three readings of a file mostly give the same positions; each
// position is examined once per input, searched once, and each set of best
// moves typed once in it.
enum class Use { Examine, Search, TypeBestMoves };

struct Done {
    fuzz::BoardState board;
    Use use;
    std::optional<std::string> best;
};
std::vector<Done> done;

bool firstTime(const Position& pos, Use use, const std::optional<std::string>& best = std::nullopt) {
    const fuzz::BoardState board(pos);
    for (const Done& d : done)
        if (d.board == board && d.use == use && d.best == best) return false;
    done.push_back({board, use, best});
    return true;
}

void walkRecords(const std::string& path) {
    std::string name = path;
    EpdReader reader;
    fuzz::check(reader.open(name), "the scratch file opens");
    Position& pos = game().position;
    for (int n = 0; n < MAX_RECORDS && !reader.atEnd(); ++n) {
        const bool read = reader.readPosition();
        checkFields(reader);
        if (!read) continue;
        placeRecord(reader, pos);
        game().record.restartGameRecord();
        const std::optional<std::string> best = reader.bestMoves();
        if (firstTime(pos, Use::Examine)) examine(pos);
        // The test runner searches every record of an EPD file; searching
        // costs more than all the rest, so only the first is searched here.
        if (reader.isEpd() && searchesLeft > 0 && firstTime(pos, Use::Search)) search(pos);
        if (best && firstTime(pos, Use::TypeBestMoves, best)) typeBestMoves(pos, best);
        fuzz::checkBookkeeping(pos);
    }
    if (reader.atEnd()) fuzz::check(!reader.readPosition(), "nothing is read at the end of the file");
}

void resetGame() {
    Position& pos = game().position;
    pos.setInitialPosition();
    pos.computeHashKeys();
    pos.recomputeDerivedState();
    pos.pliesMade = 0;
    game().record.restartGameRecord();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceOutput();
    game();
    paths();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const Paths& p = paths();
    fuzz::writeFile(p.fen, reinterpret_cast<const char*>(data), size);
    done.clear();
    searchesLeft = 1;
    for (const std::string* path : {&p.fen, &p.epd, &p.other}) {
        resetGame();
        walkRecords(*path);
    }
    // The "load" command itself, which reads the first record only.
    for (const std::string* path : {&p.fen, &p.epd}) {
        resetGame();
        game().loadPosition(path->c_str(), game().position);
        fuzz::checkBookkeeping(game().position);
        isPlayablePosition(game().position, nullptr);
    }
    return 0;
}
