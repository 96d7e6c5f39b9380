#include "notation/epdreader.h"

#include <algorithm>
#include <cstring>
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
// Characters one line may take.
constexpr long MAX_RECORD_CHARS = 1L << 20;

// What separates the fields of a record.
constexpr const char* BLANKS = " \t";

}  // namespace

bool EpdReader::open(std::string& fileName) {
    auto file = std::make_unique<std::ifstream>(fileName);
    exhausted = false;
    lineNumber = 0;
    why.clear();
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
    lineNumber = 0;
    why.clear();
    type = textType;
}

bool EpdReader::atEnd() { return !stream || exhausted || stream->peek() == std::char_traits<char>::eof(); }

// A line longer than any real record (a device that never ends, a file with
// no line breaks) ends the reading of the file, so the reader always returns.
bool EpdReader::readLine(std::string& line) {
    line.clear();
    ++lineNumber;
    for (long read = 0;; ++read) {
        const int c = stream->get();
        if (c == '\n' || c == EOF) break;
        if (read >= MAX_RECORD_CHARS) {
            exhausted = true;
            return false;
        }
        line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

bool EpdReader::readPosition() {
    why.clear();
    std::string line;
    // Blank lines are no records and are passed over silently.
    for (;;) {
        if (atEnd()) return false;
        if (!readLine(line)) {
            why = "it is longer than " + std::to_string(MAX_RECORD_CHARS) +
                  " characters; the rest of the file is not read";
            return false;
        }
        if (line.find_first_not_of(BLANKS) != std::string::npos) break;
    }
    return parseRecord(line);
}

namespace {

// The next blank-separated field of the line from index at on; at moves past it.
std::string nextField(const std::string& line, std::size_t& at) {
    at = std::min(line.size(), line.find_first_not_of(BLANKS, at));
    const std::size_t end = std::min(line.size(), line.find_first_of(BLANKS, at));
    std::string field = line.substr(at, end - at);
    at = end;
    return field;
}

// Eight ranks from the eighth down, each of eight squares, separated by '/'.
bool readPlacementField(const std::string& field, int8_t (&board)[65], std::string& why) {
    int rank = 8;
    int file = 1;
    for (const char c : field) {
        if (c == '/') {
            if (file != 9) return why = "a rank does not hold eight squares", false;
            if (--rank < 1) return why = "the placement does not hold eight ranks", false;
            file = 1;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
        } else if (const int code = pieceOfFenLetter(c)) {
            if (file <= 8) board[makeSquare(file, rank)] = static_cast<int8_t>(code);
            ++file;
        } else {
            return why = "the placement holds a character that names no man", false;
        }
        if (file > 9) return why = "a rank holds more than eight squares", false;
    }
    if (rank != 1) return why = "the placement does not hold eight ranks", false;
    if (file != 9) return why = "a rank does not hold eight squares", false;
    return true;
}

// A move counter: digits only, held at a bound far above any real game.
bool readCounter(const std::string& field, int32_t& value) {
    if (field.empty() || field.find_first_not_of("0123456789") != std::string::npos) return false;
    value = 0;
    for (const char c : field) value = std::min(value * 10 + (c - '0'), MAX_HALFMOVES);
    return true;
}

}  // namespace

// One record: the four position fields, then by file type the two move
// counters (either may be left out), the EPD operations, or nothing that is
// looked at.
bool EpdReader::parseRecord(const std::string& line) {
    std::fill(std::begin(board), std::end(board), int8_t{0});
    ep = 0;
    halfmoves = 0;
    whiteShort = whiteLong = blackShort = blackLong = 0;
    ops.clear();
    auto refuse = [&](std::string reason) {
        std::fill(std::begin(board), std::end(board), int8_t{0});
        ep = 0;
        whiteShort = whiteLong = blackShort = blackLong = 0;
        why = std::move(reason);
        return false;
    };

    std::size_t at = 0;
    const std::string placement = nextField(line, at);
    const std::string sideField = nextField(line, at);
    const std::string castling = nextField(line, at);
    const std::string passant = nextField(line, at);
    if (passant.empty()) return refuse("it does not have the four position fields");
    if (std::string wrong; !readPlacementField(placement, board, wrong)) return refuse(wrong);

    if (sideField != "w" && sideField != "b") return refuse("the side to move is neither w nor b");
    side = sideField == "w" ? 1 : 0;

    if (castling != "-") {
        for (const char c : castling) {
            uint8_t& flag = c == 'K' ? whiteShort : c == 'Q' ? whiteLong : c == 'k' ? blackShort : blackLong;
            if (std::strchr("KQkq", c) == nullptr || c == '\0' || flag)
                return refuse("the castling field is not - or made of KQkq");
            flag = 1;
        }
    }

    // The field names the square the pawn passed over; the engine keeps the
    // square the pawn stands on.
    if (passant != "-") {
        const char behind = side == 1 ? '6' : '3';
        if (passant.size() != 2 || passant[0] < 'a' || passant[0] > 'h' || passant[1] != behind)
            return refuse("the en-passant field names no square the side to move could take on");
        ep = static_cast<int8_t>(makeSquare(passant[0] - 'a' + 1, side == 1 ? 5 : 4));
    }

    if (type == FileType::Fen) {
        const std::string halfmoveField = nextField(line, at);
        const std::string fullmoveField = nextField(line, at);
        int32_t fullmoves = 0;
        if ((!halfmoveField.empty() && !readCounter(halfmoveField, halfmoves)) ||
            (!fullmoveField.empty() && !readCounter(fullmoveField, fullmoves)))
            return refuse("a move counter is not a number");
        if (!nextField(line, at).empty()) return refuse("it has more than six fields");
    } else if (type == FileType::Epd) {
        at = std::min(line.size(), line.find_first_not_of(BLANKS, at));
        ops = line.substr(at, MAX_OPERATIONS);
        ops.erase(std::min(ops.size(), ops.find_last_not_of(BLANKS) + 1));
    }
    return true;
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
    pos.castling = CastlingRights{};
    pos.castling.set(CastlingRights::WHITE_LONG, reader.castleWhiteLong());
    pos.castling.set(CastlingRights::WHITE_SHORT, reader.castleWhiteShort());
    pos.castling.set(CastlingRights::BLACK_LONG, reader.castleBlackLong());
    pos.castling.set(CastlingRights::BLACK_SHORT, reader.castleBlackShort());
    pos.halfmoveClock = reader.halfmoveClock();
    pos.epSquare = reader.epSquare();
    pos.computeHashKeys();
    pos.recomputeDerivedState();
    // A record may name an en-passant square without the pawn to go with it;
    // the move generator trusts the square, so such a square is dropped.
    dropStaleEnPassant(pos);
}
