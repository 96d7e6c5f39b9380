// The engine on standard input and output: the input thread serves the
// commands, the calling thread runs the play loop.
#include <iostream>
#include <thread>

#include "game/game.h"
#include "protocol/commands.h"
#include "protocol/frontend.h"
#include "protocol/inputreader.h"

void serveStandardInput(Game& game) {
    // The reader may still wait for input when the program ends, so it is
    // made once and lives as long as the program.
    static InputReader* const reader = new InputReader(InputReader::standardInput());
    game.events = &xboardFrontEnd();
    game.endOfInput = [] { return reader->ending(); };
    std::thread interpreter([&game] { readCommands(game, reader->stream()); });
    game.playLoop();
    // The input thread has served "quit" (or met the end of input) and is ending.
    interpreter.join();
    reader->letGo();
    game.endOfInput = nullptr;
}
