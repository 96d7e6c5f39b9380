// The command interpreter of xboard and the console, and the console's own
// reports.
#pragma once

#include <istream>
#include <string>

#include "protocol/frontend.h"
#include "protocol/output.h"

class Engine;
class Game;
class HashTables;
class OpeningBook;
class Position;

// What the input thread serves: the engine and the front ends it attaches,
// xboard's from the start and UCI's after "uci".
struct Session {
    Engine& engine;
    LineWriter& out;
    XboardFrontEnd& xboard;
    UciFrontEnd& uci;
};

// The input thread's body: serves commands until "quit" or the end of the
// input (after "uci", UCI commands).
void readCommands(Session& session, std::istream& in);
// Runs the engine on standard input and output: the input thread on
// readCommands, the play loop on this thread.
void serveStandardInput(Engine& engine, LineWriter& out);
// The board editor behind "edit", reading its words from in.
void editPosition(Engine& engine, std::istream& in);

// Console reports.
void printHelp(LineWriter& out);
void printBoard(LineWriter& out, Engine& engine, const Position& pos);
void listLegalMoves(LineWriter& out, Game& game);
void listBookMoves(LineWriter& out, OpeningBook* book, Position& pos);
// What start-up says of the tables it got.
std::string tableSizesText(const HashTables& tables);
// Prints prefix, "Illegal position: " and the reason unless pos is playable.
bool playableOrReported(LineWriter& out, const Position& pos, std::string_view prefix);
