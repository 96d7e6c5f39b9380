// The commands a user types at a UCI engine by hand: "bench", "go perft N",
// "d" (the board) and "eval" (the static evaluation), answered as strong UCI
// engines answer them. None runs while a search does.
#pragma once

#include <string>

class Engine;
class LineWriter;
class Position;

// "d": the board as a diagram (White at the bottom), then "Fen: <fen>" and
// "Key: <hex>" (the position's book key). fullMove is the number of the move
// to be played.
std::string uciBoardText(const Position& pos, int fullMove);
// "eval": "Final evaluation +0.25 (white side)", in pawns from White's side;
// "Final evaluation: none (<why>)" for a position that cannot be evaluated.
std::string uciEvaluationLine(const Position& pos);
// "go perft N": the leaves below each legal move and their sum.
void uciPerft(LineWriter& out, Engine& engine, const std::string& depthText);
