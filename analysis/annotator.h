// Analysing one game: every position searched once, each move judged by
// what the mover's expected score lost, and the better line found for the
// moves that lost much.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/judge.h"
#include "analysis/sourcegame.h"

class SearchState;

struct AnalysisSettings {
    int movetimeMs = 1000;  // per position, when depth is 0
    int depth = 0;          // a fixed depth instead of a time
    int threads = 1;
    // The longest better line written, in plies.
    int lineLength = 8;
};

struct MoveAnalysis {
    std::string san;  // the move as this engine writes it
    JudgedMove judged;
    // The search's best move in the position before the move and its line,
    // in SAN, from that position (empty when the move played was the best).
    std::vector<std::string> betterLine;
    // Words on mates missed or walked into; empty when none.
    std::string words;
};

struct GameAnalysis {
    bool analysed = false;
    std::string whyNot;  // for a game copied through: what is wrong with it
    Evaluation start;    // the value of the starting position
    std::vector<MoveAnalysis> moves;
    SideSummary white, black;
    bool whiteMovesFirst = true;
    int firstMoveNumber = 1;
    bool interrupted = false;  // the run was interrupted before the game was done
};

// Told after each position searched: plies done of the game's plies.
using PlyProgress = std::function<void(int done, int total)>;

// Analyses game with search (whose tables are the engine's). stop, when set,
// abandons the game (interrupted is then set).
GameAnalysis analyseGame(const SourceGame& game, SearchState& search, const AnalysisSettings& settings,
                         const std::atomic<bool>& stop, const PlyProgress& progress = {});
