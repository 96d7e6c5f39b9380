// UCI through the engine program, as a UCI client drives it: the handshake,
// each form of "go", "stop" and "ponderhit" timing, "isready" during a
// search, the position forms, bad input, and the same fixed-depth search in
// both protocols.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board/move.h"
#include "board/position.h"
#include "search/limits.h"
#include "tests/support/engine_process.h"
#include "tests/support/fen_util.h"
#include "tests/support/temp_file.h"
#include "tests/support/thinking_line.h"

namespace {

using Lines = std::vector<std::string>;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

const char* const kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const kMiddlegame = "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10";

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The legal moves (as text) of the position after the moves from the FEN.
std::vector<std::string> legalAfter(const std::string& fen, const std::vector<std::string>& moves = {}) {
    Position pos;
    if (!playFrom(pos, fen, moves)) return {};
    return legalTexts(pos);
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// One "info depth ..." line: "info depth D seldepth S [multipv K] score
// (cp|mate) V nodes N nps P hashfull H time T [pv ...]", in that order.
struct Info {
    int depth = 0;
    int selDepth = 0;
    int multiPv = 0;    // 0 when the line has no multipv field
    std::string score;  // "cp 12" or "mate 3"
    uint64_t nodes = 0;
    int hashFull = 0;
    std::vector<std::string> pv;
};

std::optional<Info> parseInfo(const std::string& line) {
    const std::vector<std::string> w = words(line);
    std::size_t i = 0;
    const auto field = [&](const char* name) -> std::optional<std::string> {
        if (i + 1 >= w.size() || w[i] != name) return std::nullopt;
        i += 2;
        return w[i - 1];
    };
    if (w.empty() || w[0] != "info") return std::nullopt;
    i = 1;
    Info info;
    const auto depth = field("depth");
    const auto selDepth = field("seldepth");
    if (!depth || !selDepth) return std::nullopt;
    info.depth = std::stoi(*depth);
    info.selDepth = std::stoi(*selDepth);
    if (i < w.size() && w[i] == "multipv") info.multiPv = std::stoi(*field("multipv"));
    if (i + 2 >= w.size() || w[i] != "score" || (w[i + 1] != "cp" && w[i + 1] != "mate")) return std::nullopt;
    info.score = w[i + 1] + " " + w[i + 2];
    i += 3;
    const auto nodes = field("nodes");
    const auto nps = field("nps");
    const auto hashFull = field("hashfull");
    const auto time = field("time");
    if (!nodes || !nps || !hashFull || !time) return std::nullopt;
    info.nodes = std::stoull(*nodes);
    info.hashFull = std::stoi(*hashFull);
    if (i < w.size()) {
        if (w[i] != "pv") return std::nullopt;
        info.pv.assign(w.begin() + static_cast<std::ptrdiff_t>(i) + 1, w.end());
    }
    return info;
}

// What "setoption name Threads value n" answers: nothing, or on a machine
// with fewer hardware threads a notice of what that costs.
Lines threadsNotice(int n) {
    const unsigned hardware = std::thread::hardware_concurrency();
    if (hardware == 0 || n <= static_cast<int>(hardware)) return {};
    return {"info string setoption: Threads " + std::to_string(n) + " is more than the " + std::to_string(hardware) +
            " hardware threads of this machine: the threads share the cores, so each searches more slowly and the "
            "search as a whole gains nothing"};
}

class UciProtocolTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<EngineProcess>(TOLVANE_BINARY);
        ASSERT_TRUE(engine->skipStartup());
        engine->send("uci");
        const auto lines = engine->readUntil("uciok");
        ASSERT_TRUE(lines) << "no uciok";
        handshake = *lines;
    }

    // Sends the lines, then "isready"; returns what came before "readyok".
    Lines exchange(const Lines& send, milliseconds timeout = milliseconds(5000)) {
        for (const auto& l : send) engine->send(l);
        engine->send("isready");
        auto lines = engine->readUntil("readyok", timeout);
        if (!lines) {
            ADD_FAILURE() << "no readyok";
            return engine->lastLines();
        }
        lines->pop_back();
        return *lines;
    }

    // Lines up to and including the next "bestmove".
    std::optional<Lines> untilBestmove(milliseconds timeout = milliseconds(10000)) {
        return engine->readUntilMatch([](const std::string& l) { return startsWith(l, "bestmove"); }, timeout);
    }

    std::unique_ptr<EngineProcess> engine;
    Lines handshake;
};

TEST_F(UciProtocolTest, Handshake) {
    EXPECT_EQ(
        handshake,
        (Lines{"id name Tolvane 1.31", "id author The Tolvane developers",
               "option name Hash type spin default 2 min 1 max 32769", "option name Ponder type check default true",
               "option name Threads type spin default 1 min 1 max " + std::to_string(maxSearchThreads()),
               "option name MultiPV type spin default 1 min 1 max 64",
               "option name Move Overhead type spin default 10 min 0 max 5000", "option name Clear Hash type button",
               "option name OwnBook type check default true", "option name BookFile type string default Tolvane.obk",
               "uciok"}));
    // No xboard or console lines: a line without a UCI command is named as
    // unknown, and words before a command are skipped.
    EXPECT_EQ(exchange({"xboard", "protover 2", "new", "e2e4", "ucinewgame", "junk debug on", ""}),
              (Lines{"info string unknown command: xboard", "info string unknown command: protover",
                     "info string unknown command: new", "info string unknown command: e2e4"}));
    // A second "uci" identifies again.
    engine->send("uci");
    EXPECT_TRUE(engine->readUntil("uciok"));
}

TEST_F(UciProtocolTest, EachGoFormAnswersOneLegalBestmove) {
    struct Case {
        const char* go;
        int maxMillis;  // the answer comes within
    };
    const Case cases[] = {
        {"go depth 4", 5000},
        {"go movetime 300", 1500},
        {"go wtime 3000 btime 3000 winc 100 binc 100", 1500},
        {"go wtime 60000 btime 60000 movestogo 200", 1500},
        {"go nodes 3000", 5000},
        {"go btime 100 wtime 900 binc 0 winc 0", 1000},  // the mover's (White's) own clock counts
    };
    const std::vector<std::string> legal = legalAfter(kStart, {"e2e4", "e7e5"});
    for (const Case& c : cases) {
        engine->send("position startpos moves e2e4 e7e5");
        const auto start = Clock::now();
        engine->send(c.go);
        const auto lines = untilBestmove();
        ASSERT_TRUE(lines) << c.go;
        const auto ms = std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
        EXPECT_LE(ms, c.maxMillis) << c.go;
        const std::vector<std::string> best = words(lines->back());
        ASSERT_GE(best.size(), 2u);
        EXPECT_TRUE(contains(legal, best[1])) << c.go << ": " << lines->back();
        if (best.size() > 2) {
            ASSERT_EQ(best.size(), 4u);
            EXPECT_EQ(best[2], "ponder");
            EXPECT_TRUE(contains(legalAfter(kStart, {"e2e4", "e7e5", best[1]}), best[3])) << lines->back();
        }
        std::optional<Info> last;
        for (size_t i = 0; i + 1 < lines->size(); ++i) {
            const auto info = parseInfo((*lines)[i]);
            ASSERT_TRUE(info) << c.go << ": " << (*lines)[i];
            last = info;
        }
        ASSERT_TRUE(last) << c.go;
        EXPECT_EQ(last->pv.front(), best[1]) << c.go;
        if (std::string(c.go) == "go depth 4") {
            EXPECT_EQ(last->depth, 4);
        }
        if (std::string(c.go) == "go nodes 3000") {
            EXPECT_LE(last->nodes, 3000u);
        }
        // Exactly one answer.
        EXPECT_EQ(exchange({}), Lines{}) << c.go;
    }
}

// "go infinite" answers only after "stop", and "isready" is answered while
// it runs. The search goes on printing deeper iterations meanwhile, so the
// test reads the lines that come and checks that none is an answer.
TEST_F(UciProtocolTest, InfiniteWaitsForStopAndIsreadyIsAnsweredMeanwhile) {
    engine->send("position fen 7k/8/5K2/8/8/8/8/6Q1 w - - 0 1");  // a mate in one ends no infinite search
    engine->send("go infinite");
    const auto during =
        engine->readUntilMatch([](const std::string& l) { return !startsWith(l, "info"); }, milliseconds(500));
    EXPECT_FALSE(during) << "an answer before stop: " << engine->lastLines().back();
    for (const std::string& line : exchange({})) EXPECT_TRUE(startsWith(line, "info")) << line;

    const auto start = Clock::now();
    engine->send("stop");
    const auto lines = untilBestmove(milliseconds(5000));
    ASSERT_TRUE(lines);
    RecordProperty("stop_latency_ms",
                   std::to_string(std::chrono::duration_cast<milliseconds>(Clock::now() - start).count()));
    for (std::size_t i = 0; i + 1 < lines->size(); ++i) EXPECT_TRUE(startsWith((*lines)[i], "info")) << (*lines)[i];
    EXPECT_EQ(words(lines->back())[1], "g1g7");
    EXPECT_EQ(exchange({}), Lines{});  // one answer only
}

// "d" shows the board, its FEN and its book key; "eval" the static
// evaluation in pawns from White's side.
TEST_F(UciProtocolTest, BoardAndEvaluationByHand) {
    struct Case {
        const char* position;
        const char* fen;         // of the "Fen:" line
        const char* key;         // of the "Key:" line, or nullptr to leave it unchecked
        const char* evaluation;  // the start of the "eval" line
    };
    const Case cases[] = {
        {"position startpos", kStart, "463B96181691FC9C", "Final evaluation +0."},
        {"position startpos moves e2e4 c7c5 g1f3", "rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2",
         nullptr, "Final evaluation "},
        // The move number follows the FEN's; Black, a queen down, is to move.
        {"position fen 3qk3/8/8/8/8/8/8/3QKQ2 w - - 7 40 moves e1e2", "3qk3/8/8/8/8/8/4K3/3Q1Q2 b - - 8 40", nullptr,
         "Final evaluation +"},
        {"position fen 3qkq2/8/8/8/8/8/8/4K3 w - - 0 1", "3qkq2/8/8/8/8/8/8/4K3 w - - 0 1", nullptr,
         "Final evaluation -"},
        {"position fen 8/8/8/8/8/8/8/K1k5 b - - 3 40 moves c1c2", "8/8/8/8/8/8/2k5/K7 w - - 4 41", nullptr,
         "Final evaluation +0.00 (white side)"},
    };
    for (const Case& c : cases) {
        const Lines board = exchange({c.position, "d"});
        ASSERT_EQ(board.size(), 21u) << c.position;
        EXPECT_EQ(board[0], " +---+---+---+---+---+---+---+---+");
        EXPECT_EQ(board[17], "   a   b   c   d   e   f   g   h");
        EXPECT_EQ(board[19], std::string("Fen: ") + c.fen) << c.position;
        EXPECT_TRUE(startsWith(board[20], "Key: ")) << board[20];
        if (c.key) {
            EXPECT_EQ(board[20], std::string("Key: ") + c.key);
        }
        const Lines evaluation = exchange({"eval"});
        ASSERT_EQ(evaluation.size(), 1u);
        EXPECT_TRUE(startsWith(evaluation[0], c.evaluation)) << c.position << ": " << evaluation[0];
        EXPECT_NE(evaluation[0].find(" (white side)"), std::string::npos) << evaluation[0];
    }
    EXPECT_EQ(exchange({"position startpos moves e2e4", "d"})[1], " | r | n | b | q | k | b | n | r | 8");
    EXPECT_EQ(exchange({"position fen 4k3/8/8/8/8/8/8/4K2P w - - 0 1", "eval"}).back(),
              "Final evaluation: none (a pawn stands on the first or last rank)");
}

// "go perft N": a line per root move, an empty line, the total; no bestmove.
TEST_F(UciProtocolTest, GoPerftCountsTheLeavesBelowEachMove) {
    const Lines lines = exchange({"position startpos", "go perft 3"});
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_TRUE(contains(lines, "e2e4: 600"));
    EXPECT_TRUE(contains(lines, "g1f3: 440"));
    EXPECT_EQ(lines[20], "");
    EXPECT_EQ(lines[21], "Nodes searched: 8902");
    EXPECT_EQ(exchange({"position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "go perft 1"}).back(),
              "Nodes searched: 26");
    const std::pair<const char*, const char*> refused[] = {
        {"go perft 0", "info string Illegal depth: 0 (perft and divide count 1 to 31 plies)"},
        {"go perft", "info string go perft: a number of plies is needed, not ''"},
        {"go perft two", "info string go perft: a number of plies is needed, not 'two'"},
    };
    for (const auto& [go, said] : refused) EXPECT_EQ(exchange({go}), Lines{said});
}

// "bench" over UCI counts the recorded signature and leaves the game alone.
TEST_F(UciProtocolTest, BenchGivesTheSignature) {
    std::ifstream file(std::string(TOLVANE_SOURCE_DIR) + "/tests/bench.signature");
    std::string signature;
    file >> signature;
    ASSERT_FALSE(signature.empty());
    const Lines before = exchange({"position startpos moves e2e4", "d"});
    engine->send("bench");
    const auto lines =
        engine->readUntilMatch([](const std::string& l) { return startsWith(l, "Bench: "); }, milliseconds(120000));
    ASSERT_TRUE(lines);
    EXPECT_TRUE(startsWith(lines->back(), "Bench: " + signature + " nodes, ")) << lines->back();
    EXPECT_EQ(exchange({"d"}), before);
}

// After "ucinewgame" a search prints what a freshly started engine prints,
// times and speeds aside (and the root moves named after the first second,
// which a slow build reaches): nothing learnt in the game before is kept.
TEST_F(UciProtocolTest, UcinewgameAnswersAsAFreshEngine) {
    const auto search = [](EngineProcess& e, const std::string& position) {
        e.send(position);
        e.send("go depth 7");
        const auto lines =
            e.readUntilMatch([](const std::string& l) { return startsWith(l, "bestmove"); }, milliseconds(20000));
        EXPECT_TRUE(lines) << position;
        Lines kept;
        for (const std::string& line : lines.value_or(Lines{})) {
            if (line.find(" currmove ") != std::string::npos) continue;
            std::string text;
            const std::vector<std::string> w = words(line);
            for (std::size_t i = 0; i < w.size(); ++i) {
                if (w[i] == "nps" || w[i] == "time") {
                    ++i;
                    continue;
                }
                text += w[i] + " ";
            }
            kept.push_back(text);
        }
        return kept;
    };
    const std::string game = "position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6";
    const std::string next = "position startpos moves d2d4 d7d5 c2c4 e7e6";
    search(*engine, game);
    engine->send("ucinewgame");
    const Lines after = search(*engine, next);
    EngineProcess fresh(TOLVANE_BINARY);
    ASSERT_TRUE(fresh.skipStartup());
    fresh.send("uci");
    ASSERT_TRUE(fresh.readUntil("uciok"));
    EXPECT_EQ(after, search(fresh, next));
}

TEST_F(UciProtocolTest, StopEndsABusySearchWithinATenthOfASecond) {
    engine->send("position startpos");
    engine->send("go infinite");
    ASSERT_TRUE(engine->readUntilMatch([](const std::string& l) { return startsWith(l, "info depth 6"); }));
    const auto start = Clock::now();
    engine->send("stop");
    const auto lines = untilBestmove(milliseconds(2000));
    ASSERT_TRUE(lines);
    const auto latency = std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
    EXPECT_LE(latency, 100);
    std::printf("stop latency: %lld ms\n", static_cast<long long>(latency));
    EXPECT_TRUE(contains(legalAfter(kStart), words(lines->back())[1]));
}

TEST_F(UciProtocolTest, PonderWaitsForPonderhitThenPlaysOnTheClock) {
    engine->send("position startpos moves e2e4 e7e5 g1f3");
    engine->send("go ponder wtime 5000 btime 5000");
    EXPECT_FALSE(
        engine->readUntilMatch([](const std::string& l) { return startsWith(l, "bestmove"); }, milliseconds(1500)));
    const auto start = Clock::now();
    engine->send("ponderhit");
    const auto lines = untilBestmove(milliseconds(3000));
    ASSERT_TRUE(lines);
    // The clock rule gives 500 ms at 5 seconds left, counted from ponderhit.
    const auto ms = std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
    EXPECT_LE(ms, 1000);
    EXPECT_TRUE(contains(legalAfter(kStart, {"e2e4", "e7e5", "g1f3"}), words(lines->back())[1]));

    // A ponder search ended by stop answers at once.
    engine->send("go ponder wtime 5000 btime 5000");
    EXPECT_FALSE(
        engine->readUntilMatch([](const std::string& l) { return startsWith(l, "bestmove"); }, milliseconds(300)));
    const auto stopped = Clock::now();
    engine->send("stop");
    ASSERT_TRUE(untilBestmove(milliseconds(2000)));
    EXPECT_LE(std::chrono::duration_cast<milliseconds>(Clock::now() - stopped).count(), 100);
    EXPECT_EQ(exchange({"stop", "ponderhit"}), Lines{});  // nothing is running: silence
}

TEST_F(UciProtocolTest, PositionForms) {
    struct Case {
        const char* position;
        const char* fen;
        std::vector<std::string> moves;  // the moves that stand
        const char* complaint;           // start of the expected info string, or ""
    };
    const Case cases[] = {
        {"position startpos", kStart, {}, ""},
        {"position startpos moves e2e4 c7c5 g1f3", kStart, {"e2e4", "c7c5", "g1f3"}, ""},
        {"position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1g1 e8c8",
         "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
         {"e1g1", "e8c8"},
         ""},
        {"position fen 8/P6k/8/8/8/8/8/K7 w - - moves a7a8q", "8/P6k/8/8/8/8/8/K7 w - - 0 1", {"a7a8q"}, ""},
        {"position startpos moves e2e4 e7e5 e1e3 g1f3",
         kStart,
         {"e2e4", "e7e5"},
         "info string position: illegal move 'e1e3'"},
        {"position startpos moves e2e4 e2e4", kStart, {"e2e4"}, "info string position: illegal move 'e2e4'"},
    };
    for (const Case& c : cases) {
        const Lines out = exchange({c.position});
        if (*c.complaint) {
            ASSERT_EQ(out.size(), 1u) << c.position;
            EXPECT_TRUE(startsWith(out[0], c.complaint)) << out[0];
        } else {
            EXPECT_EQ(out, Lines{}) << c.position;
        }
        engine->send("go depth 2");
        const auto lines = untilBestmove();
        ASSERT_TRUE(lines);
        EXPECT_TRUE(contains(legalAfter(c.fen, c.moves), words(lines->back())[1]))
            << c.position << ": " << lines->back();
    }
}

TEST_F(UciProtocolTest, RepeatedPositionsOfTheGameCountAsInAGame) {
    // White, eight pawns down, has seen the knights go out and back twice:
    // going out a third time repeats the position a third time, a draw.
    const std::string fen = "position fen rnbqkbnr/pppppppp/8/8/8/8/8/RNBQKBNR w KQkq - 0 1";
    const auto lastInfo = [&](const std::string& position) {
        EXPECT_EQ(exchange({position}), Lines{});
        engine->send("go depth 3");
        const auto lines = untilBestmove();
        EXPECT_TRUE(lines && lines->size() >= 2);
        return lines ? Lines{(*lines)[lines->size() - 2], lines->back()} : Lines{};
    };
    const Lines fresh = lastInfo(fen);
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_EQ(fresh[0].find("score cp 0 "), std::string::npos) << fresh[0];
    const Lines repeated = lastInfo(fen + " moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8");
    ASSERT_EQ(repeated.size(), 2u);
    EXPECT_NE(repeated[0].find("score cp 0 "), std::string::npos) << repeated[0];
}

TEST_F(UciProtocolTest, UnplayablePositionsAnswerBestmoveNone) {
    struct Case {
        const char* position;
        const char* complaint;
    };
    const Case cases[] = {
        {"position fen 8/8/8/8/8/8/8/8/8 w - - 0 1", "info string position: malformed FEN"},
        {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1BNR w kq - 0 1",
         "info string position: unplayable position"},
        {"position fen 4k3/8/8/8/8/8/8/4K2P w - - 0 1 moves e1e2", "info string position: unplayable position"},
        {"position fen xyz", "info string position: malformed FEN"},
        {"position fen rnbqkbnr/ppppXppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
         "info string position: malformed FEN"},
        {"position fen rnbqkbnr/pppp9/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "info string position: malformed FEN"},
        {"position fen rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "info string position: malformed FEN"},
        {"position fen rnbqkbnr/pppppppp/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "info string position: malformed FEN"},
        {"position fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1 x", "info string position: malformed FEN"},
        {"position fen", "info string position: malformed FEN"},
        {"position", "info string position: startpos or fen expected"},
        {"position e2e4", "info string position: startpos or fen expected"},
    };
    for (const Case& c : cases) {
        const Lines out = exchange({c.position});
        ASSERT_GE(out.size(), 1u) << c.position;
        EXPECT_TRUE(startsWith(out[0], c.complaint)) << c.position << ": " << out[0];
        const auto start = Clock::now();
        engine->send("go wtime 10000 btime 10000");
        const auto lines = untilBestmove(milliseconds(2000));
        ASSERT_TRUE(lines) << c.position;
        EXPECT_EQ(lines->back(), "bestmove 0000") << c.position;
        EXPECT_LE(std::chrono::duration_cast<milliseconds>(Clock::now() - start).count(), 200);
    }
    // Stalemate and mate: no legal move, no complaint, the score of the end.
    const std::pair<const char*, const char*> ends[] = {
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "info depth 0 score cp 0"},
        {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "info depth 0 score mate 0"},
    };
    for (const auto& [fen, score] : ends) {
        EXPECT_EQ(exchange({std::string("position fen ") + fen}), Lines{});
        engine->send("go depth 5");
        const auto lines = untilBestmove(milliseconds(2000));
        ASSERT_TRUE(lines);
        EXPECT_EQ(*lines, (Lines{score, "bestmove 0000"}));
        // Asked to think until stopped, the engine waits for "stop" even then.
        engine->send("go infinite");
        EXPECT_FALSE(untilBestmove(milliseconds(300)));
        engine->send("stop");
        const auto stopped = untilBestmove(milliseconds(2000));
        ASSERT_TRUE(stopped);
        EXPECT_EQ(*stopped, (Lines{score, "bestmove 0000"}));
    }
    // A sound position afterwards is searched as usual.
    engine->send("position startpos");
    engine->send("go depth 1");
    const auto lines = untilBestmove();
    ASSERT_TRUE(lines);
    EXPECT_TRUE(contains(legalAfter(kStart), words(lines->back())[1]));
}

// A bad number is named, and a bad limit stands for the smallest search
// it could mean, never for a search without end.
TEST_F(UciProtocolTest, BadGoParametersAreNamedAndGiveTheSmallestSearch) {
    struct Case {
        const char* go;
        const char* complaint;
        int depth;  // of the last iteration; 0: any
    };
    const Case cases[] = {
        {"go depth 0", "info string go: depth 0 is not positive; depth 1 is searched", 1},
        {"go depth -3", "info string go: depth -3 is not positive; depth 1 is searched", 1},
        {"go depth x", "info string go: depth needs a number; depth 1 is searched", 1},
        {"go depth", "info string go: depth needs a number; depth 1 is searched", 1},
        {"go nodes 0", "info string go: nodes 0 is not positive; one iteration is searched", 1},
        {"go movetime 0", "info string go: movetime 0 is not positive; the shortest time is used", 0},
        {"go movetime", "info string go: movetime needs a number; the shortest time is used", 0},
        {"go wtime btime 5000", "info string go: wtime needs a number; counts as 0", 0},
        {"go wtime -100 btime 5000", "info string go: a negative time counts as 0", 0},
        {"go mate 0", "info string go: mate 0 is not positive; a mate in 1 is searched", 2},
        {"go depth 99 nodes 2000", "info string go: depth 99 is beyond 31; 31 is searched", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.go);
        engine->send("position startpos");
        const auto start = Clock::now();
        engine->send(c.go);
        const auto lines = untilBestmove(milliseconds(2000));
        ASSERT_TRUE(lines);
        EXPECT_LE(std::chrono::duration_cast<milliseconds>(Clock::now() - start).count(), 1000);
        ASSERT_GE(lines->size(), 3u);
        EXPECT_EQ(lines->front(), c.complaint);
        EXPECT_TRUE(contains(legalAfter(kStart), words(lines->back())[1]));
        const auto last = parseInfo((*lines)[lines->size() - 2]);
        ASSERT_TRUE(last);
        if (c.depth) {
            EXPECT_EQ(last->depth, c.depth);
        }
    }
}

// "searchmoves" restricts the root's choice to the legal moves it names;
// "mate n" ends on a mate in n or at twice n plies.
TEST_F(UciProtocolTest, SearchmovesAndMate) {
    struct Case {
        const char* position;
        const char* go;
        std::vector<std::string> best;  // one of them
        const char* complaint;          // or nullptr
        const char* score;              // of the last iteration, or nullptr
        int depth;                      // of the last iteration, 0: any
    };
    const char* const mateInTwo = "position fen k7/8/2K5/8/8/8/8/7R w - - 0 1";
    const Case cases[] = {
        {"position startpos", "go searchmoves a2a3 h2h4 depth 4", {"a2a3", "h2h4"}, nullptr, nullptr, 4},
        {"position startpos",
         "go depth 3 searchmoves e2e5 g1h3",
         {"g1h3"},
         "info string go: searchmoves: 'e2e5' is no legal move; left out",
         nullptr,
         3},
        {"position startpos",
         "go searchmoves e7e5 depth 2",
         {},
         "info string go: searchmoves names no legal move; every move is searched",
         nullptr,
         2},
        {mateInTwo, "go mate 2", {"c6b6", "c6c7"}, nullptr, "mate 2", 0},
        {mateInTwo, "go mate 1", {}, nullptr, nullptr, 2},
        {mateInTwo, "go searchmoves h1h2 mate 2", {"h1h2"}, nullptr, nullptr, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.position) + " / " + c.go);
        engine->send(c.position);
        engine->send(c.go);
        const auto lines = untilBestmove();
        ASSERT_TRUE(lines);
        ASSERT_GE(lines->size(), 2u);
        const std::string best = words(lines->back())[1];
        if (!c.best.empty()) {
            EXPECT_TRUE(contains(c.best, best)) << lines->back();
        }
        if (c.complaint) {
            EXPECT_TRUE(contains(*lines, c.complaint));
        }
        const auto last = parseInfo((*lines)[lines->size() - 2]);
        ASSERT_TRUE(last);
        if (c.score) {
            EXPECT_EQ(last->score, c.score);
        } else {
            EXPECT_EQ(last->score.rfind("mate", 0), std::string::npos) << last->score;
        }
        if (c.depth) {
            EXPECT_EQ(last->depth, c.depth);
        }
    }
}

// The move that reaches the hundredth half-move and mates is a mate, not a
// fifty-move draw.
TEST_F(UciProtocolTest, MateOnTheHundredthHalfMoveIsPlayed) {
    engine->send("position fen 7k/8/6K1/8/8/8/8/1Q6 w - - 99 80");
    engine->send("go depth 5");
    const auto lines = untilBestmove();
    ASSERT_TRUE(lines);
    ASSERT_GE(lines->size(), 2u);
    EXPECT_EQ(lines->back(), "bestmove b1b8");
    const auto last = parseInfo((*lines)[lines->size() - 2]);
    ASSERT_TRUE(last) << (*lines)[lines->size() - 2];
    EXPECT_EQ(last->score, "mate 1");
}

// Every answer comes from a search: the first iteration is completed
// whatever limit or stop comes, and the root searches its moves even when
// the game's draw rules already hold for it.
TEST_F(UciProtocolTest, EveryBestmoveIsSearched) {
    const std::string scholar = "position startpos moves e2e4 e7e5 d1h5 b8c6 f1c4 g8f6";
    const std::string knightsOutAndBack = " g1f3 g8f6 f3g1 f6g8";
    struct Case {
        std::string position;
        std::vector<std::string> go;
        const char* best;  // nullptr: any move the search names
    };
    const Case cases[] = {
        {scholar, {"go nodes 10"}, "h5f7"},
        {scholar, {"go movetime 1"}, "h5f7"},
        {scholar, {"go infinite", "stop"}, "h5f7"},
        {scholar, {"go depth 20", "stop"}, "h5f7"},
        // The fifty-move limit reached: taking the queen starts a new count.
        {"position fen 4k3/8/8/8/8/8/8/q2QK3 w - - 100 90", {"go depth 3"}, "d1a1"},
        // The start position for the fourth time.
        {"position startpos moves" + knightsOutAndBack + knightsOutAndBack + knightsOutAndBack,
         {"go depth 3"},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position + " / " + c.go.front());
        engine->send(c.position);
        for (const std::string& l : c.go) engine->send(l);
        const auto lines = untilBestmove();
        ASSERT_TRUE(lines);
        ASSERT_GE(lines->size(), 2u);
        const std::vector<std::string> best = words(lines->back());
        if (c.best) {
            EXPECT_EQ(best[1], c.best);
        }
        const auto last = parseInfo((*lines)[lines->size() - 2]);
        ASSERT_TRUE(last) << (*lines)[lines->size() - 2];
        EXPECT_GT(last->nodes, 0u);
        ASSERT_FALSE(last->pv.empty());
        EXPECT_EQ(last->pv.front(), best[1]);
    }
}

TEST_F(UciProtocolTest, SecondGoWhileSearchingIsRefused) {
    engine->send("position startpos");
    engine->send("go movetime 400");
    engine->send("go depth 1");
    const auto lines = untilBestmove();
    ASSERT_TRUE(lines);
    EXPECT_TRUE(contains(*lines, "info string go: a search is running; send stop first"));
    EXPECT_EQ(exchange({}, milliseconds(1000)), Lines{});  // one bestmove only
}

TEST_F(UciProtocolTest, BadOptionValuesAreRefusedAndGoodOnesAccepted) {
    const Lines bad =
        exchange({"setoption name Hash value 99999999", "setoption name Hash value -5", "setoption name Hash value big",
                  "setoption name Hash", "setoption name Ponder value maybe", "setoption name Threads value 0",
                  "setoption name MultiPV value 65", "setoption name Threads value two",
                  "setoption name Contempt value 4", "setoption value 3"});
    const Lines expected = {
        "info string setoption: Hash must be a number of megabytes from 1 to 32769, not '99999999'; ignored",
        "info string setoption: Hash must be a number of megabytes from 1 to 32769, not '-5'; ignored",
        "info string setoption: Hash must be a number of megabytes from 1 to 32769, not 'big'; ignored",
        "info string setoption: Hash must be a number of megabytes from 1 to 32769, not ''; ignored",
        "info string setoption: Ponder must be true or false, not 'maybe'; ignored",
        "info string setoption: Threads must be a number from 1 to " + std::to_string(maxSearchThreads()) +
            ", not '0'; ignored",
        "info string setoption: MultiPV must be a number from 1 to 64, not '65'; ignored",
        "info string setoption: Threads must be a number from 1 to " + std::to_string(maxSearchThreads()) +
            ", not 'two'; ignored",
        "info string setoption: unknown option 'Contempt'; ignored",
        "info string setoption: no option name given",
    };
    EXPECT_EQ(bad, expected);
    EXPECT_EQ(exchange({"setoption name Hash value 16", "setoption name hash value 1",
                        "setoption name Ponder value false", "setoption name Clear Hash",
                        "setoption name Threads value 2", "setoption name multipv value 2", "ucinewgame"}),
              threadsNotice(2));
    // The engine searches as before with the smaller tables.
    engine->send("position startpos");
    engine->send("go depth 4");
    ASSERT_TRUE(untilBestmove());
}

// Several threads: the search ends on "stop", on its time and at its depth
// with one legal move, and "quit" ends it as promptly as with one thread.
TEST_F(UciProtocolTest, ThreadedSearchEndsOnStopTimeAndQuit) {
    EXPECT_EQ(exchange({"setoption name Threads value 4", "position startpos moves e2e4"}), threadsNotice(4));
    const std::vector<std::string> legal = legalAfter(kStart, {"e2e4"});

    engine->send("go infinite");
    ASSERT_TRUE(engine->readUntilMatch([](const std::string& l) { return startsWith(l, "info depth 5"); }));
    const auto start = Clock::now();
    engine->send("stop");
    const auto stopped = untilBestmove(milliseconds(1000));
    ASSERT_TRUE(stopped) << "no bestmove a second after stop";
    std::printf("stop latency with 4 threads: %lld ms\n",
                static_cast<long long>(std::chrono::duration_cast<milliseconds>(Clock::now() - start).count()));
    EXPECT_TRUE(contains(legal, words(stopped->back())[1])) << stopped->back();

    engine->send("go movetime 300");
    const auto timed = untilBestmove(milliseconds(3000));
    ASSERT_TRUE(timed);
    EXPECT_TRUE(contains(legal, words(timed->back())[1])) << timed->back();

    // At a fixed depth: one line per depth, the depths in order, node counts
    // that never fall, the move that heads the last line.
    engine->send("go depth 6");
    const auto fixed = untilBestmove();
    ASSERT_TRUE(fixed);
    std::vector<Info> infos;
    for (const auto& l : *fixed)
        if (const auto info = parseInfo(l)) infos.push_back(*info);
    ASSERT_EQ(infos.size(), 6u);
    for (size_t i = 0; i < infos.size(); ++i) {
        EXPECT_EQ(infos[i].depth, static_cast<int>(i + 1));
        if (i > 0) {
            EXPECT_GE(infos[i].nodes, infos[i - 1].nodes);
        }
    }
    ASSERT_FALSE(infos.back().pv.empty());
    EXPECT_EQ(words(fixed->back())[1], infos.back().pv.front());

    engine->send("go infinite");
    ASSERT_TRUE(engine->readUntilMatch([](const std::string& l) { return startsWith(l, "info depth 4"); }));
    engine->send("quit");
    EXPECT_EQ(engine->waitForExit(milliseconds(1000)), 0);
}

// Several lines: each depth gives lines 1..n in order of score with distinct
// first moves, the best move heads line 1, and a position with fewer legal
// moves gives as many lines as it has moves. With threads as well.
TEST_F(UciProtocolTest, MultiPvLinesComeBestFirstWithDistinctFirstMoves) {
    struct Case {
        const char* fen;
        int multiPv, threads, linesPerDepth;
    };
    const Case cases[] = {
        {kStart, 3, 1, 3},
        {"r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3", 4, 2, 4},
        {"7k/8/8/8/8/8/8/K6R b - - 0 1", 5, 1, 2},  // the king has g7 and g8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        exchange({"setoption name MultiPV value " + std::to_string(c.multiPv),
                  "setoption name Threads value " + std::to_string(c.threads), "position fen " + std::string(c.fen)});
        engine->send("go depth 5");
        const auto lines = untilBestmove();
        ASSERT_TRUE(lines);
        const std::vector<std::string> legal = legalAfter(c.fen);
        std::map<int, std::vector<Info>> byDepth;  // depth: its lines in order
        for (const auto& l : *lines) {
            if (!startsWith(l, "info depth") || l.find(" currmove ") != std::string::npos) continue;
            const auto info = parseInfo(l);
            ASSERT_TRUE(info) << l;
            auto& lines = byDepth[info->depth];
            EXPECT_EQ(info->multiPv, static_cast<int>(lines.size() + 1)) << l;
            lines.push_back(*info);
        }
        ASSERT_EQ(byDepth.size(), 5u);
        for (const auto& [depth, rows] : byDepth) {
            ASSERT_EQ(rows.size(), static_cast<size_t>(c.linesPerDepth)) << "depth " << depth;
            std::vector<std::string> firstMoves;
            for (size_t k = 0; k < rows.size(); ++k) {
                const Info& row = rows[k];
                ASSERT_TRUE(startsWith(row.score, "cp ")) << "no mates in these positions";
                if (k > 0) {
                    EXPECT_LE(std::stoi(row.score.substr(3)), std::stoi(rows[k - 1].score.substr(3)))
                        << "depth " << depth;
                }
                ASSERT_FALSE(row.pv.empty());
                EXPECT_TRUE(contains(legal, row.pv[0])) << row.pv[0];
                EXPECT_FALSE(contains(firstMoves, row.pv[0])) << "depth " << depth << ": " << row.pv[0] << " twice";
                firstMoves.push_back(row.pv[0]);
            }
        }
        const auto& best = byDepth.rbegin()->second.front();
        EXPECT_EQ(words(lines->back())[1], best.pv.front());
    }
}

// Given together, every limit applies and the first one reached ends the
// search: a deep depth beside a short time ends by the time, a shallow depth
// beside a long time by the depth.
TEST_F(UciProtocolTest, CombinedLimitsEndAtTheEarliest) {
    struct Case {
        const char* go;
        int depth;  // the last depth when the depth ends it; 0 when the time does
    };
    const Case cases[] = {
        {"go depth 30 movetime 200", 0},
        {"go depth 30 wtime 1000 btime 1000", 0},
        {"go depth 30 wtime 600000 btime 600000 movetime 200", 0},
        {"go depth 3 movetime 60000", 3},
        {"go depth 3 wtime 600000 btime 600000", 3},
    };
    exchange({"position fen " + std::string(kMiddlegame)});
    for (const Case& c : cases) {
        engine->send(c.go);
        // Without the earlier limit these searches run for many seconds.
        const auto lines = untilBestmove(milliseconds(5000));
        ASSERT_TRUE(lines) << c.go << ": no bestmove within 5 s";
        std::optional<Info> last;
        for (const auto& l : *lines)
            if (const auto info = parseInfo(l)) last = info;
        ASSERT_TRUE(last) << c.go;
        if (c.depth > 0) {
            EXPECT_EQ(last->depth, c.depth) << c.go;
        } else {
            EXPECT_LT(last->depth, 30) << c.go;
        }
    }
}

// The clock of the side to move missing while the other's is given counts
// as 0: the smallest sound search, said in an info string.
TEST_F(UciProtocolTest, MissingMoversClockCountsAsZero) {
    struct Case {
        const char* position;
        const char* go;
        const char* notice;
    };
    const Case cases[] = {
        {"position startpos", "go btime 600000 binc 1000",
         "info string go: wtime of the side to move is missing; its clock counts as 0"},
        {"position startpos moves e2e4", "go wtime 600000 depth 30",
         "info string go: btime of the side to move is missing; its clock counts as 0"},
    };
    for (const Case& c : cases) {
        exchange({c.position});
        engine->send(c.go);
        const auto lines = untilBestmove(milliseconds(5000));
        ASSERT_TRUE(lines) << c.go << ": no bestmove within 5 s";
        EXPECT_EQ(lines->front(), c.notice);
        std::optional<Info> last;
        for (const auto& l : *lines)
            if (const auto info = parseInfo(l)) last = info;
        ASSERT_TRUE(last) << c.go;
        EXPECT_LT(last->depth, 10) << c.go;
    }
}

// "Move Overhead" is taken from every budget: with 2900 of 3000 ms kept
// back, "go movetime 3000" answers long before 3 s.
TEST_F(UciProtocolTest, MoveOverheadIsCheckedAndTakenFromTheBudget) {
    EXPECT_EQ(exchange({"setoption name Move Overhead value 0", "setoption name move overhead value 5000",
                        "setoption name Move Overhead value 5001", "setoption name Move Overhead value -1",
                        "setoption name Move Overhead"}),
              (Lines{"info string setoption: Move Overhead must be a number of milliseconds from 0 to 5000, not "
                     "'5001'; ignored",
                     "info string setoption: Move Overhead must be a number of milliseconds from 0 to 5000, not "
                     "'-1'; ignored",
                     "info string setoption: Move Overhead must be a number of milliseconds from 0 to 5000, not ''; "
                     "ignored"}));
    exchange({"setoption name Move Overhead value 2900", "position startpos"});
    const auto start = Clock::now();
    engine->send("go movetime 3000");
    ASSERT_TRUE(untilBestmove(milliseconds(5000)));
    EXPECT_LT(std::chrono::duration_cast<milliseconds>(Clock::now() - start).count(), 2000);
}

// Every info line of a search has seldepth and hashfull; the table fills as
// the search goes and the selective depth reaches at least the depth. A
// search longer than a second names the root move it is on.
TEST_F(UciProtocolTest, InfoLinesShowSeldepthHashfullAndCurrmove) {
    exchange({"setoption name Hash value 1", "position fen " + std::string(kMiddlegame)});
    engine->send("go depth 6");
    const auto lines = untilBestmove(milliseconds(60000));
    ASSERT_TRUE(lines);
    std::optional<Info> last;
    for (const auto& l : *lines)
        if (startsWith(l, "info depth") && l.find(" currmove ") == std::string::npos) {
            const auto info = parseInfo(l);
            ASSERT_TRUE(info) << l;
            EXPECT_GE(info->selDepth, info->depth) << l;
            EXPECT_GE(info->hashFull, 0) << l;
            EXPECT_LE(info->hashFull, 1000) << l;
            last = info;
        }
    ASSERT_TRUE(last);
    EXPECT_EQ(last->depth, 6);
    EXPECT_GT(last->selDepth, 6) << "quiescence goes deeper than the depth";
    EXPECT_GT(last->hashFull, 0);

    engine->send("go infinite");
    const std::vector<std::string> legal = legalAfter(kMiddlegame);
    const auto current = engine->readUntilMatch(
        [](const std::string& l) { return l.find(" currmove ") != std::string::npos; }, milliseconds(10000));
    ASSERT_TRUE(current) << "no currmove within 10 s";
    const std::vector<std::string> w = words(current->back());
    ASSERT_EQ(w.size(), 7u) << current->back();
    EXPECT_EQ(w[1], "depth");
    EXPECT_EQ(w[3], "currmove");
    EXPECT_TRUE(contains(legal, w[4])) << current->back();
    EXPECT_EQ(w[5], "currmovenumber");
    EXPECT_GE(std::stoi(w[6]), 1);
    EXPECT_LE(std::stoi(w[6]), static_cast<int>(legal.size()));
    engine->send("stop");
    ASSERT_TRUE(untilBestmove());
}

// The helper threads live from one search to the next: the engine searches
// soundly as the number of threads goes up and down between searches.
TEST_F(UciProtocolTest, ThreadPoolSurvivesResizingBetweenSearches) {
    const std::vector<std::string> legal = legalAfter(kMiddlegame);
    for (const int threads : {3, 1, 4, 2, 1}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(exchange({"setoption name Threads value " + std::to_string(threads),
                            "position fen " + std::string(kMiddlegame)}),
                  threadsNotice(threads));
        engine->send("go depth 6");
        const auto lines = untilBestmove(milliseconds(60000));
        ASSERT_TRUE(lines);
        int depth = 0;
        for (const auto& l : *lines) {
            if (const auto info = parseInfo(l)) {
                EXPECT_EQ(info->depth, ++depth) << l;
            }
        }
        EXPECT_EQ(depth, 6);
        EXPECT_TRUE(contains(legal, words(lines->back())[1])) << lines->back();
        // And a search cut short by stop.
        engine->send("go infinite");
        ASSERT_TRUE(engine->readUntilMatch([](const std::string& l) { return startsWith(l, "info depth 3"); }));
        engine->send("stop");
        const auto stopped = untilBestmove(milliseconds(2000));
        ASSERT_TRUE(stopped);
        EXPECT_TRUE(contains(legal, words(stopped->back())[1])) << stopped->back();
    }
}

// A Hash beyond the machine's free memory is cut to what fits, and said so;
// the engine searches with whatever it got, and the end of the input ends
// it promptly even while it commits a table of gigabytes.
TEST_F(UciProtocolTest, LargeHashIsGrantedOrCutWithANotice) {
    for (const char* mb : {"32769"}) {
        // The table is committed as it is set: gigabytes take seconds (one
        // size only: each takes up to three quarters of the free memory).
        const Lines reply = exchange({std::string("setoption name Hash value ") + mb}, milliseconds(120000));
        if (!reply.empty()) {
            ASSERT_EQ(reply.size(), 1u);
            const std::string prefix = "info string setoption: not enough memory; Hash is ";
            ASSERT_TRUE(startsWith(reply[0], prefix)) << reply[0];
            const int64_t got = std::stoll(reply[0].substr(prefix.size()));
            EXPECT_GE(got, 1);
            EXPECT_LT(got, std::stoll(mb));
        }
        engine->send("position startpos moves d2d4");
        engine->send("go depth 6");
        const auto lines = untilBestmove(milliseconds(30000));
        ASSERT_TRUE(lines);
        EXPECT_TRUE(contains(legalAfter(kStart, {"d2d4"}), words(lines->back())[1])) << lines->back();
    }
    exchange({"setoption name Hash value 1"});
    engine->send("setoption name Hash value 32769");
    engine->closeInput();
    EXPECT_EQ(engine->waitForExit(milliseconds(5000)), 0);
}

TEST_F(UciProtocolTest, VeryLongLinesAreIgnored) {
    std::string huge = "position startpos moves";
    while (huge.size() < (1u << 21)) huge += " e2e4";
    EXPECT_EQ(exchange({huge}), Lines{"info string line of more than 1048576 characters ignored"});
    // Long words are unknown as any other: named, cut short.
    const std::string longWord(100000, 'x');
    EXPECT_EQ(exchange({longWord}), Lines{"info string unknown command: " + longWord.substr(0, 40) + "..."});
    engine->send("go " + longWord + " depth 1");
    const auto lines = untilBestmove();
    ASSERT_TRUE(lines);
    EXPECT_TRUE(contains(legalAfter(kStart), words(lines->back())[1]));
}

TEST_F(UciProtocolTest, QuitAndEndOfInputEndASearchPromptly) {
    engine->send("position startpos");
    engine->send("go infinite");
    ASSERT_TRUE(engine->readLine());
    engine->send("quit");
    EXPECT_EQ(engine->waitForExit(milliseconds(1000)), 0);

    EngineProcess other(TOLVANE_BINARY);
    ASSERT_TRUE(other.skipStartup());
    other.send("uci");
    ASSERT_TRUE(other.readUntil("uciok"));
    other.send("go infinite");
    ASSERT_TRUE(other.readLine());
    other.closeInput();
    EXPECT_EQ(other.waitForExit(milliseconds(1000)), 0);
}

// The same fixed-depth search through both protocols prints the same
// depths, scores, node counts and principal lines.
TEST(CrossProtocolTest, FixedDepthAgreesWithTheXboardThinkingLines) {
    const char* const positions[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "7k/8/5K2/8/8/8/8/6Q1 w - - 0 1",
    };
    const int depth = 5;
    for (const char* fen : positions) {
        TempFile file("agree.fen", std::string(fen) + "\n");
        EngineProcess xboard(TOLVANE_BINARY);
        ASSERT_TRUE(xboard.skipStartup());
        for (const std::string& l :
             Lines{"xboard", "protover 2", "sd " + std::to_string(depth), "load " + file.path(), "go"})
            xboard.send(l);
        // Generous timeouts: the sanitizer builds search slowly.
        const auto xLines =
            xboard.readUntilMatch([](const std::string& l) { return startsWith(l, "move "); }, milliseconds(60000));
        ASSERT_TRUE(xLines) << fen;

        EngineProcess uci(TOLVANE_BINARY);
        ASSERT_TRUE(uci.skipStartup());
        uci.send("uci");
        ASSERT_TRUE(uci.readUntil("uciok"));
        uci.send(std::string("position fen ") + fen);
        uci.send("go depth " + std::to_string(depth));
        const auto uLines =
            uci.readUntilMatch([](const std::string& l) { return startsWith(l, "bestmove"); }, milliseconds(60000));
        ASSERT_TRUE(uLines) << fen;

        std::vector<ThinkingLine> x;
        for (const std::string& l : *xLines)
            if (auto t = parseThinkingLine(l)) x.push_back(*t);
        std::vector<Info> u;
        for (const std::string& l : *uLines)
            if (auto i = parseInfo(l)) u.push_back(*i);
        ASSERT_EQ(x.size(), u.size()) << fen;
        ASSERT_FALSE(x.empty());
        for (size_t i = 0; i < x.size(); ++i) {
            EXPECT_EQ(x[i].depth, u[i].depth) << fen;
            EXPECT_EQ(x[i].nodes, u[i].nodes) << fen;
            EXPECT_EQ(x[i].moves, u[i].pv) << fen;
            const int v = x[i].value;
            const std::string score = v > 20000    ? "mate " + std::to_string((30000 - v + 1) / 2)
                                      : v < -20000 ? "mate -" + std::to_string((30000 + v) / 2)
                                                   : "cp " + std::to_string(v);
            EXPECT_EQ(u[i].score, score) << fen;
        }
        EXPECT_EQ(xLines->back().substr(5), words(uLines->back())[1]) << fen;
    }
}

}  // namespace
