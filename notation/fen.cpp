// Position set-up from FEN text, through the FEN/EPD reader.
#include "notation/fen.h"

#include "board/position.h"
#include "notation/epdreader.h"

bool setUpFen(Position& pos, const std::string& fen, std::string* why) {
    EpdReader reader;
    reader.openText(fen, EpdReader::FileType::Fen);
    const bool read = reader.readPosition();
    // One record and nothing else: a second line is no part of a FEN text.
    if (!read || !reader.atEnd()) {
        if (why)
            *why = !reader.problem().empty() ? reader.problem()
                   : read                    ? "it holds more than one line"
                                             : "it does not have the four position fields";
        return false;
    }
    placeRecord(reader, pos);
    return true;
}
