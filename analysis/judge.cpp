// The judging rule. Expected scores come from a logistic curve of
// centipawns; a move's drop is what the mover's expected score loses from
// the best value of the position before it to the value after it.
#include "analysis/judge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "board/scores.h"

// Carries a search value through to a verdict: fromSearch turns it to White's side,
// whiteExpectedScore maps it to 0..1, dropOf compares two such scores for the mover, markOf grades
// the drop, and summarize adds up one side's moves. Values stay on White's side throughout, and
// the colour is applied only where a mover's gain or loss is measured.
Evaluation Evaluation::fromSearch(int value, bool whiteToMove) {
    const int sign = whiteToMove ? 1 : -1;
    if (value > MATE_BOUND) {
        const int plies = MATE_SCORE - value;  // to the mate, the side to move mating
        // Plies become moves rounded up, so 5 plies are mate in 3. The floor of 1 keeps 0 free for
        // a side already mated.
        return mateFor(sign * std::max(1, (plies + 1) / 2));
    }
    if (value < -MATE_BOUND) {
        const int plies = MATE_SCORE + value;  // to the mate of the side to move
        // The side to move is being mated, so the sign flips: with Black to move and 4 plies left
        // this gives +2, a White mate.
        return mateFor(-sign * std::max(1, (plies + 1) / 2));
    }
    return pawns(sign * value);
}

std::string Evaluation::text() const {
    char buffer[32];
    if (mate) {
        std::snprintf(buffer, sizeof buffer, "#%d", mateIn);
    } else {
        // Whole hundredths, with the sign of the value (-0.05, not 0.-5).
        std::snprintf(buffer, sizeof buffer, "%s%d.%02d", cp < 0 ? "-" : "", std::abs(cp) / 100, std::abs(cp) % 100);
    }
    return buffer;
}

int Evaluation::clippedCp() const {
    if (mate) return whiteMates() ? 1000 : -1000;
    return std::clamp(cp, -1000, 1000);
}

double whiteExpectedScore(const Evaluation& e) {
    // Mates carry cp 0, which the curve would turn into an even 0.5.
    if (e.mate) return e.whiteMates() ? 1.0 : 0.0;
    return 1.0 / (1.0 + std::exp(-0.00368208 * e.cp));
}

double dropOf(const Evaluation& before, const Evaluation& after, bool whiteMoved) {
    double b = whiteExpectedScore(before), a = whiteExpectedScore(after);
    if (!whiteMoved) {
        // The two sides' expected scores add up to 1.
        b = 1 - b;
        a = 1 - a;
    }
    // White falling from +100 to 0 goes from about 59.1 to 50 percent, a drop of 9.1. A value that
    // rises after the move counts as 0.
    return std::max(0.0, 100.0 * (b - a));
}

Mark markOf(double drop) {
    // The highest threshold is tested first and each includes its own value, so exactly 10 is a
    // mistake.
    if (drop >= BLUNDER_DROP) return Mark::Blunder;
    if (drop >= MISTAKE_DROP) return Mark::Mistake;
    if (drop >= INACCURACY_DROP) return Mark::Inaccuracy;
    return Mark::None;
}

const char* nagOf(Mark mark) {
    switch (mark) {
        case Mark::Inaccuracy:
            return "$6";
        case Mark::Mistake:
            return "$2";
        case Mark::Blunder:
            return "$4";
        default:
            return "";
    }
}

const char* signOf(Mark mark) {
    switch (mark) {
        case Mark::Inaccuracy:
            return "?!";
        case Mark::Mistake:
            return "?";
        case Mark::Blunder:
            return "??";
        default:
            return "";
    }
}

// A drop of 10 gives about 63.6; near 80 the curve crosses zero, hence the clamp.
double accuracyOf(double drop) { return std::clamp(103.1668 * std::exp(-0.04354 * drop) - 3.1669, 0.0, 100.0); }

JudgedMove judgeMove(const Evaluation& before, const Evaluation& after, bool whiteMoved) {
    JudgedMove j;
    j.white = whiteMoved;
    j.before = before;
    j.after = after;
    j.drop = dropOf(before, after, whiteMoved);
    j.mark = markOf(j.drop);
    return j;
}

SideSummary summarize(const std::vector<JudgedMove>& moves, bool white) {
    SideSummary s;
    double accuracy = 0, loss = 0;
    for (const JudgedMove& j : moves) {
        if (j.white != white) continue;
        ++s.moves;
        accuracy += accuracyOf(j.drop);
        const int sign = white ? 1 : -1;
        // Gains count as 0, so a good move cannot offset another's loss.
        loss += std::max(0, sign * (j.before.clippedCp() - j.after.clippedCp()));
        s.inaccuracies += j.mark == Mark::Inaccuracy;
        s.mistakes += j.mark == Mark::Mistake;
        s.blunders += j.mark == Mark::Blunder;
    }
    // A side without moves keeps its zeros, avoiding a division by zero.
    if (s.moves > 0) {
        s.accuracy = accuracy / s.moves;
        s.averageCpLoss = loss / s.moves;
    }
    return s;
}
