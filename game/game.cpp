// The Game object: the game position and the search state, shared by the
// input thread and the play loop.
#include "game/game.h"

#include <iostream>
#include <thread>

#include "protocol/inputreader.h"
#include "game/output.h"
#include "search/searchstate.h"

Game* theGame = nullptr;

Game::Game() {
    position = new Position;
    position->setInitialPosition();
    position->computeHashKeys();
    theSearchState = new SearchState;
    theSearchState->output = sendText;
    searchWasRunning = 0;
    running = 1;
}

Game::~Game() {
    delete position;
    theSearchState->quit = 1;
    delete theSearchState;
}

void Game::run() {
    // The reader may still wait for input when the program ends, so it is
    // made once and lives as long as the program.
    static InputReader* const reader = new InputReader(std::cin);
    input = reader;
    std::thread interpreter([this] { readCommands(input->stream()); });
    playLoop();
    // The input thread has served "quit" (or met the end of input) and is ending.
    interpreter.join();
    input->letGo();
    input = nullptr;
}

bool Game::inputEnding() const { return input != nullptr && input->ending(); }

void Game::disablePondering() {
    theSearchState->changeLimits([](SearchLimits& l) { l.ponderAllowed = 0; });
}
