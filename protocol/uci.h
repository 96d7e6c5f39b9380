// The Universal Chess Interface. After "uci" the input thread reads UCI
// commands for the rest of the process; the play loop answers each "go"
// with one "bestmove".
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "board/move.h"
#include "search/searchstate.h"

class Game;
class Position;

// The input thread's body after "uci": returns at "quit" or the end of input.
void readUciCommands(Game& game, std::istream& in);

// The play loop's answer to a UCI search request: searches the game position
// (copied into snapshot) and prints "bestmove".
void answerUciSearch(Game& game, const SearchLimits& limits, Position& snapshot);

// Held while the play loop prints "bestmove" and ends the search, and while
// "go" asks whether a search runs: a client answers "bestmove" with the next
// "go" at once, and that search must not be taken for the one just ended.
std::mutex& uciAnswerMutex();

// The legal move of game that best names (same squares and promotion); the
// first legal move when best is empty or names none; null without legal moves.
std::unique_ptr<Move> legalChoice(Position& game, const Move& best);

// What "go" asks for.
struct UciGo {
    SearchLimits limits;
    bool ponder = false;
    // One text per parameter that was ignored, saying why.
    std::vector<std::string> complaints;
};

// Reads the parameters of "go" (the words after it) for a search of a
// position with sideToMove to move.
UciGo parseGo(const std::vector<std::string>& words, uint8_t sideToMove);

// Slots of the tables (a power of two of the "-h" family) that fit in the
// given number of megabytes, and the megabytes a number of slots takes.
uint32_t tableSlotsFor(int64_t megabytes);
int64_t megabytesFor(uint32_t slots);
