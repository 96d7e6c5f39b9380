// Position set-up from FEN text, through the FEN/EPD reader.
#include "notation/fen.h"

#include "board/position.h"
#include "board/types.h"
#include "notation/epdreader.h"

// The text is parsed into a local reader first, and pos is written only once the whole text is
// accepted, so a refusal leaves it as it was.
bool setUpFen(Position& pos, const std::string& fen, std::string* why) {
    EpdReader reader;
    reader.openText(fen, EpdReader::FileType::Fen);
    // Reading the record also consumes its line break, so one closing newline still passes the end
    // check, while a further line, even a blank one, fails it.
    const bool read = reader.readPosition();
    // One record and nothing else: a second line is no part of a FEN text.
    if (!read || !reader.atEnd()) {
        // The reader gives no problem in two cases: a record was read but more text follows, or
        // the text was empty or blank.
        if (why)
            *why = !reader.problem().empty() ? reader.problem()
                   : read                    ? "it holds more than one line"
                                             : "it does not have the four position fields";
        return false;
    }
    placeRecord(reader, pos);
    return true;
}

std::string fenText(const Position& pos, int fullMove) {
    // Indexed by piece code: white men are 1 to 6, black men the same plus 7, so '?' only fills
    // the gap at 7.
    static const char letters[] = " KQRNBP?kqrnbp";
    std::string fen;
    for (int rank = 8; rank >= 1; --rank) {
        int empty = 0;
        for (int file = 1; file <= 8; ++file) {
            const int man = pos.pieceAt(makeSquare(file, rank));
            if (man == EMPTY || man < 0 || man > BPAWN || man == NO_MAN) {
                ++empty;
                continue;
            }
            // A run of empty squares is written before the man that ends it: a lone white pawn on
            // e4 gives "4P3".
            if (empty > 0) fen += static_cast<char>('0' + empty);
            empty = 0;
            fen += letters[man];
        }
        if (empty > 0) fen += static_cast<char>('0' + empty);
        if (rank > 1) fen += '/';
    }
    fen += pos.sideToMove == WHITE ? " w " : " b ";
    std::string castling;
    if (pos.castling.whiteShort()) castling += 'K';
    if (pos.castling.whiteLong()) castling += 'Q';
    if (pos.castling.blackShort()) castling += 'k';
    if (pos.castling.blackLong()) castling += 'q';
    fen += castling.empty() ? "-" : castling;
    fen += ' ';
    fen += pos.epSquare >= 1 && pos.epSquare <= 64 ? std::string(squareName[pos.epSquare].data()) : "-";
    fen += ' ';
    fen += std::to_string(pos.halfmoveClock);
    fen += ' ';
    fen += std::to_string(fullMove);
    return fen;
}
