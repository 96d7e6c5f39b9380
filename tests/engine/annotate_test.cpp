// "-annotate" through the real program: a blunder found and marked with the
// better move, a broken game copied through, bad invocations refused without
// an output file, and Ctrl-C leaving only whole games.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "notation/pgnreader.h"
#include "tests/support/engine_process.h"
#include "tests/support/temp_dir.h"
#include "tolvane_version.h"

namespace {

namespace fs = std::filesystem;

// The tests name their files relative to the temporary directory: args() starts the program there,
// while readFile() and the checks reach the same files through dir.
class Annotate : public TempDirTest {
protected:
    Annotate() : TempDirTest("tolvane_annotate") {}

    // A file that can't be opened gives an empty string, not an error, so a missing output shows
    // up as a failed search or count in the caller.
    std::string readFile(const std::string& name) {
        std::ifstream in(dir / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The program in the test's directory, standard error with its output.
    std::vector<std::string> args(const std::vector<std::string>& words) {
        // With sh -c the word after the script becomes $0, so dir is $1; after the shift, "$@" is
        // the binary, -annotate and the test's own words. Quoting keeps a path with spaces whole.
        // The exec puts the program in the shell's place under the same process id, which the
        // interrupt test needs for its kill() to reach the program.
        std::vector<std::string> all = {
            "-c", "cd \"$1\" && shift && exec \"$@\" 2>&1", "sh", dir.string(), TOLVANE_BINARY, "-annotate"};
        all.insert(all.end(), words.begin(), words.end());
        return all;
    }
    // Runs the command to its end; every line it printed.
    std::vector<std::string> run(const std::vector<std::string>& words, int status) {
        EngineProcess engine("/bin/sh", args(words));
        engine.expectExitStatus(status);
        // The time limit applies to each line, not to the whole run.
        std::vector<std::string> lines;
        while (auto line = engine.readLine(std::chrono::milliseconds(60000))) lines.push_back(*line);
        EXPECT_EQ(engine.waitForExit(), status);
        return lines;
    }
};

// The engine's own reader over the annotated file: its games, each checked.
std::vector<PgnGame> readBack(const std::string& text) {
    std::istringstream in(text);
    PgnReader reader(in, 10000);
    std::vector<PgnGame> games;
    PgnGame g;
    while (reader.next(g)) {
        // The streamed message is evaluated only when the check fails, so front() is never called
        // on an empty list.
        EXPECT_TRUE(g.problems.empty()) << "game " << g.number << ": " << g.problems.front();
        games.push_back(g);
    }
    return games;
}

// Matches may overlap, since each search resumes one character after the last hit: "aa" is found
// twice in "aaa".
long count(const std::string& text, const std::string& what) {
    long n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Seven plies. 2... Qh4 puts the queen where the knight on f3 takes it, and the clock comment on
// the first move shows whether existing comments survive. The closing blank line lets a test
// append further games.
const char* const QUEEN_LEFT =
    "[Event \"Queen left\"]\n[White \"Alice\"]\n[Black \"Bob\"]\n[Result \"1-0\"]\n\n"
    "1. e4 {[%clk 0:05:00]} e5 2. Nf3 Qh4 3. Nxh4 Nc6 4. Nf3 1-0\n\n";

TEST_F(Annotate, MarksTheBlunderAndCopiesABrokenGameThrough) {
    writeFile("games.pgn", std::string(QUEEN_LEFT) +
                               "[Event \"Illegal\"]\n[Result \"*\"]\n\n1. e4 e5 2. Ke3 *\n\n"
                               "[Event \"Mate\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0\n");
    const auto lines = run({"games.pgn", "-depth", "5", "-jobs", "2", "-report", "report"}, 0);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(),
              "2 games annotated, 1 copied through unannotated, written to games.annotated.pgn; report in "
              "report/index.html");
    // Not a terminal: one line per finished game.
    EXPECT_TRUE(lines.front().starts_with("game 1/3: Alice - Bob, 7 plies")) << lines.front();

    std::string out = readFile("games.annotated.pgn");
    // Newlines become spaces so that a phrase is found even where the move text is wrapped in the
    // middle of it.
    std::replace(out.begin(), out.end(), '\n', ' ');
    EXPECT_NE(out.find("[Annotator \"Tolvane " TOLVANE_VERSION "\"]"), std::string::npos);
    // The queen's move marked, with the better move named and its line.
    const std::size_t qh4 = out.find("2... Qh4 $4 {[%eval ");
    ASSERT_NE(qh4, std::string::npos) << out;
    // The better move stands between these two markers, and 11 is the length of "] Blunder. ". If
    // the comment reads "] Blunder. Nc6 was best.}", better is "Nc6", and the variation after it
    // must open with "(2... Nc6 3. ".
    const std::size_t said = out.find("] Blunder. ", qh4), best = out.find(" was best.} (2... ", qh4);
    ASSERT_TRUE(said != std::string::npos && best != std::string::npos && said < best) << out;
    const std::string better = out.substr(said + 11, best - said - 11);
    EXPECT_NE(out.find("(2... " + better + " 3. ", best), std::string::npos) << out;
    EXPECT_NE(out.find("1. e4 {[%eval "), std::string::npos);
    // The leading space matters: the source has "{[%clk" with nothing in between, so a match means
    // the clock now follows other text in the same comment.
    EXPECT_NE(out.find(" [%clk 0:05:00]}"), std::string::npos);
    EXPECT_NE(out.find("{Not annotated: line 11: illegal move 2. Ke3} 1. e4 e5 2. Ke3 *"), std::string::npos);
    EXPECT_NE(out.find("3... Nf6 $4 {[%eval #1] Blunder. Walks into a mate in 1."), std::string::npos) << out;
    EXPECT_NE(out.find("4. Qxf7# {[%eval #0]} 1-0"), std::string::npos);

    // The broken game is read back too and must show no problems, so this relies on the reader not
    // reporting an illegal move as one.
    const auto games = readBack(readFile("games.annotated.pgn"));
    ASSERT_EQ(games.size(), 3u);
    EXPECT_EQ(games[0].moves, (std::vector<std::string>{"e4", "e5", "Nf3", "Qh4", "Nxh4", "Nc6", "Nf3"}));
    // One evaluation per ply: seven in the first game, seven in the mate, none in the broken game.
    EXPECT_EQ(count(out, "[%eval "), 7 + 7);

    const std::string page = readFile("report/index.html");
    EXPECT_EQ(count(page, "<svg "), 2);
    EXPECT_NE(page.find("Not annotated: line 11: illegal move 2. Ke3"), std::string::npos);
}

// Each game starts on empty tables of its job's own, so the analysis is the
// same whichever job takes a game and whatever it analysed before.
TEST_F(Annotate, JobsDoNotChangeTheAnalysis) {
    writeFile("games.pgn", std::string(QUEEN_LEFT) +
                               "[Event \"Two\"]\n[Result \"*\"]\n\n1. d4 d5 2. c4 e6 3. Nc3 Nf6 4. Bg5 Be7 *\n\n"
                               "[Event \"Three\"]\n[Result \"*\"]\n\n1. e4 c5 2. Nf3 d6 3. d4 cxd4 4. Nxd4 Nf6 *\n\n"
                               "[Event \"Four\"]\n[Result \"*\"]\n\n1. c4 e5 2. g3 Nf6 3. Bg2 Bc5 4. Qb3 Qe7 *\n");
    // A fixed depth, not a time per move, keeps the search independent of machine speed. With four
    // games for three jobs, at least one job has to take a second game in the second run.
    run({"games.pgn", "-depth", "6", "-jobs", "1", "-o", "one.pgn"}, 0);
    run({"games.pgn", "-depth", "6", "-jobs", "3", "-o", "three.pgn"}, 0);
    const std::string one = readFile("one.pgn");
    EXPECT_EQ(count(one, "[%eval "), 7 + 3 * 8);
    EXPECT_EQ(one, readFile("three.pgn"));
}

TEST_F(Annotate, BadInvocationsLeaveNoFile) {
    writeFile("one.pgn", QUEEN_LEFT);
    writeFile("empty.pgn", "\n\n");
    struct Case {
        std::vector<std::string> words;
        const char* message;
    };
    // The words run inside the test's directory, so "." is that directory itself. In the last case
    // one.pgn is a plain file and can't hold index.html.
    const Case cases[] = {
        {{}, "tolvane -annotate: no games file given"},
        {{"missing.pgn"}, "tolvane -annotate: cannot read 'missing.pgn': no such file"},
        {{"."}, "tolvane -annotate: cannot read '.': not a file"},
        {{"empty.pgn"}, "tolvane -annotate: 'empty.pgn' holds no game"},
        {{"one.pgn", "-depth", "0"}, "tolvane -annotate: -depth must be a number from 1 to 31, not '0'"},
        {{"one.pgn", "-movetime", "fast"},
         "tolvane -annotate: -movetime must be a number from 1 to 3600000, not 'fast'"},
        {{"one.pgn", "-jobs"}, "tolvane -annotate: -jobs needs a value"},
        {{"one.pgn", "-movetime", "100", "-depth", "3"}, "tolvane -annotate: -movetime and -depth exclude each other"},
        {{"one.pgn", "-fast"}, "tolvane -annotate: unknown option '-fast'"},
        {{"one.pgn", "-o", "one.pgn"}, "tolvane -annotate: the output 'one.pgn' is the games file itself"},
        {{"one.pgn", "-o", "no/such/dir/out.pgn"}, "tolvane -annotate: cannot write 'no/such/dir/out.pgn'"},
        {{"one.pgn", "-report", "one.pgn"}, "tolvane -annotate: cannot write the report 'one.pgn/index.html'"},
    };
    for (const Case& c : cases) {
        const auto lines = run(c.words, 1);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), c.message);
        // Checked after every case, because they share one directory and a stray file would also
        // fail the cases after it. Sorting is needed as directory_iterator promises no order.
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, (std::vector<std::string>{"empty.pgn", "one.pgn"})) << c.message;
    }
}

TEST_F(Annotate, InterruptLeavesOnlyWholeGames) {
    std::string games;
    for (int i = 1; i <= 6; ++i)
        games += "[Event \"" + std::to_string(i) + "\"]\n[Result \"*\"]\n\n1. d4 d5 2. c4 e6 *\n\n";
    writeFile("many.pgn", games);
    // At 150 ms a ply, six games of four plies come to 3.6 s of search, or 1.8 s over two jobs,
    // which leaves time for the signal to land before the last game.
    EngineProcess engine("/bin/sh", args({"many.pgn", "-movetime", "150", "-jobs", "2", "-o", "out.pgn"}));
    // 130 is 128 plus 2, the number of SIGINT, as shells report it.
    engine.expectExitStatus(130);
    // Once the first game is written, Ctrl-C.
    const auto first = engine.readLine(std::chrono::milliseconds(30000));
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(first->starts_with("game 1/6:")) << *first;
    kill(engine.pid(), SIGINT);
    std::vector<std::string> lines;
    while (auto line = engine.readLine(std::chrono::milliseconds(10000))) lines.push_back(*line);
    EXPECT_EQ(engine.waitForExit(), 130);
    ASSERT_FALSE(lines.empty());
    const std::string last = lines.back();
    int written = 0;
    char rest[64] = {};
    // The text after "game" goes into rest, so singular and plural both parse: "Interrupted: 2
    // games annotated, ..." gives 2 and "s annotated, ...". The width 63 leaves room for the
    // terminator.
    ASSERT_EQ(std::sscanf(last.c_str(), "Interrupted: %d game%63[^\n]", &written, rest), 2) << last;
    EXPECT_TRUE(std::string(rest) == " annotated, written to out.pgn" ||
                std::string(rest) == "s annotated, written to out.pgn")
        << last;
    EXPECT_GE(written, 1);
    EXPECT_LT(written, 6);
    const std::string out = readFile("out.pgn");
    const auto back = readBack(out);
    // Has to stop the test on a mismatch, as the loop indexes back up to written.
    ASSERT_EQ(static_cast<int>(back.size()), written);
    for (int i = 0; i < written; ++i) {
        // The games kept must be the first ones of the input without a gap, even though two jobs
        // work at once.
        EXPECT_EQ(back[i].tag("Event"), std::to_string(i + 1)) << "in order";
        EXPECT_EQ(back[i].moves.size(), 4u);
    }
    EXPECT_EQ(count(out, "[%eval "), 4L * written);
}

}  // namespace
