// The "load" command: the first record of a FEN or EPD file becomes the game
// position, and the game history starts afresh from it.
#include <string>

#include "notation/epdreader.h"
#include "game/output.h"
#include "board/sanity.h"
#include "search/searchstate.h"

void SearchState::loadPosition(const char* fileName, Position& game) {
    std::string name = fileName;
    EpdReader reader;
    if (!reader.open(name)) {
        sendLine("Could not open file" + name + " for reading");
        return;
    }
    if (!reader.readPosition()) {
        sendLine(name + " is corrupt or is not a fen or epd-file");
        return;
    }

    setUpFromRecord(reader, game, *this);

    std::string line = "Position loaded";
    if (const auto id = reader.id()) line += ": " + *id;
    sendLine(line);
    resetMateBounds();
}
