// The Universal Chess Interface. After "uci" the input thread reads UCI
// commands for the rest of the process; the play loop answers each "go"
// with one "bestmove" through the UCI front end.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/move.h"
#include "search/limits.h"

#include "engine/tablesize.h"  // IWYU pragma: export

class Engine;
class LineWriter;
class Position;
class UciFrontEnd;

// The input thread's body after "uci", with frontEnd attached: returns at
// "quit" or the end of input.
void readUciCommands(Engine& engine, LineWriter& out, UciFrontEnd& frontEnd, std::istream& in);

// The legal move of pos named by text in coordinate form (e2e4, e7e8q,
// castling as the king's move), in either case; nothing when none is.
std::optional<Move> legalMoveNamed(Position& pos, const std::string& text);

// What "go" asks for.
struct UciGo {
    SearchLimits limits;
    bool ponder = false;
    // The words after "searchmoves", when it was given; chooseRootMoves
    // makes them the root's moves.
    bool searchMovesGiven = false;
    std::vector<std::string> searchMoves;
    // One text per parameter that was not taken as given, saying why.
    std::vector<std::string> complaints;
};

// Reads the parameters of "go" (the words after it) for a search of a
// position with sideToMove to move.
UciGo parseGo(const std::vector<std::string>& words, uint8_t sideToMove);

// The moves named after "searchmoves" that are legal in pos become the
// root's moves; each other word is named in a complaint and left out, and
// when none is legal every move is searched.
void chooseRootMoves(UciGo& go, Position& pos);
