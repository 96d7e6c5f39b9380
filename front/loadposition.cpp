// The "load" command: the first record of a FEN or EPD file becomes the game
// position, and the game history starts afresh from it.
#include <string>

#include "front/epdreader.h"
#include "front/output.h"
#include "front/sanity.h"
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

    game.clearBoard();
    for (int s = 1; s <= 64; ++s) game.setSquare(s, reader.pieceOn(s));
    game.sideToMove = reader.sideToMove();
    game.castleWhiteLong = reader.castleWhiteLong();
    game.castleWhiteShort = reader.castleWhiteShort();
    game.castleBlackLong = reader.castleBlackLong();
    game.castleBlackShort = reader.castleBlackShort();
    game.halfmoveClock = reader.halfmoveClock();
    game.epSquare = reader.epSquare();
    game.computeHashKeys();
    game.recomputeDerivedState();
    // A record may name an en-passant square without the pawn to go with it;
    // the move generator trusts the square, so such a square is dropped.
    dropStaleEnPassant(game);

    repCount = 0;
    delete gameMoves;
    gameMoves = new MoveList;

    std::string line = "Position loaded";
    if (const auto id = reader.id()) line += ": " + *id;
    sendLine(line);
    mateBoundHigh = 20000;
    mateBoundLow = -20000;
}
