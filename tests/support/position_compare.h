// Test helper: compare every changing member of two positions.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "board/position.h"

// Compares two positions field by field, from the piece sets to the counters, hash keys and king
// squares. The checks are non-fatal EXPECTs, so one call reports each field that differs and the
// test runs on.
inline void expectSamePosition(const Position& a, const Position& b) {
    EXPECT_EQ(a.whiteKing, b.whiteKing);
    EXPECT_EQ(a.blackKing, b.blackKing);
    EXPECT_EQ(a.whiteQueens, b.whiteQueens);
    EXPECT_EQ(a.blackQueens, b.blackQueens);
    EXPECT_EQ(a.whiteRooks, b.whiteRooks);
    EXPECT_EQ(a.blackRooks, b.blackRooks);
    EXPECT_EQ(a.whiteBishops, b.whiteBishops);
    EXPECT_EQ(a.blackBishops, b.blackBishops);
    EXPECT_EQ(a.whitePawns, b.whitePawns);
    EXPECT_EQ(a.blackPawns, b.blackPawns);
    EXPECT_EQ(a.whiteKnights, b.whiteKnights);
    EXPECT_EQ(a.blackKnights, b.blackKnights);
    EXPECT_EQ(a.whiteOccupancy, b.whiteOccupancy);
    EXPECT_EQ(a.blackOccupancy, b.blackOccupancy);
    // memcmp returns 0 for equal bytes. The size covers the whole table only while the member is
    // an array, and a failure does not tell which entry differs.
    EXPECT_EQ(0, std::memcmp(a.manOn, b.manOn, sizeof a.manOn));
    EXPECT_EQ(0, std::memcmp(a.whitePawnsOnFile, b.whitePawnsOnFile, sizeof a.whitePawnsOnFile));
    EXPECT_EQ(0, std::memcmp(a.blackPawnsOnFile, b.blackPawnsOnFile, sizeof a.blackPawnsOnFile));
    // Equal placement is not enough: the same men with pliesMade 0 and 4 fail here.
    EXPECT_EQ(a.pliesMade, b.pliesMade);
    EXPECT_EQ(a.whitePieceCount, b.whitePieceCount);
    EXPECT_EQ(a.blackPieceCount, b.blackPieceCount);
    EXPECT_EQ(a.pieceCount, b.pieceCount);
    // Stored keys are compared, not recomputed, so a key out of step shows even when the men
    // agree.
    EXPECT_EQ(a.hashKey, b.hashKey);
    EXPECT_EQ(a.pawnHashKey, b.pawnHashKey);
    EXPECT_EQ(a.halfmoveClock, b.halfmoveClock);
    EXPECT_EQ(a.officerCount, b.officerCount);
    EXPECT_EQ(a.material, b.material);
    EXPECT_EQ(a.pieceSquareSum, b.pieceSquareSum);
    EXPECT_EQ(a.epSquare, b.epSquare);
    EXPECT_EQ(a.castling.bits(), b.castling.bits());
    EXPECT_EQ(a.sideToMove, b.sideToMove);
    EXPECT_EQ(a.whiteKingSquare, b.whiteKingSquare);
    EXPECT_EQ(a.blackKingSquare, b.blackKingSquare);
}
