// Shared set-up for the evaluation tests: the program's hash tables exist
// once, every test starts with an empty pawn table, and positions are set up
// from FEN text.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board/position.h"
#include "search/hashtables.h"
#include "tests/support/fen_util.h"

class EvalFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ensureEngineObjects();
        theHashTables->clear();
    }

    Position& load(const std::string& fen) {
        setFromFen(*position, fen);
        return *position;
    }

    std::unique_ptr<Position> position = std::make_unique<Position>();
};
