// UCI "go": its parameters become the limits of a search. The mover's clock
// goes through the engine's own clock rule, "movestogo" standing for the
// moves left to the time control and most of the increment added; "movetime"
// is a fixed time per move, "depth" a fixed depth, "nodes" a node limit,
// "mate" a search for a mate, "searchmoves" the root's moves to choose from.
// Given together, each applies: the search ends at the first one reached.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "board/move.h"
#include "board/position.h"
#include "notation/words.h"
#include "protocol/uci.h"

namespace {

// Milliseconds kept back from a fixed time per move for the interface.
constexpr int32_t MOVE_TIME_MARGIN = 50;

bool isGoKeyword(const std::string& word) {
    static const char* const keywords[] = {"wtime", "btime", "winc", "binc",     "movestogo", "movetime",
                                           "depth", "nodes", "mate", "infinite", "ponder",    "searchmoves"};
    return std::find(std::begin(keywords), std::end(keywords), word) != std::end(keywords);
}

}  // namespace

UciGo parseGo(const std::vector<std::string>& words, uint8_t sideToMove) {
    UciGo go;
    std::optional<int64_t> time[2], increment[2], movesToGo, moveTime, depth, nodes, mate;
    const auto complain = [&](const std::string& text) { go.complaints.push_back("go: " + text); };

    // A number given badly stands for the smallest search it could mean
    // (nothing, for movestogo), and the client is told what is searched.
    struct Parameter {
        const char* key;
        std::optional<int64_t>* slot;
        bool clock;                       // a time: below zero counts as zero
        std::optional<int64_t> smallest;  // what a bad number becomes
        const char* instead;              // the same in words
    };
    const Parameter parameters[] = {
        {"wtime", &time[WHITE], true, 0, "counts as 0"},
        {"btime", &time[BLACK], true, 0, "counts as 0"},
        {"winc", &increment[WHITE], true, 0, "counts as 0"},
        {"binc", &increment[BLACK], true, 0, "counts as 0"},
        {"movetime", &moveTime, false, 0, "the shortest time is used"},
        {"depth", &depth, false, 1, "depth 1 is searched"},
        {"nodes", &nodes, false, 1, "one iteration is searched"},
        {"mate", &mate, false, 1, "a mate in 1 is searched"},
        {"movestogo", &movesToGo, false, std::nullopt, "ignored"},
    };

    bool reported[std::size(parameters)] = {};
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& key = words[i];
        if (key == "infinite") {
            go.limits.infinite = 1;
            continue;
        }
        if (key == "ponder") {
            go.ponder = true;
            continue;
        }
        if (key == "searchmoves") {
            go.searchMovesGiven = true;
            while (i + 1 < words.size() && !isGoKeyword(words[i + 1])) go.searchMoves.push_back(words[++i]);
            continue;
        }
        const Parameter* p = std::find_if(std::begin(parameters), std::end(parameters),
                                          [&](const Parameter& q) { return key == q.key; });
        if (p == std::end(parameters)) continue;  // unknown words are ignored
        const std::optional<int64_t> value = i + 1 < words.size() ? wholeNumber(words[i + 1]) : std::nullopt;
        if (!value) {
            complain(key + " needs a number; " + p->instead);
            *p->slot = p->smallest;
            reported[p - std::begin(parameters)] = true;
            continue;
        }
        ++i;
        *p->slot = value;
        reported[p - std::begin(parameters)] = false;
    }

    for (std::size_t k = 0; k < std::size(parameters); ++k) {
        const Parameter& p = parameters[k];
        std::optional<int64_t>& value = *p.slot;
        if (!value || reported[k]) continue;
        if (p.clock && *value < 0) {
            complain("a negative time counts as 0");
            value = 0;
        } else if (!p.clock && *value <= 0) {
            complain(std::string(p.key) + " " + std::to_string(*value) + " is not positive; " + p.instead);
            value = p.smallest;
        }
    }
    if (depth && *depth > MAX_ITERATION) {
        complain("depth " + std::to_string(*depth) + " is beyond " + std::to_string(MAX_ITERATION) + "; " +
                 std::to_string(MAX_ITERATION) + " is searched");
        depth = MAX_ITERATION;
    }
    // A mate in n moves lies 2n - 1 plies deep; the tables hold 31.
    constexpr int64_t LONGEST_MATE = (MAX_ITERATION + 1) / 2;
    if (mate && *mate > LONGEST_MATE) {
        complain("mate " + std::to_string(*mate) + " is beyond " + std::to_string(LONGEST_MATE) + "; a mate in " +
                 std::to_string(LONGEST_MATE) + " is searched");
        mate = LONGEST_MATE;
    }

    // The mover's clock missing while the other's is given: the GUI sent a
    // clock, so the mover has none left to count on.
    const bool clockGiven = time[WHITE] || time[BLACK];
    if (clockGiven && !time[sideToMove]) {
        complain(std::string(sideToMove == WHITE ? "wtime" : "btime") +
                 " of the side to move is missing; its clock counts as 0");
        time[sideToMove] = 0;
    }

    SearchLimits& l = go.limits;
    // A ponder search goes on as a timed one at "ponderhit".
    l.ponderBecomesTimed = 1;
    l.engineSide = sideToMove;
    if (mate) l.mateIn = static_cast<int32_t>(*mate);
    // Every limit given applies: the search ends at the first one reached.
    const auto moveTimeBudget = [&] {
        const int32_t ms = static_cast<int32_t>(std::min<int64_t>(*moveTime, INT32_MAX));
        return std::max<int32_t>(1, ms - std::min(MOVE_TIME_MARGIN, ms / 10));
    };
    if (time[sideToMove]) {
        l.timeMode = TimeMode::Clock;
        l.clockRemaining = static_cast<int32_t>(std::min<int64_t>(*time[sideToMove] / 10, INT32_MAX));  // centiseconds
        l.increment = static_cast<int32_t>(std::min<int64_t>(increment[sideToMove].value_or(0), INT32_MAX));
        l.movesToGo = static_cast<int32_t>(std::min<int64_t>(movesToGo.value_or(0), INT32_MAX));
        if (moveTime) l.moveTimeCap = moveTimeBudget();
        if (depth) l.depthLimit = static_cast<int32_t>(*depth);
    } else if (moveTime) {
        l.timeMode = TimeMode::FixedTime;
        l.baseTime = moveTimeBudget();
        if (depth) l.depthLimit = static_cast<int32_t>(*depth);
    } else if (depth) {
        l.timeMode = TimeMode::FixedDepth;
        l.fixedDepth = static_cast<int32_t>(*depth);
    } else {
        // No limit of time or depth: the deepest search the tables hold (or
        // the depth of the mate asked for).
        l.timeMode = TimeMode::FixedDepth;
        l.fixedDepth = mate ? static_cast<int32_t>(std::min<int64_t>(2 * *mate, MAX_ITERATION)) : MAX_ITERATION;
    }
    if (nodes) l.nodeLimit = static_cast<uint64_t>(*nodes);
    return go;
}

void chooseRootMoves(UciGo& go, Position& pos) {
    if (!go.searchMovesGiven) return;
    for (const std::string& word : go.searchMoves) {
        if (const std::optional<Move> m = legalMoveNamed(pos, word))
            go.limits.rootMoves.push_back(*m);
        else
            go.complaints.push_back("go: searchmoves: '" + word + "' is no legal move; left out");
    }
    if (go.limits.rootMoves.empty())
        go.complaints.push_back("go: searchmoves names no legal move; every move is searched");
}
