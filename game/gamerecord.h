// The record of the game: its moves, with their undo information, and its
// positions' keys, the placement keys the search's repetition test reads and
// the fuller keys a draw claim compares.
#pragma once

#include <cstdint>
#include <memory>

#include "board/move.h"
#include "board/position.h"
#include "board/repetition.h"
#include "search/report.h"
#include "search/searchstate.h"

class GameRecord {
public:
    GameRecord() : gameMoves(std::make_unique<MoveRecord>()) {}

    // An empty record: no moves, no position keys.
    void restartGameRecord();
    // Takes the last move back on game; false when there is none.
    bool takeBack(Position& game);
    // pushRepKey records a game position after a move: its placement key for
    // the search and its full key for draw claims; when the list nears its
    // end the oldest keys give way, keeping room for a search line.
    void pushRepKey(Position& game);
    static GamePositionKey claimKeyOf(Position& game);
    // Makes m on game and records it.
    void playUserMove(const Move& m, Position& game);
    // What a search of the game's position needs of the record.
    GameKeys keys() const { return GameKeys{repKeys, repCount, gameMoves->size()}; }

    std::unique_ptr<MoveRecord> gameMoves;
    uint32_t repKeys[REP_KEYS] = {};
    // The same game positions as repKeys[0 .. repCount - 1], as a draw claim
    // compares them.
    GamePositionKey claimKeys[REP_KEYS] = {};
    int32_t repCount = 0;
};
