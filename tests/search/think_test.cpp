// Iterative deepening, the time for a move, and the thinking output.
#include <gtest/gtest.h>

#include <iostream>

#include <chrono>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "protocol/frontend.h"
#include "protocol/thinkingline.h"
#include "tests/support/search_fixture.h"
#include "tests/support/thinking_line.h"

namespace {

const char* const kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const kMiddlegame = "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10";
const char* const kMateInOne = "7k/8/5K2/8/8/8/8/6Q1 w - - 0 1";

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

class ThinkTest : public SearchFixture {
protected:
    // Runs think on a game position set from the FEN, engine to move, and
    // returns the printed output.
    std::string think(const std::string& fen, Move* best = nullptr) {
        Position game;
        setFromFen(game, fen);
        limits.engineSide = game.sideToMove;
        std::string out;
        result = ss().think(game, GameKeys(), limits, [&](const IterationReport& r) { out += xboardThinkingLine(r); });
        if (best) *best = result.move;
        return out;
    }
    // The same through the xboard front end, with what it prints after the
    // search (the whisper to a chess server).
    std::string thinkAndTell(XboardFrontEnd& frontEnd, const std::string& fen) {
        Position game;
        setFromFen(game, fen);
        limits.engineSide = game.sideToMove;
        ::testing::internal::CaptureStdout();
        result = ss().think(game, GameKeys(), limits, [&](const IterationReport& r) { frontEnd.iteration(r); });
        frontEnd.searchEnded(result, limits, game, result.elapsed);
        return ::testing::internal::GetCapturedStdout();
    }
    SearchResult result;
};

TEST_F(ThinkTest, FixedDepthRunsEachIterationAndPrintsOneLineEach) {
    limits.fixedDepth = 5;
    Move best;
    const std::vector<std::string> out = lines(think(kMiddlegame, &best));
    ASSERT_EQ(out.size(), 5u);
    for (int d = 1; d <= 5; ++d) {
        const auto t = parseThinkingLine(out[d - 1]);
        ASSERT_TRUE(t) << out[d - 1];
        EXPECT_EQ(t->depth, d);
    }
    EXPECT_EQ(inside().timeLimit(), NO_TIME_LIMIT);
    EXPECT_EQ(result.lastDepth, 5);
    EXPECT_EQ(result.depth, 5);
    EXPECT_TRUE(result.completed);
    EXPECT_FALSE(result.timedOut);
    // The move returned is the first of the last line, with its value.
    const auto last = parseThinkingLine(out[4]);
    ASSERT_TRUE(last && !last->moves.empty());
    EXPECT_EQ(last->moves.front(), best.toText());
    EXPECT_EQ(best.score, last->value);
}

TEST_F(ThinkTest, FixedDepthSearchIsRepeatable) {
    limits.fixedDepth = 5;
    const std::vector<std::string> first = lines(think(kMiddlegame));
    fresh();
    limits.fixedDepth = 5;
    const std::vector<std::string> second = lines(think(kMiddlegame));
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        const auto a = parseThinkingLine(first[i]);
        const auto b = parseThinkingLine(second[i]);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->depth, b->depth);
        EXPECT_EQ(a->value, b->value);
        EXPECT_EQ(a->nodes, b->nodes);
        EXPECT_EQ(a->moves, b->moves);
    }
}

TEST_F(ThinkTest, MateEndsTheIterationsAndRaisesTheBoundWithoutPondering) {
    limits.ponderAllowed = 0;
    Move best;
    const std::vector<std::string> out = lines(think(kMateInOne, &best));
    EXPECT_EQ(best.toText(), "g1g7");
    EXPECT_EQ(best.score, 29999);
    EXPECT_EQ(out.size(), 2u);  // depth 1 cannot see the mate, depth 2 does
    EXPECT_EQ(inside().mateBoundHigh(), 29999);
}

TEST_F(ThinkTest, HistoryIsClearedWhenTheRootSideIsNotTheEngines) {
    limits.fixedDepth = 1;
    Position game;
    setFromFen(game, kStart);
    inside().history(1, 64) = 7;  // a1-h8: no search touches it here
    limits.engineSide = 1;
    ss().think(game, GameKeys(), limits);
    EXPECT_EQ(inside().history(1, 64), 7);
    limits.engineSide = 0;
    ss().think(game, GameKeys(), limits);
    EXPECT_EQ(inside().history(1, 64), 0);
}

TEST_F(ThinkTest, TimeLimitFollowsTheClockRuleTheFixedModesAndAnalysis) {
    struct Case {
        int mode;
        int clock;
        int base;
        int gameMoves;
        bool engineToMove;
        bool analyze;
        int expected;
        // Milliseconds: increment, move overhead, the most per move beside a clock.
        int increment = 0;
        int overhead = 0;
        int cap = 0;
    };
    const Case cases[] = {
        {0, 30000, 30000, 0, true, false, 7500},
        {0, 30000, 30000, 38, true, false, 300000 / 21},  // move 19
        {0, 30000, 30000, 40, true, false, 7500},         // move 20
        {0, 6000, 6000, 90, true, false, 6000},           // move 45
        {0, 5000, 5000, 0, true, false, 1000},
        {0, 2999, 2999, 0, true, false, 500},
        {0, 400, 400, 0, true, false, 400},  // never above a tenth of the clock
        {0, 0, 0, 0, true, false, 0},
        {0, -50, -50, 0, true, false, 0},
        {1, 30000, 7000, 0, true, false, 7000},  // fixed time: baseTime in ms
        {2, 30000, 30000, 0, true, false, 10000000},
        {0, 30000, 30000, 0, false, false, 10000000},  // pondering
        {1, 30000, 7000, 0, true, true, 10000000},     // analysis
        // The overhead comes off every budget, and a clock counts less twenty
        // overheads (a quarter of it at most)...
        {0, 30000, 30000, 0, true, false, 7485, 0, 10},  // the rule on the clock less 200 ms
        {0, 100, 100, 0, true, false, 107, 50, 10},      // a tenth of 0.8 s plus 3/4 of the increment, less 10
        {1, 30000, 7000, 0, true, false, 6990, 0, 10},
        {1, 30000, 5, 0, true, false, 1, 0, 10},  // never below 1 ms
        // ...a clock with a time per move beside it takes the smaller...
        {0, 30000, 30000, 0, true, false, 190, 0, 10, 200},
        {0, 500, 500, 0, true, false, 470, 0, 10, 1000},
        // ...and a low clock with an increment keeps three quarters of what
        // lies beyond the overhead (the increment alone would give 30 ms of 61).
        {0, 6, 6, 0, true, false, 15, 50, 0},
        {0, 6, 6, 0, true, false, 8, 50, 10},
        {0, 1, 1, 0, true, false, 0, 50, 10},
    };
    for (const Case& c : cases) {
        fresh();
        Position& pos = load(kStart);
        limits.timeMode = static_cast<TimeMode>(c.mode);
        limits.clockRemaining = c.clock;
        limits.baseTime = c.base;
        limits.increment = c.increment;
        limits.moveOverhead = c.overhead;
        limits.moveTimeCap = c.cap;
        limits.mode = c.analyze ? SearchMode::Analyse : SearchMode::Play;
        limits.engineSide = c.engineToMove ? pos.sideToMove : !pos.sideToMove;
        inside().movesPlayed() = c.gameMoves;
        inside().depth() = 9;
        inside().searching() = limits;
        EXPECT_EQ(inside().setTimeLimit(), c.expected)
            << "mode " << c.mode << " clock " << c.clock << " moves " << c.gameMoves;
        if (c.engineToMove || c.analyze) {
            EXPECT_EQ(inside().depth(), 0);
        }
    }
}

// The helper threads start when the number of threads is set and live from
// one search to the next; the pool follows the setting up and down, and a
// search that wants more helpers than are pooled starts the missing ones.
TEST_F(ThinkTest, HelperPoolFollowsTheThreadsBetweenSearches) {
    struct Step {
        int prepared;  // 0: the pool is left as it is
        int threads;
        int pooledAfter;
    };
    const Step steps[] = {{4, 4, 3}, {2, 2, 1}, {0, 3, 2}, {1, 1, 0}, {6, 6, 5}, {1, 1, 0}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.threads);
        if (step.prepared > 0) ss().prepareHelpers(step.prepared);
        limits.threads = step.threads;
        limits.fixedDepth = 6;
        Move best;
        think(kMiddlegame, &best);
        Position game;
        setFromFen(game, kMiddlegame);
        EXPECT_TRUE(game.legalMoveLike(best)) << best.toText();
        EXPECT_EQ(result.depth, 6);
        EXPECT_EQ(ss().pooledHelpers(), step.pooledAfter);
    }
}

// The time of a move counts from when the request came, so that the
// engine's own hand-over to the search is part of it; a time in the future
// or none counts from now.
TEST_F(ThinkTest, MoveClockStartsAtTheRequest) {
    const int64_t now = ClockReading::now().totalMillis();
    struct Case {
        int64_t requestedAt;
        int64_t earliest, latest;  // the start, in milliseconds of the system clock
    };
    const Case cases[] = {
        {now - 500, now - 500, now - 500},
        {0, now, now + 5000},
        {now + 60000, now, now + 5000},
    };
    for (const Case& c : cases) {
        inside().searching().requestedAt = c.requestedAt;
        const int64_t start = inside().moveClockStart().totalMillis();
        EXPECT_GE(start, c.earliest) << c.requestedAt - now;
        EXPECT_LE(start, c.latest) << c.requestedAt - now;
    }
}

// With a depth and a time both given, the search ends at whichever comes
// first.
TEST_F(ThinkTest, DepthBesideATimeEndsAtTheEarlierOne) {
    limits.timeMode = TimeMode::FixedTime;
    limits.baseTime = 60000;
    limits.depthLimit = 3;
    think(kMiddlegame);
    EXPECT_EQ(result.lastDepth, 3);
    EXPECT_TRUE(result.completed);
    // A time of nothing beside a deep depth: the first iteration only, or
    // little more, never the depth.
    fresh();
    limits.timeMode = TimeMode::Clock;
    limits.clockRemaining = 0;
    limits.depthLimit = 30;
    think(kMiddlegame);
    EXPECT_LT(result.lastDepth, 8);
    EXPECT_TRUE(result.timedOut);
}

TEST(ThinkingLineTest, LinesAndWhisperSummaryShowTheIterationsFiguresInBothProtocols) {
    IterationReport r;
    r.depth = 2;
    r.value = -35;
    r.elapsed = 12;
    r.nodes = 20;
    r.line = {Move(52, 60, WQUEEN, 0, WPAWN)};  // d7d8q
    EXPECT_EQ(xboardThinkingLine(r), "2 -35 1 20 d7d8q \n");
    // "(%.1f)s Nodes: %u KNPS: %.0f PV: " and the moves.
    char expected[128];
    const float secs = static_cast<float>(12 * 0.001);
    std::snprintf(expected, sizeof expected, "(%.1f)s Nodes: 20 KNPS: %.0f PV: d7d8q ", static_cast<double>(secs),
                  20 * 0.001 / secs);
    EXPECT_EQ(whisperSummary(r), expected);
    r.selDepth = 7;
    r.hashFull = 12;
    EXPECT_EQ(uciInfoLine(r), "info depth 2 seldepth 7 score cp -35 nodes 20 nps 1666 hashfull 12 time 12 pv d7d8q\n");
    // Node counts beyond 32 bits, in both protocols.
    r.nodes = 5000000000;
    r.elapsed = 1000;
    EXPECT_EQ(xboardThinkingLine(r), "2 -35 100 5000000000 d7d8q \n");
    EXPECT_EQ(uciInfoLine(r),
              "info depth 2 seldepth 7 score cp -35 nodes 5000000000 nps 5000000000 hashfull 12 time 1000 pv d7d8q\n");
}

// Coordinate moves to a Move record of the searched position (squares and promotion only).
Move entry(const std::string& text) {
    if (text.empty()) return Move();
    const int from = (text[0] - 'a') + 8 * (text[1] - '1') + 1;
    const int to = (text[2] - 'a') + 8 * (text[3] - '1') + 1;
    const int promo = text.size() > 4 ? (text[4] == 'q'   ? WQUEEN
                                         : text[4] == 'r' ? WROOK
                                         : text[4] == 'n' ? WKNIGHT
                                                          : WBISHOP)
                                      : 0;
    return Move(from, to, promo, 0, 0);
}

// The principal-variation table keeps entries of earlier searches and other
// branches; the line shows only what can be played from the searched
// position, and nothing after a mate. The summary follows the line.
TEST_F(ThinkTest, ThinkingLineStopsWhereThePvStopsBeingPlayable) {
    struct Case {
        const char* name;
        const char* fen;
        std::vector<std::string> pv;  // "" is an empty entry
        const char* printed;
    };
    const char* const afterE4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
    const Case cases[] = {
        {"stale move", kStart, {"e2e4", "e7e5", "d2d3", "b8c6", "e4f5", "g8f6"}, "e2e4 e7e5 d2d3 b8c6 "},
        {"other side's move", afterE4, {"e2e4"}, ""},
        {"after mate", kMateInOne, {"g1g7", "h8g8", "g7g8"}, "g1g7 "},
        {"empty entry", kStart, {"e2e4", "", "e7e5"}, "e2e4 "},
        {"promotion letter", "8/3P4/8/8/8/8/8/k1K5 w - - 0 1", {"d7d8q", "a1a2"}, "d7d8q a1a2 "},
        {"whole line", kStart, {"g1f3", "g8f6", "b1c3"}, "g1f3 g8f6 b1c3 "},
    };
    for (const Case& c : cases) {
        fresh();
        Position& pos = load(c.fen);
        const uint32_t key = pos.hashKey;
        inside().depth() = static_cast<int8_t>(c.pv.size());
        for (std::size_t i = 0; i < c.pv.size(); ++i) inside().pv(static_cast<int>(i), 0) = entry(c.pv[i]);
        std::string printed;
        for (const Move& m : inside().legalLine()) printed += m.toText() + " ";
        EXPECT_EQ(printed, c.printed) << c.name;
        EXPECT_EQ(pos.hashKey, key) << c.name << ": the position is left as it was";
    }
}

// True when the moves can be played in turn from the FEN position.
bool playable(const std::string& fen, const std::vector<std::string>& moves) {
    Position pos;
    return playFrom(pos, fen, moves);
}

// A depth-1 search that fails low at the root finds no line of its own; the
// line of the earlier search (a White move) must not be shown for Black.
TEST_F(ThinkTest, LinesAfterAnEarlierSearchHoldOnlyMovesOfThePositionSearched) {
    limits.fixedDepth = 4;
    think(kMiddlegame);
    limits.fixedDepth = 1;
    const char* const rookDown = "4k3/8/8/8/8/8/8/R3K3 b - - 0 1";
    const std::vector<std::string> out = lines(think(rookDown));
    ASSERT_EQ(out.size(), 1u);
    const auto t = parseThinkingLine(out[0]);
    ASSERT_TRUE(t) << out[0];
    EXPECT_TRUE(playable(rookDown, t->moves)) << out[0];

    // Deeper searches of other positions: every line can be played out.
    const char* const fens[] = {kStart, kMateInOne,
                                "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4"};
    for (const char* fen : fens) {
        limits.fixedDepth = 5;
        for (const std::string& l : lines(think(fen))) {
            const auto line = parseThinkingLine(l);
            ASSERT_TRUE(line) << l;
            EXPECT_TRUE(playable(fen, line->moves)) << fen << ": " << l;
        }
    }
}

// While pondering the opponent is to move in the searched position; the
// interface reads the score as the engine's, so it is shown negated. An
// analysis shows it for the side to move.
TEST(ThinkingLineTest, PonderingLinesShowTheScoreFromTheEngineSide) {
    for (const bool pondering : {false, true}) {
        IterationReport r;
        r.depth = 1;
        r.value = 35;
        r.pondering = pondering;
        r.line = {Move(13, 29, 0, 0, WPAWN)};
        const auto t = parseThinkingLine(xboardThinkingLine(r).substr(0, xboardThinkingLine(r).size() - 1));
        ASSERT_TRUE(t);
        EXPECT_EQ(t->value, pondering ? -35 : 35);
    }
}

// An iteration cut short by a limit is not reported; the search's figures
// still say how far it got.
TEST_F(ThinkTest, StoppedIterationIsNotReported) {
    limits.fixedDepth = 12;
    limits.nodeLimit = 3000;
    const std::vector<std::string> out = lines(think(kMiddlegame));
    EXPECT_TRUE(result.timedOut);
    EXPECT_FALSE(result.completed);
    EXPECT_EQ(static_cast<int>(out.size()), result.lastDepth);
    EXPECT_EQ(result.depth, result.lastDepth + 1);
    EXPECT_GE(result.elapsed, 0);
}

TEST_F(ThinkTest, WhispersGoToTheServerOnlyInIcsMode) {
    LineWriter writer(std::cout);
    XboardFrontEnd server(writer);
    server.icsMode = true;
    std::string out = thinkAndTell(server, kMateInOne);
    EXPECT_NE(out.find("tellics whisper mate in 1\n"), std::string::npos) << out;

    fresh();
    limits.fixedDepth = 2;
    out = thinkAndTell(server, kStart);
    // "Depth: %d Value: %.2fs Time: %.1f" and the summary of the last line.
    const std::vector<std::string> outLines = lines(out);
    ASSERT_EQ(outLines.size(), 3u) << out;
    const std::string& w = outLines[2];
    const auto last = parseThinkingLine(outLines[1]);
    ASSERT_TRUE(last);
    char value[32];
    std::snprintf(value, sizeof value, "%.2fs", last->value * 0.01);
    EXPECT_EQ(w.rfind("tellics whisper Depth: 2 Value: " + std::string(value) + " Time: ", 0), 0u) << w;
    const std::string tail = " Nodes: " + std::to_string(last->nodes) + " ";
    EXPECT_NE(w.find(")s" + tail), std::string::npos) << w;
    EXPECT_EQ(w.substr(w.size() - last->line().size() - 4), "PV: " + last->line()) << w;

    fresh();
    XboardFrontEnd plain(writer);
    out = thinkAndTell(plain, kMateInOne);
    EXPECT_EQ(out.find("tellics"), std::string::npos);
}

// The first window lies around the material balance; where the value lies
// outside it (or the balance favours the side not to move), the root is
// searched again: the first iteration always has the exact value and a move,
// also when the opponent is to move, as in a ponder search.
TEST_F(ThinkTest, FirstIterationHasTheExactValueAndAMove) {
    const char* const positions[] = {
        "4k3/8/8/8/8/8/8/R3K3 b - - 0 1",                                  // the side to move a rook down
        "8/8/8/8/5R2/2pk4/5K2/8 b - - 0 1",                                // likewise, with a pawn
        "2q1r1k1/1ppb4/r2p1Pp1/p4n1p/2P1n3/5NPP/PP3Q1K/2BRRB2 w - - 0 1",  // below the window
        "1K1k4/1P6/8/8/8/8/r7/2R5 w - - 0 1",                              // above it
        kMiddlegame,                                                       // inside it
    };
    for (const char* fen : positions) {
        for (const bool opponentToMove : {false, true}) {
            SCOPED_TRACE(std::string(fen) + (opponentToMove ? ", the opponent to move" : ""));
            fresh();
            load(fen);
            const int exact = search(1, 0);

            fresh();
            Position game;
            setFromFen(game, fen);
            limits.fixedDepth = 1;
            const uint8_t other = game.sideToMove == WHITE ? BLACK : WHITE;
            limits.engineSide = opponentToMove ? other : game.sideToMove;
            std::vector<IterationReport> reports;
            result = ss().think(game, GameKeys(), limits, [&](const IterationReport& r) { reports.push_back(r); });
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0].value, exact);
            ASSERT_FALSE(reports[0].line.empty());
            EXPECT_TRUE(reports[0].line[0].sameAs(result.move));
        }
    }
}

// Neither a limit nor a command cuts the first iteration short, so even
// the shortest search answers with a searched move: here the mate, where the
// first generated move loses the queen. Only the end of the program does.
TEST_F(ThinkTest, FirstIterationIsAlwaysCompleted) {
    const char* const scholarsMate = "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4";
    for (const bool command : {false, true}) {
        SCOPED_TRACE(command ? "a command before the search" : "a limit of ten nodes");
        fresh();
        limits.fixedDepth = 6;
        if (command)
            ss().abandon();
        else
            limits.nodeLimit = 10;
        Move best;
        const std::vector<std::string> out = lines(think(scholarsMate, &best));
        EXPECT_EQ(best.toText(), "h5f7");
        EXPECT_EQ(result.lastDepth, 1);
        EXPECT_EQ(out.size(), 1u);
    }

    // No time at all: the clock is read in the first iteration here (it
    // takes some 3000 nodes) and still waits for its end.
    fresh();
    limits.fixedDepth = 1;
    Move unhurried;
    think(kMiddlegame, &unhurried);
    ASSERT_GT(result.nodes, 2048u);
    fresh();
    limits.timeMode = TimeMode::FixedTime;
    limits.baseTime = 0;
    Move hurried;
    think(kMiddlegame, &hurried);
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.lastDepth, 1);
    EXPECT_TRUE(hurried.sameAs(unhurried)) << hurried.toText() << " " << unhurried.toText();

    fresh();
    ss().quit();
    Move best;
    EXPECT_EQ(think(scholarsMate, &best), "");
    EXPECT_TRUE(best.isEmpty());
    EXPECT_EQ(result.lastDepth, 0);
}

// The root chooses among the moves it is given only: every line starts with
// one of them, and the root's value, which holds for those moves alone,
// never goes to the table.
TEST_F(ThinkTest, RootChoosesAmongTheGivenMovesOnly) {
    const char* const scholarsMate = "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4";
    Position game;
    setFromFen(game, scholarsMate);
    const MoveList legal = game.legalMoves();
    for (int k = 0; k < legal.size(); ++k)
        if (legal.at(k).toText() == "a2a3" || legal.at(k).toText() == "b1c3") limits.rootMoves.push_back(legal.at(k));
    ASSERT_EQ(limits.rootMoves.size(), 2u);
    // Three plies: no line of the search comes back to the root position.
    limits.fixedDepth = 3;
    Move best;
    const std::vector<std::string> out = lines(think(scholarsMate, &best));
    ASSERT_EQ(out.size(), 3u);
    for (const std::string& l : out) {
        const auto t = parseThinkingLine(l);
        ASSERT_TRUE(t && !t->moves.empty()) << l;
        EXPECT_TRUE(t->moves.front() == "a2a3" || t->moves.front() == "b1c3") << l;
    }
    EXPECT_TRUE(best.toText() == "a2a3" || best.toText() == "b1c3") << best.toText();
    EXPECT_FALSE(table().probe(game, game.sideToMove));
}

// A search for a mate in n ends once one is found, or after 2n iterations.
TEST_F(ThinkTest, MateSearchEndsOnTheMateOrAfterTwiceItsMoves) {
    // White mates in two: Kc7 (or Kb6) first, the rook on the back rank next.
    const char* const mateInTwo = "k7/8/2K5/8/8/8/8/7R w - - 0 1";
    struct Case {
        const char* fen;
        int mateIn;
        int lastDepth;  // 0: at most 2 * mateIn
        bool mate;
    };
    const Case cases[] = {
        {kMateInOne, 3, 2, true},  // a mate is seen one ply beyond its move
        {mateInTwo, 1, 2, false},
        {mateInTwo, 2, 0, true},
        {kStart, 2, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " mate " + std::to_string(c.mateIn));
        fresh();
        limits.fixedDepth = MAX_ITERATION;
        limits.mateIn = c.mateIn;
        think(c.fen);
        if (c.lastDepth)
            EXPECT_EQ(result.lastDepth, c.lastDepth);
        else
            EXPECT_LE(result.lastDepth, 2 * c.mateIn);
        EXPECT_EQ(result.lastValue >= 30000 - (2 * c.mateIn - 1), c.mate) << result.lastValue;
    }
}

// Each search owns nothing but its memory and the tables it is given: two
// searches on two tables, side by side on two threads, find what each finds
// alone, node for node.
TEST(SearchSideBySideTest, TwoSearchesOnTheirOwnTablesFindWhatEachFindsAlone) {
    const char* const fens[] = {kMiddlegame, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"};
    const auto searchAlone = [](const char* fen) {
        HashTables tables(65535);
        SearchState search(tables);
        Position game;
        setFromFen(game, fen);
        return search.think(game, GameKeys(), SearchLimits::fixedDepthSearch(6, game.sideToMove));
    };
    SearchResult alone[2];
    for (int i = 0; i < 2; ++i) alone[i] = searchAlone(fens[i]);
    SearchResult together[2];
    std::thread second([&] { together[1] = searchAlone(fens[1]); });
    together[0] = searchAlone(fens[0]);
    second.join();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(fens[i]);
        EXPECT_GT(alone[i].nodes, 1000u);
        EXPECT_EQ(together[i].nodes, alone[i].nodes);
        EXPECT_EQ(together[i].score, alone[i].score);
        EXPECT_TRUE(together[i].move.sameAs(alone[i].move)) << together[i].move.toText();
    }
}

// A ponderhit that arrives after the request is handed over but before the
// search starts is not lost: the search is timed from its start.
TEST_F(ThinkTest, PonderhitBeforeTheSearchStartsMakesItATimedOne) {
    limits.mode = SearchMode::Ponder;
    limits.ponderBecomesTimed = true;
    limits.timeMode = TimeMode::FixedTime;
    limits.baseTime = 50;
    ss().beginRequest(SearchMode::Ponder);
    EXPECT_TRUE(ss().isPondering());
    ss().ponderHit();
    EXPECT_FALSE(ss().isPondering());
    think(kMiddlegame);
    EXPECT_TRUE(result.timedOut);
    EXPECT_FALSE(ss().isAbandoned());

    // Handed over again, the abandon of the last request is cleared.
    ss().abandon();
    ss().beginRequest(SearchMode::Play);
    EXPECT_FALSE(ss().isAbandoned());
    EXPECT_FALSE(ss().isPondering());
}

TEST_F(ThinkTest, AnalysisHoldsAtDepth31UntilInterrupted) {
    limits.mode = SearchMode::Analyse;
    limits.timeMode = TimeMode::Clock;
    Position game;
    // Every move of the root is a draw by the fifty-move rule, which makes
    // every iteration instant.
    setFromFen(game, "4k3/8/8/8/8/8/8/4K3 w - - 100 90");
    limits.engineSide = game.sideToMove;
    // Every iteration returns at once; the command comes well after the
    // last one, and think waits for it.
    std::thread command([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ss().abandon();
    });
    std::string printed;
    ss().think(game, GameKeys(), limits, [&](const IterationReport& r) { printed += xboardThinkingLine(r); });
    command.join();
    const std::vector<std::string> out = lines(printed);
    ASSERT_EQ(out.size(), 31u);
    EXPECT_EQ(out.back().substr(0, 3), "31 ");
    EXPECT_EQ(inside().depth(), 31);
}

}  // namespace
