// Stand-in play loop until the search lands: it takes every request to think
// and hands the game straight back without a move.
#include <chrono>
#include <thread>

#include "front/game.h"
#include "search/searchstate.h"

void Game::playLoop() {
    while (running) {
        if (theSearchState->thinkRequest.load(std::memory_order_acquire))
            theSearchState->thinkRequest.store(0, std::memory_order_release);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void Game::runBench() {}
