// Shared set-up for the evaluation tests: a pawn table of the test's own,
// empty at the start of every test, and positions set up from FEN text.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "board/position.h"
#include "eval/evaluate.h"
#include "eval/pawntable.h"
#include "tests/support/fen_util.h"

class EvalFixture : public ::testing::Test {
protected:
    static constexpr uint32_t PAWN_SLOTS = 1u << 14;

    EvalFixture() { pawns.attach(slots.get(), PAWN_SLOTS); }

    void clearPawns() {
        for (uint32_t i = 0; i < PAWN_SLOTS; ++i) slots[i].store(0, std::memory_order_relaxed);
    }

    // The search's evaluation and pawn score, with the fixture's table.
    int16_t evaluate(const Position& p, int alpha, int beta) {
        return eval::evaluate(p, pawns, static_cast<int16_t>(alpha), static_cast<int16_t>(beta));
    }
    int16_t pawnScore(const Position& p) { return eval::pawnScore(p, pawns); }

    Position& load(const std::string& fen) {
        setFromFen(position, fen);
        return position;
    }

    // Value-initialised: every slot starts empty.
    std::unique_ptr<PawnTable::Slot[]> slots = std::make_unique<PawnTable::Slot[]>(PAWN_SLOTS);
    PawnTable pawns;
    Position position;
};
