// The "load" command: the first record of a FEN or EPD file becomes the game
// position, and the game history starts afresh from it.
#include <string>

#include "game/game.h"
#include "notation/epdreader.h"

bool Game::loadPosition(const char* fileName, Position& game) {
    std::string name = fileName;
    EpdReader reader;
    if (!reader.open(name)) {
        events->line("Could not open file" + name + " for reading");
        return false;
    }
    if (!reader.readPosition()) {
        events->line(name + " is corrupt or is not a fen or epd-file");
        return false;
    }

    placeRecord(reader, game);
    record.restartGameRecord();

    std::string line = "Position loaded";
    if (const auto id = reader.id()) line += ": " + *id;
    events->line(line);
    return true;
}
