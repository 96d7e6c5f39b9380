// Reader of FEN and EPD position files.
//
// One reader serves one file (or one text): it keeps the stream open and reads one record
// per call, so a test suite can be walked record by record. A record is one
// line, read strictly: eight ranks of eight squares, "w" or "b", "-" or
// castling letters from KQkq, "-" or the square behind a pawn of the side
// that has just moved. The file type is
// taken from the last three letters of the name: "fen" records carry the two
// move counters, "epd" records carry operations (of which the engine uses
// "bm" and "id"), and any other file is read as far as the four position
// fields.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <string>

class EpdReader {
public:
    enum class FileType { Fen, Epd, Other };

    EpdReader() = default;
    EpdReader(const EpdReader&) = delete;
    EpdReader& operator=(const EpdReader&) = delete;

    // Opens the named file. On success the caller's name is lowercased in
    // place; a name shorter than three characters is refused.
    bool open(std::string& fileName);
    // Reads records from the text instead of a file, as the given type.
    void openText(const std::string& text, FileType textType);
    // Reads the next record, passing over blank lines. False at the end of
    // the file, or on a line that is no record (then problem() says why and
    // the next call starts on the next line).
    bool readPosition();
    // Number of the line last read, from 1.
    long line() const { return lineNumber; }
    // Why the last readPosition read no record; empty when the file ended.
    const std::string& problem() const { return why; }

    int8_t pieceOn(int square) const { return board[square]; }
    uint8_t castleWhiteShort() const { return whiteShort; }
    uint8_t castleWhiteLong() const { return whiteLong; }
    uint8_t castleBlackShort() const { return blackShort; }
    uint8_t castleBlackLong() const { return blackLong; }
    int32_t halfmoveClock() const { return halfmoves; }
    int8_t epSquare() const { return ep; }
    uint8_t sideToMove() const { return side; }
    FileType fileType() const { return type; }
    bool isEpd() const { return type == FileType::Epd; }
    // True when nothing but the end of the file is left to read, or when a
    // record ran beyond any real record's length (the file is then given up).
    bool atEnd();

    // Text of the "bm" (best moves) and "id" operations of the last EPD
    // record, without the closing ';'; id drops the double quotes.
    std::optional<std::string> bestMoves() const;
    std::optional<std::string> id() const;
    const std::string& operations() const { return ops; }

    // Index of the first occurrence of pattern in text at or after start;
    // -1 when there is none. An empty pattern is found at start.
    static int findText(const std::string& text, int start, const std::string& pattern);

private:
    bool readLine(std::string& line);
    bool parseRecord(const std::string& line);
    std::optional<std::string> operationText(const char* keyword, bool dropQuotes) const;

    std::unique_ptr<std::istream> stream;
    long lineNumber = 0;
    std::string why;
    bool exhausted = false;
    int8_t board[65] = {};
    int8_t ep = 0;
    uint8_t whiteShort = 0, whiteLong = 0, blackShort = 0, blackLong = 0;
    uint8_t side = 1;
    int32_t halfmoves = 0;
    std::string ops;
    FileType type = FileType::Other;
};

class Position;

// The record just read becomes pos: men, side, castling rights, en-passant
// square (dropped when no pawn stands behind it) and half-move clock, with
// keys and counters recomputed. The game's record is the caller's to start
// afresh.
void placeRecord(const EpdReader& reader, Position& pos);
