// Shared set-up for the in-process front-end tests: an Engine of its own
// with the xboard front end attached, a stand-in play loop that takes every
// request to think and hands the game straight back, and the interpreter
// driven from a string.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "engine/engine.h"
#include "protocol/commands.h"
#include "protocol/frontend.h"
#include "tests/support/fen_util.h"

class FrontFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<Engine>();
        engine->attach(xboard);
        game = &engine->game();
    }

    void TearDown() override {
        game = nullptr;
        engine.reset();
    }

    Position& position() { return game->position; }
    void setFen(const std::string& fen) { setFromFen(position(), fen); }

    // Serves the script through readCommands (its end ends the interpreter as
    // "quit" does) and returns what was printed.
    std::string run(const std::string& script) {
        std::istringstream in(script);
        engine->reopen();
        std::thread loop([this] {
            ThinkRequest request;
            while (engine->takeRequest(request)) {
                ++thinkRequests;
                engine->endRequest(SearchResult());
            }
        });
        ::testing::internal::CaptureStdout();
        Session session{*engine, out, xboard, uci};
        readCommands(session, in);
        std::string out = ::testing::internal::GetCapturedStdout();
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

    LineWriter out{std::cout};
    XboardFrontEnd xboard{out};
    UciFrontEnd uci{out};
    std::unique_ptr<Engine> engine;
    Game* game = nullptr;
    std::atomic<int> thinkRequests{0};
};
