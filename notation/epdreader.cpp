#include "notation/epdreader.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

#include "board/move.h"
#include "board/position.h"
#include "board/sanity.h"
#include "board/types.h"
#include "notation/notation.h"

namespace {

// Operations longer than this are cut; the rest of their line is skipped.
constexpr std::size_t MAX_OPERATIONS = 65535;
// Half-move counters above this are held at it.
constexpr int32_t MAX_HALFMOVES = 1000000;
// Characters one record may take, the rest of its line included.
constexpr long MAX_RECORD_CHARS = 1L << 20;

bool endsField(int c) { return c == ' ' || c == '\n' || c == '\r' || c == EOF; }
bool isDigit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

bool EpdReader::open(std::string& fileName) {
    auto file = std::make_unique<std::ifstream>(fileName);
    exhausted = false;
    if (!file->is_open()) {
        stream.reset();
        return false;
    }
    stream = std::move(file);
    for (char& c : fileName)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (fileName.size() < 3) return false;
    const std::string extension = fileName.substr(fileName.size() - 3);
    type = extension == "fen" ? FileType::Fen : extension == "epd" ? FileType::Epd : FileType::Other;
    return true;
}

void EpdReader::openText(const std::string& text, FileType textType) {
    stream = std::make_unique<std::istringstream>(text);
    exhausted = false;
    type = textType;
}

bool EpdReader::atEnd() { return !stream || exhausted || stream->peek() == std::char_traits<char>::eof(); }

// A record longer than any real one (a device that never ends, a file with
// no line breaks) ends the reading of the file, so the reader always returns.
int EpdReader::next() {
    if (++readInRecord > MAX_RECORD_CHARS) {
        exhausted = true;
        return EOF;
    }
    return stream->get();
}

bool EpdReader::readPosition() {
    if (atEnd()) return false;
    readInRecord = 0;
    std::fill(std::begin(board), std::end(board), int8_t{0});
    ep = 0;
    halfmoves = 0;
    ops.clear();
    if (!readPlacement() || !readSideAndCastling() || !readEnPassant()) return false;
    if (type == FileType::Fen) return readCounters();
    if (type == FileType::Epd) {
        int c;
        while ((c = next()) != '\n' && c != EOF)
            if (ops.size() < MAX_OPERATIONS) ops.push_back(static_cast<char>(c));
        while (!ops.empty() && (ops.back() == '\r' || ops.back() == ' ')) ops.pop_back();
    }
    return true;
}

// Piece placement from rank 8 down, each rank from file a. Characters that
// mean nothing here, line ends included, are skipped. A placement that runs
// past file h or below rank 1 is refused rather than stored off the board.
bool EpdReader::readPlacement() {
    int rank = 8;
    int file = 1;
    for (;;) {
        const int c = next();
        if (c == EOF) return false;
        if (c == ' ') return true;
        if (const int code = pieceOfFenLetter(static_cast<char>(c))) {
            if (rank < 1 || file > 8) return fail(c);
            board[makeSquare(file, rank)] = static_cast<int8_t>(code);
            ++file;
        } else if (c >= '1' && c <= '8') {
            if (rank < 1 || file + (c - '0') > 9) return fail(c);
            file += c - '0';
        } else if (c == '/') {
            --rank;
            file = 1;
        }
    }
}

bool EpdReader::readSideAndCastling() {
    int c = next();
    if (c == 'w')
        side = 1;
    else if (c == 'b')
        side = 0;
    else
        return fail(c);
    whiteShort = whiteLong = blackShort = blackLong = 0;
    if ((c = next()) != ' ') return fail(c);

    c = next();
    if (c == '-') {
        c = next();
        return c == ' ' ? true : fail(c);
    }
    for (; c != ' '; c = next()) {
        switch (c) {
            case 'K':
                whiteShort = 1;
                break;
            case 'Q':
                whiteLong = 1;
                break;
            case 'k':
                blackShort = 1;
                break;
            case 'q':
                blackLong = 1;
                break;
            default:
                return fail(c);
        }
    }
    return true;
}

// The field names the square the pawn passed over; the engine keeps the
// square the pawn stands on.
bool EpdReader::readEnPassant() {
    int c = next();
    if (c >= 'a' && c <= 'h') {
        const int file = c - 'a' + 1;
        c = next();
        if (c == '3')
            ep = static_cast<int8_t>(makeSquare(file, 4));
        else if (c == '6')
            ep = static_cast<int8_t>(makeSquare(file, 5));
        else
            return fail(c);
    } else if (c != '-') {
        return fail(c);
    }
    c = next();
    return c == ' ' ? true : fail(c);
}

// The half-move clock and the full-move number of a FEN record; the number is
// read and not used, and whatever follows on the line is skipped.
bool EpdReader::readCounters() {
    int c;
    int32_t value = 0;
    while (!endsField(c = next())) {
        if (!isDigit(c)) return fail(c);
        value = std::min(value * 10 + (c - '0'), MAX_HALFMOVES);
    }
    halfmoves = value;
    if (c == ' ') {
        while (!endsField(c = next())) {
        }
    }
    if (c == ' ' || c == '\r') skipLine();
    return true;
}

bool EpdReader::fail(int lastRead) {
    if (lastRead != '\n' && lastRead != EOF) skipLine();
    return false;
}

void EpdReader::skipLine() {
    int c;
    while ((c = next()) != '\n' && c != EOF) {
    }
}

int EpdReader::findText(const std::string& text, int start, const std::string& pattern) {
    if (start < 0 || static_cast<std::size_t>(start) > text.size()) return -1;
    const std::size_t found = text.find(pattern, static_cast<std::size_t>(start));
    return found == std::string::npos ? -1 : static_cast<int>(found);
}

// The text of an operation: after its keyword and one separator, up to the
// first ';'. The keyword counts where an operation can begin (at the start,
// or after a blank or a ';') and is followed by a blank, so that "id" inside
// a comment or "bm" inside an id is not taken for the operation.
std::optional<std::string> EpdReader::operationText(const char* keyword, bool dropQuotes) const {
    const std::string key = keyword;
    int at = findText(ops, 0, key);
    while (at >= 0) {
        const std::size_t end = static_cast<std::size_t>(at) + key.size();
        const bool starts = at == 0 || ops[at - 1] == ' ' || ops[at - 1] == '\t' || ops[at - 1] == ';';
        const bool separated = end < ops.size() && (ops[end] == ' ' || ops[end] == '\t');
        if (starts && separated) break;
        at = findText(ops, at + 1, key);
    }
    if (at < 0) return std::nullopt;
    std::string text;
    for (std::size_t i = static_cast<std::size_t>(at) + key.size() + 1; i < ops.size() && ops[i] != ';'; ++i)
        if (!dropQuotes || ops[i] != '"') text.push_back(ops[i]);
    return text;
}

std::optional<std::string> EpdReader::bestMoves() const { return operationText("bm", false); }
std::optional<std::string> EpdReader::id() const { return operationText("id", true); }

void placeRecord(const EpdReader& reader, Position& pos) {
    pos.clearBoard();
    for (int sq = 1; sq <= 64; ++sq) pos.setSquare(sq, reader.pieceOn(sq));
    pos.sideToMove = reader.sideToMove();
    pos.castleWhiteLong = reader.castleWhiteLong();
    pos.castleWhiteShort = reader.castleWhiteShort();
    pos.castleBlackLong = reader.castleBlackLong();
    pos.castleBlackShort = reader.castleBlackShort();
    pos.halfmoveClock = reader.halfmoveClock();
    pos.epSquare = reader.epSquare();
    pos.computeHashKeys();
    pos.recomputeDerivedState();
    // A record may name an en-passant square without the pawn to go with it;
    // the move generator trusts the square, so such a square is dropped.
    dropStaleEnPassant(pos);
}
