// The analysis of a game: the moves replayed and checked first, then each
// position searched once, the value after a move being the value before
// the next.
#include "analysis/annotator.h"

#include <cstdlib>
#include <memory>
#include <sstream>

#include "board/position.h"
#include "notation/fen.h"
#include "notation/moveinput.h"
#include "notation/san.h"
#include "search/searchstate.h"

namespace {

// Turns a recorded game into values, marks and better lines, or into a reason why it cannot be
// judged. analyseGame walks the moves twice from the same start: the first pass resolves and names
// them, the second hands each position to searchPosition, which returns a value from White's side
// and a best line. The passes and the final judging loop share one index: entry i belongs to the
// position before move i, so n moves give n + 1 values. The stop flag is read just before and
// after a search, and an abandoned game leaves analysed false.
struct Searched {
    Evaluation value;
    std::vector<Move> line;
};

Searched searchPosition(Position& pos, const std::vector<uint32_t>& keys, SearchState& search,
                        const AnalysisSettings& settings) {
    Searched s;
    const bool white = pos.sideToMove == WHITE;
    // A finished position is not searched: checkmate is scored against the side to move and
    // stalemate as level, both with an empty line.
    if (pos.legalMoves().isEmpty()) {
        s.value = pos.inCheck() ? Evaluation::checkmated(white) : Evaluation::pawns(0);
        return s;
    }
    SearchLimits limits = SearchLimits::fixedDepthSearch(settings.depth, pos.sideToMove);
    // A depth of 0 or less means a time for each position instead, so the fixed-depth limits are
    // switched over to movetimeMs.
    if (settings.depth <= 0) {
        limits.timeMode = TimeMode::FixedTime;
        limits.baseTime = settings.movetimeMs;
    }
    limits.threads = settings.threads;
    search.resetMateBounds();
    IterationReport last;
    bool reported = false;
    // The last number is the index of the current position's key, so the caller must have put at
    // least one key in the list.
    const GameKeys gameKeys{keys.data(), static_cast<int32_t>(keys.size()), static_cast<int32_t>(keys.size() - 1)};
    const SearchResult result = search.think(pos, gameKeys, limits, [&](const IterationReport& r) {
        // Each report overwrites the one before, so the value and the line kept come from the
        // same, latest iteration.
        last = r;
        reported = true;
    });
    if (reported) {
        s.value = Evaluation::fromSearch(last.value, white);
        s.line = last.line;
    } else {
        s.value = Evaluation::fromSearch(result.score, white);
        if (!result.move.isEmpty()) s.line.push_back(result.move);
    }
    return s;
}

// The move number of the FEN text's last field; 1 when it has none.
int fullMoveNumber(const std::string& fen) {
    std::istringstream words(fen);
    std::string word, last;
    int count = 0;
    while (words >> word) {
        last = word;
        ++count;
    }
    // With five fields the last word would be the halfmove clock, so a short FEN is not asked for
    // its move number.
    if (count < 6) return 1;
    const int n = std::atoi(last.c_str());
    return n > 0 ? n : 1;
}

// The mate flag must be tested first: whiteMates() is also true for a plain centipawn value, whose
// mateIn is 0 and whiteMated false.
bool matesFor(const Evaluation& e, bool white) { return e.mate && e.whiteMates() == white; }

}  // namespace

GameAnalysis analyseGame(const SourceGame& game, SearchState& search, const AnalysisSettings& settings,
                         const std::atomic<bool>& stop, const PlyProgress& progress) {
    GameAnalysis a;
    if (!game.problem.empty()) {
        a.whyNot = game.problem;
        return a;
    }
    const std::string variant = game.tag("Variant");
    if (!variant.empty() && variant != "Standard" && variant != "standard") {
        a.whyNot = "line " + std::to_string(game.line) + ": variant '" + variant + "' is not chess";
        return a;
    }

    auto start = std::make_unique<Position>();
    const std::string fen = game.tag("FEN");
    if (!fen.empty()) {
        std::string why;
        if (!setUpFen(*start, fen, &why)) {
            a.whyNot = "line " + std::to_string(game.line) + ": FEN tag not read (" + why + ")";
            return a;
        }
        a.firstMoveNumber = fullMoveNumber(fen);
    } else {
        start->setInitialPosition();
        start->computeHashKeys();
    }
    a.whiteMovesFirst = start->sideToMove == WHITE;

    // Every move must be legal before any search begins.
    auto pos = std::make_unique<Position>(*start);
    std::vector<Move> played;
    played.reserve(game.moves.size());
    for (std::size_t i = 0; i < game.moves.size(); ++i) {
        const SourceMove& written = game.moves[i];
        const std::unique_ptr<Move> m = findRecordedMove(*pos, written.san);
        if (!m) {
            const bool whiteMoves = pos->sideToMove == WHITE;
            // When Black moves first the index shifts by one: from move 10, i = 0 still gives 10
            // and i = 1 gives 11.
            const int number = a.firstMoveNumber + static_cast<int>((i + (a.whiteMovesFirst ? 0 : 1)) / 2);
            a.whyNot = "line " + std::to_string(written.line) + ": illegal move " + std::to_string(number) +
                       (whiteMoves ? ". " : "... ") + written.san;
            a.moves.clear();
            return a;
        }
        MoveAnalysis ma;
        // The SAN and the mover are taken before makeMove, since both depend on the position the
        // move is played from.
        ma.san = sanOf(*pos, *m);
        ma.judged.white = pos->sideToMove == WHITE;
        a.moves.push_back(std::move(ma));
        played.push_back(*m);
        pos->makeMove(m.get());
    }

    // One search per position; the best line is kept in SAN, from where it stands.
    *pos = *start;
    std::vector<uint32_t> keys{pos->hashKey};
    const int plies = static_cast<int>(played.size());
    std::vector<Evaluation> values;
    std::vector<std::vector<std::string>> lines;
    std::vector<Move> bestMoves;
    search.clearOwnMemory();
    for (int i = 0; i <= plies; ++i) {
        if (stop.load()) {
            a.interrupted = true;
            return a;
        }
        Searched s = searchPosition(*pos, keys, search, settings);
        // The flag may have been set while the search ran; its value is then dropped, not stored.
        if (stop.load()) {
            a.interrupted = true;
            return a;
        }
        if (static_cast<int>(s.line.size()) > settings.lineLength) s.line.resize(settings.lineLength);
        values.push_back(s.value);
        bestMoves.push_back(s.line.empty() ? Move() : s.line.front());
        // SAN is made before the board moves on, and the final position gets an empty line because
        // no move is played from it.
        lines.push_back(i < plies ? sanOfLine(*pos, s.line) : std::vector<std::string>{});
        if (progress) progress(i + 1, plies + 1);
        if (i < plies) {
            Move m = played[i];
            pos->makeMove(&m);
            keys.push_back(pos->hashKey);
        }
    }

    a.start = values.front();
    for (int i = 0; i < plies; ++i) {
        MoveAnalysis& ma = a.moves[i];
        const bool white = ma.judged.white;
        const bool best = bestMoves[i].sameAs(played[i]);
        ma.judged = judgeMove(values[i], values[i + 1], white);
        // The search's own choice lost nothing by its lights: what the two
        // searches disagree on is the search's noise, not the player's fault.
        if (best) {
            ma.judged.drop = 0;
            ma.judged.mark = Mark::None;
        }
        const Evaluation& before = values[i];
        const Evaluation& after = values[i + 1];
        // Delivering mate is not a miss: the position after it has the opponent checkmated, for
        // which matesFor still holds for the mover.
        if (matesFor(before, white) && !matesFor(after, white)) {
            ma.words = "Missed a mate in " + std::to_string(std::abs(before.mateIn)) + ".";
        } else if (matesFor(after, !white) && !matesFor(before, !white)) {
            ma.words = "Walks into a mate in " + std::to_string(std::abs(after.mateIn)) + ".";
        }
        // The first letter tells "Missed a mate" from "Walks into a mate"; the former wants a line
        // even without a heavy mark.
        const bool wantsLine = ma.judged.mark == Mark::Mistake || ma.judged.mark == Mark::Blunder ||
                               (!ma.words.empty() && ma.words[0] == 'M');
        if (!best && wantsLine) ma.betterLine = lines[i];
        // This runs last, so an inaccuracy ends up with one better move even if the full line was
        // just set.
        if (!best && ma.judged.mark == Mark::Inaccuracy && !lines[i].empty()) ma.betterLine = {lines[i].front()};
    }
    std::vector<JudgedMove> judged;
    for (const MoveAnalysis& ma : a.moves) judged.push_back(ma.judged);
    a.white = summarize(judged, true);
    a.black = summarize(judged, false);
    a.analysed = true;
    return a;
}
