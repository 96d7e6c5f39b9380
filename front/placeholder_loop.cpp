// Minimal interpreter used until the full command set lands:
// reads words until "quit" or the end of input.
#include <chrono>
#include <iostream>
#include <string>
#include <thread>

#include "front/game.h"
#include "search/searchstate.h"

void Game::readCommands(std::istream& in) {
    std::string word;
    while (in >> word && word != "quit") {
    }
    running = 0;
    theSearchState->quit = 1;
}

void Game::printHelp() {}
