// Reader of FEN and EPD position files.
//
// One reader serves one file (or one text): it keeps the stream open and reads one record
// per call, so a test suite can be walked record by record. The file type is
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
    // Reads the next record. False at the end of the file or on a malformed
    // record; the rest of a malformed record's line is skipped, so the next
    // call starts on the next line.
    bool readPosition();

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
    bool readPlacement();
    bool readSideAndCastling();
    bool readEnPassant();
    bool readCounters();
    int next();
    bool fail(int lastRead);
    void skipLine();
    std::optional<std::string> operationText(const char* keyword, bool dropQuotes) const;

    std::unique_ptr<std::istream> stream;
    long readInRecord = 0;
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
