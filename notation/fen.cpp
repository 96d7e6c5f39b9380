// Position set-up from FEN text, through the FEN/EPD reader.
#include "notation/fen.h"

#include <sstream>

#include "board/position.h"
#include "notation/epdreader.h"

bool setUpFen(Position& pos, const std::string& fen) {
    // A record without the move counters gets them, as the reader of FEN
    // files expects them.
    std::istringstream fields(fen);
    int count = 0;
    for (std::string field; fields >> field;) ++count;
    EpdReader reader;
    reader.openText(count == 4 ? fen + " 0 1" : fen, EpdReader::FileType::Fen);
    if (count < 4 || !reader.readPosition()) return false;
    placeRecord(reader, pos);
    return true;
}
