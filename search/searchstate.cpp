// The search state: construction, the new-game reset, and the small game
// operations the command interpreter uses.
#include "search/searchstate.h"

#include <chrono>
#include <cstring>
#include <iostream>

#include "search/hashtables.h"

SearchState* theSearchState = nullptr;

// Keys a search line may add on top of the game's.
static constexpr int REP_RESERVE = 2 * MAX_PLY + 8;

ClockReading ClockReading::now() {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    ClockReading r;
    r.seconds = ms / 1000;
    r.millis = static_cast<int32_t>(ms % 1000);
    return r;
}

SearchState::SearchState() {
    position = new Position;
    position->computeHashKeys();
    gameMoves = new MoveRecord;
    for (auto& row : pv)
        for (auto& m : row) m.reset();
    output = [](std::string_view text) {
        std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
        std::cout.flush();
    };
}

SearchState::~SearchState() {
    delete position;
    delete gameMoves;
}

void SearchState::resetForNewGame(Position& game) {
    restartGameRecord();
    game.setInitialPosition();
    game.computeHashKeys();
    theHashTables->clear();
    resetMateBounds();
    changeLimits([](SearchLimits& l) {
        l.clockRemaining = l.baseTime;
        l.engineSide = BLACK;
    });
    forceMode = 0;
    quit = 0;
    interrupt = 0;
    timedOut = 0;
    analyze = 0;
    epdTestRunning = 0;
    pondering = 0;
    std::memset(history, 0, sizeof history);
}

void SearchState::restartGameRecord() {
    repCount = 0;
    delete gameMoves;
    gameMoves = new MoveRecord;
}

void SearchState::clearSearchMemory() {
    theHashTables->clear();
    for (uint8_t* killers : {killer1From, killer1To, killer2From, killer2To, killer3From, killer3To})
        std::memset(killers, 0, MAX_PLY);
    std::memset(history, 0, sizeof history);
    for (auto& row : pv)
        for (auto& m : row) m.reset();
    hashMoveFrom = hashMoveTo = iidMoveFrom = iidMoveTo = 0;
    ply = 0;
    depth = 0;
    nodes = 0;
}

void SearchState::prepareToMove(const Position& game) {
    setEngineSide(game.sideToMove);
    forceMode = 0;
    resetMateBounds();
}

bool SearchState::takeBack(Position& game) {
    if (gameMoves->isEmpty()) return false;
    Move m = gameMoves->pop();
    game.unmakeMove(&m);
    if (repCount > 0) {
        --repCount;
        repKeys[repCount] = 0;
    }
    resetMateBounds();
    return true;
}

void SearchState::pushRepKey(Position& game) {
    if (repCount >= REP_KEYS - REP_RESERVE) {
        // Positions this old lie far beyond the fifty-move horizon.
        const int drop = repCount - (REP_KEYS - REP_RESERVE) + 1;
        std::memmove(repKeys, repKeys + drop, sizeof(uint32_t) * (repCount - drop));
        std::memmove(claimKeys, claimKeys + drop, sizeof(GamePositionKey) * (repCount - drop));
        repCount -= drop;
    }
    claimKeys[repCount] = claimKeyOf(game);
    repKeys[repCount++] = game.hashKey;
}

GamePositionKey SearchState::claimKeyOf(Position& game) {
    GamePositionKey k;
    k.placement = game.hashKey;
    k.sideToMove = game.sideToMove;
    k.castling = static_cast<uint8_t>((game.castleWhiteShort ? 1 : 0) | (game.castleWhiteLong ? 2 : 0) |
                                      (game.castleBlackShort ? 4 : 0) | (game.castleBlackLong ? 8 : 0));
    // An en-passant square the side to move cannot use changes nothing.
    if (game.epSquare != 0) {
        const MoveList legal = game.legalMoves();
        for (int i = 0; i < legal.size(); ++i)
            if (legal.at(i).epCapture) k.epSquare = game.epSquare;
    }
    return k;
}

void SearchState::playUserMove(const Move& move, Position& game) {
    Move m = move;
    game.makeMove(&m);
    pushRepKey(game);
    gameMoves->push(m);
}
