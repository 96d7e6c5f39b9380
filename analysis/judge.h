// Judging moves from the search's values: the win-probability curve, the
// drop in the mover's expected score, the marks and the accuracy.
//
// A value is a search value from White's side: centipawns, or a mate in a
// number of moves for White (positive) or for Black (negative).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Evaluation {
    bool mate = false;
    int mateIn = 0;           // moves; > 0 White mates, < 0 Black mates, 0 the side to move is mated
    int cp = 0;               // centipawns from White's side, when not a mate
    bool whiteMated = false;  // mateIn == 0: which side stands mated

    static Evaluation pawns(int centipawns) { return Evaluation{false, 0, centipawns, false}; }
    static Evaluation mateFor(int moves) { return Evaluation{true, moves, 0, false}; }
    static Evaluation checkmated(bool white) { return Evaluation{true, 0, 0, white}; }
    // A search value (from the side to move, mates as MATE_SCORE minus plies).
    static Evaluation fromSearch(int value, bool whiteToMove);

    // Whether White is the side that mates (for a mate).
    bool whiteMates() const { return mateIn > 0 || (mateIn == 0 && !whiteMated); }
    // The comment text: "0.35", "-1.20", "#3", "#-2", "#0".
    std::string text() const;
    // White's centipawns with mates as +-1000 and every value held within
    // +-1000, as the average loss counts it.
    int clippedCp() const;
};

// White's expected score (0..1) from the evaluation: the logistic curve
// 1 / (1 + exp(-0.00368208 * cp)); a mate is 1 or 0.
double whiteExpectedScore(const Evaluation& e);

enum class Mark { None, Inaccuracy, Mistake, Blunder };

// Thresholds on the drop, in percentage points of expected score.
constexpr double INACCURACY_DROP = 5.0;
constexpr double MISTAKE_DROP = 10.0;
constexpr double BLUNDER_DROP = 15.0;

// The mover's drop in percentage points (never below 0) from the best value
// before the move to the value after it.
double dropOf(const Evaluation& before, const Evaluation& after, bool whiteMoved);
Mark markOf(double drop);
// The mark as a numeric annotation ($6, $2, $4) and as a sign (?!, ?, ??).
const char* nagOf(Mark mark);
const char* signOf(Mark mark);
// A move's accuracy from its drop: 103.1668 * exp(-0.04354 * drop) - 3.1669, within 0..100.
double accuracyOf(double drop);

// What a side's moves add up to.
struct SideSummary {
    int moves = 0;
    double accuracy = 0;       // mean of the moves' accuracies, percent
    double averageCpLoss = 0;  // mean centipawn loss from the mover's side
    int inaccuracies = 0, mistakes = 0, blunders = 0;
};

// One judged move, as the summary counts it.
struct JudgedMove {
    bool white = true;
    Evaluation before, after;
    double drop = 0;
    Mark mark = Mark::None;
};

JudgedMove judgeMove(const Evaluation& before, const Evaluation& after, bool whiteMoved);
SideSummary summarize(const std::vector<JudgedMove>& moves, bool white);
