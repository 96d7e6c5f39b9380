// Shared set-up for the in-process front-end tests: a Game of its own, a
// stand-in play loop that takes every request to think and hands the game
// straight back, and the interpreter driven from a string.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>

#include "game/game.h"
#include "protocol/commands.h"
#include "protocol/frontend.h"
#include "search/hashtables.h"
#include "search/searchstate.h"
#include "tests/support/fen_util.h"

class FrontFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (theHashTables == nullptr) theHashTables = new HashTables(65535);
    }

    void SetUp() override {
        // The Game makes a search state of its own; others' tests keep theirs.
        savedState = theSearchState;
        game = new Game;
        game->events = &xboardFrontEnd();
        xboardFrontEnd().icsMode = false;
        theGame = game;
    }

    void TearDown() override {
        delete game;
        theGame = nullptr;
        theSearchState = savedState;
    }

    SearchState& state() { return *theSearchState; }
    Position& position() { return *game->position; }
    void setFen(const std::string& fen) { setFromFen(position(), fen); }

    // Serves the script through readCommands (its end ends the interpreter as
    // "quit" does) and returns what was printed.
    std::string run(const std::string& script) {
        std::istringstream in(script);
        game->running = 1;
        state().clearSignals();
        std::atomic<bool> done{false};
        std::thread loop([&] {
            while (!done) {
                if (game->thinkRequest.load(std::memory_order_acquire)) {
                    ++thinkRequests;
                    game->setThinkRequest(0);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        ::testing::internal::CaptureStdout();
        readCommands(*game, in);
        std::string out = ::testing::internal::GetCapturedStdout();
        done = true;
        loop.join();
        return out;
    }

    // Calls f with stdout captured and returns what it printed.
    template <class F>
    std::string captured(F f) {
        ::testing::internal::CaptureStdout();
        f();
        return ::testing::internal::GetCapturedStdout();
    }

    Game* game = nullptr;
    SearchState* savedState = nullptr;
    std::atomic<int> thinkRequests{0};
};
