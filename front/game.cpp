// The Game object: the game position and the search state, shared by the
// input thread and the play loop.
#include "front/game.h"

#include <iostream>
#include <thread>

#include "search/searchstate.h"

Game* theGame = nullptr;

Game::Game() {
    position = new Position;
    position->setInitialPosition();
    position->computeHashKeys();
    theSearchState = new SearchState;
    searchWasRunning = 0;
    running = 1;
}

Game::~Game() {
    delete position;
    theSearchState->quit = 1;
    delete theSearchState;
}

void Game::run() {
    std::thread input([this] { readCommands(std::cin); });
    playLoop();
    // The input thread has served "quit" (or met the end of input) and is ending.
    input.join();
}

void Game::disablePondering() {
    theSearchState->changeLimits([](SearchLimits& l) { l.ponderAllowed = 0; });
}
