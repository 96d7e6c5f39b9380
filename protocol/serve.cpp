// The engine on standard input and output: the input thread serves the
// commands, the calling thread runs the play loop.
#include <iostream>
#include <thread>

#include "engine/engine.h"
#include "protocol/commands.h"
#include "protocol/frontend.h"
#include "protocol/inputreader.h"

void serveStandardInput(Engine& engine, LineWriter& out) {
    XboardFrontEnd xboard(out);
    UciFrontEnd uci(out);
    Session session{engine, out, xboard, uci};
    engine.attach(xboard);
    // The reader may still wait for input when the program ends: it is then
    // let go, to end with the program.
    auto* const reader = new InputReader(InputReader::standardInput(), [&engine] { engine.inputEnds(); });
    engine.setInputEnding([reader] { return reader->ending(); });
    std::thread interpreter([&session, reader] { readCommands(session, reader->stream()); });
    engine.playLoop();
    // The input thread has served "quit" (or met the end of input) and is ending.
    interpreter.join();
    engine.setInputEnding(nullptr);
    if (reader->letGo()) delete reader;
}
