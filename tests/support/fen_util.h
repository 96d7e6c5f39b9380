// Test helper: set a Position from a FEN string, list its legal moves and
// play moves from it. Board and notation only: no search object is needed.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "board/position.h"
#include "notation/fen.h"

inline void setFromFen(Position& pos, const std::string& fen) {
    std::string why;
    if (!setUpFen(pos, fen, &why)) ADD_FAILURE() << "malformed FEN in a test: " << fen << " (" << why << ")";
}

// The position the FEN describes.
inline Position positionAt(const std::string& fen) {
    Position p;
    setFromFen(p, fen);
    return p;
}

// The legal moves of pos as coordinate texts, in generation order.
inline std::vector<std::string> legalTexts(Position& pos) {
    const MoveList legal = pos.legalMoves();
    std::vector<std::string> out;
    for (int k = 0; k < legal.size(); ++k) out.push_back(legal.at(k).toText());
    return out;
}

// Sets pos from the FEN and plays the moves (coordinate texts) in turn;
// false at the first move that is not legal where it stands.
inline bool playFrom(Position& pos, const std::string& fen, const std::vector<std::string>& moves) {
    setFromFen(pos, fen);
    for (const std::string& text : moves) {
        const MoveList legal = pos.legalMoves();
        std::optional<Move> found;
        for (int k = 0; k < legal.size() && !found; ++k)
            if (legal.at(k).toText() == text) found = legal.at(k);
        if (!found) return false;
        pos.makeMove(&*found);
    }
    return true;
}
