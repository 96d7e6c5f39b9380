// UCI "go": its parameters become the limits of a search. The mover's clock
// goes through the engine's own clock rule, "movestogo" standing for the
// moves left to the time control and most of the increment added; "movetime"
// is a fixed time per move, "depth" a fixed depth, "nodes" a node limit.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "protocol/uci.h"

namespace {

// Milliseconds kept back from a fixed time per move for the interface.
constexpr int32_t MOVE_TIME_MARGIN = 50;

// The value of a whole decimal number (with an optional sign), held within
// the 32-bit range; nothing when the word is no such number.
std::optional<int64_t> numberOf(const std::string& word) {
    std::size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '-' || word[i] == '+')) negative = word[i++] == '-';
    if (i == word.size()) return std::nullopt;
    int64_t value = 0;
    for (; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9') return std::nullopt;
        value = std::min<int64_t>(value * 10 + (word[i] - '0'), std::numeric_limits<int32_t>::max());
    }
    return negative ? -value : value;
}

bool isGoKeyword(const std::string& word) {
    static const char* const keywords[] = {"wtime", "btime", "winc", "binc",     "movestogo", "movetime",
                                           "depth", "nodes", "mate", "infinite", "ponder",    "searchmoves"};
    return std::find(std::begin(keywords), std::end(keywords), word) != std::end(keywords);
}

}  // namespace

UciGo parseGo(const std::vector<std::string>& words, uint8_t sideToMove) {
    UciGo go;
    std::optional<int64_t> time[2], increment[2], movesToGo, moveTime, depth, nodes;
    const auto complain = [&](const std::string& text) { go.complaints.push_back("go: " + text); };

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
            while (i + 1 < words.size() && !isGoKeyword(words[i + 1])) ++i;
            complain("searchmoves is not supported; every move is searched");
            continue;
        }
        std::optional<int64_t>* slot = key == "wtime"       ? &time[WHITE]
                                       : key == "btime"     ? &time[BLACK]
                                       : key == "winc"      ? &increment[WHITE]
                                       : key == "binc"      ? &increment[BLACK]
                                       : key == "movestogo" ? &movesToGo
                                       : key == "movetime"  ? &moveTime
                                       : key == "depth"     ? &depth
                                       : key == "nodes"     ? &nodes
                                                            : nullptr;
        if (key == "mate") {
            if (i + 1 < words.size() && numberOf(words[i + 1])) ++i;
            complain("mate is not supported; searching as usual");
            continue;
        }
        if (!slot) continue;  // unknown words are ignored
        const std::optional<int64_t> value = i + 1 < words.size() ? numberOf(words[i + 1]) : std::nullopt;
        if (!value) {
            complain(key + " needs a number; ignored");
            continue;
        }
        ++i;
        *slot = value;
    }

    // Times and increments below zero count as zero; counts must be positive.
    for (auto* clock : {&time[WHITE], &time[BLACK], &increment[WHITE], &increment[BLACK]}) {
        if (*clock && **clock < 0) {
            complain("a negative time counts as 0");
            *clock = 0;
        }
    }
    for (auto [count, name] : {std::pair{&movesToGo, "movestogo"}, std::pair{&moveTime, "movetime"},
                               std::pair{&depth, "depth"}, std::pair{&nodes, "nodes"}}) {
        if (*count && **count <= 0) {
            complain(std::string(name) + " " + std::to_string(**count) + " is not positive; ignored");
            count->reset();
        }
    }
    if (depth && *depth > MAX_ITERATION) {
        complain("depth " + std::to_string(*depth) + " is beyond " + std::to_string(MAX_ITERATION) + "; " +
                 std::to_string(MAX_ITERATION) + " is searched");
        depth = MAX_ITERATION;
    }

    SearchLimits& l = go.limits;
    // A ponder search goes on as a timed one at "ponderhit".
    l.ponderBecomesTimed = 1;
    l.engineSide = sideToMove;
    if (depth) {
        l.timeMode = TimeMode::FixedDepth;
        l.fixedDepth = static_cast<int32_t>(*depth);
    } else if (moveTime) {
        l.timeMode = TimeMode::FixedTime;
        const int32_t ms = static_cast<int32_t>(*moveTime);
        l.baseTime = std::max<int32_t>(1, ms - std::min(MOVE_TIME_MARGIN, ms / 10));
    } else if (time[sideToMove]) {
        l.timeMode = TimeMode::Clock;
        l.clockRemaining = static_cast<int32_t>(*time[sideToMove] / 10);  // centiseconds
        l.increment = static_cast<int32_t>(increment[sideToMove].value_or(0));
        l.movesToGo = static_cast<int32_t>(movesToGo.value_or(0));
    } else {
        // No limit of time or depth: the deepest search the tables hold.
        l.timeMode = TimeMode::FixedDepth;
        l.fixedDepth = MAX_ITERATION;
    }
    if (nodes) l.nodeLimit = static_cast<uint32_t>(*nodes);
    return go;
}
