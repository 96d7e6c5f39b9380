// The opening book through the real program: "-createbook" and its messages,
// and the engine playing from Tolvane.obk. Every engine runs in a fresh
// temporary directory of its own, since the book is the working directory's
// Tolvane.obk; the directory goes when the test ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/engine_process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class BookProtocol : public TempDirTest {
protected:
    BookProtocol() : TempDirTest("tolvane_bookp") {}

    // The program started in the test's directory (or run by the given shell
    // lines first, with the directory as $1).
    std::vector<std::string> shellArgs(const std::vector<std::string>& args, const std::string& before = "") {
        std::vector<std::string> all = {"-c", "cd \"$1\" && " + before + "shift && exec \"$@\"", "sh", dir.string(),
                                        TOLVANE_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        return all;
    }

    // Runs "-createbook" on the file and returns every line it printed; the
    // program must end with the given status.
    std::vector<std::string> createBook(const std::string& file, int status = 0) {
        EngineProcess engine("/bin/sh", shellArgs({"-createbook", file}));
        engine.expectExitStatus(status);
        std::vector<std::string> lines;
        while (auto line = engine.readLine()) lines.push_back(*line);
        EXPECT_EQ(engine.waitForExit(), status) << file;
        return lines;
    }

    // Reads the engine's start-up lines up to the end of the help summary.
    std::vector<std::string> startUp(EngineProcess& engine) {
        int rules = 0;
        const auto lines =
            engine.readUntilMatch([&](const std::string& l) { return l == std::string(63, '-') && ++rules == 2; });
        EXPECT_TRUE(lines.has_value());
        return lines.value_or(std::vector<std::string>{});
    }

    bool bookExists() const { return fs::exists(dir / "Tolvane.obk"); }
};

// One book move in each position of the first plies: the choice is certain.
const char* const GAMES =
    "[Event \"one\"]\n[Result \"1-0\"]\n"
    "1. e4 e5 2. Nf3 {Knight} Nc6 (2... d6 3. d4) 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 1-0\n\n"
    "[Event \"two\"]\n[Result \"1/2-1/2\"]\n"
    "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 1/2-1/2\n";

TEST_F(BookProtocol, CreatesTheBookAndPlaysFromIt) {
    writeFile("games.pgn", GAMES);
    EXPECT_EQ(createBook("games.pgn"),
              (std::vector<std::string>{"Creating Tolvane openingbook", "Parsing openings...",
                                        "2 of 2 games read, 12 entries", "Openingbook written to Tolvane.obk"}));
    ASSERT_TRUE(bookExists());
    EXPECT_EQ(fs::file_size(dir / "Tolvane.obk"), 12u * 16);
    EXPECT_FALSE(fs::exists(dir / "Tolvane.obk.tmp"));

    EngineProcess engine("/bin/sh", shellArgs({}));
    const auto start = startUp(engine);
    EXPECT_NE(std::find(start.begin(), start.end(), "Openingbook Tolvane.obk: 12 entries"), start.end());

    engine.send("book");
    EXPECT_EQ(engine.sync(), (std::vector<std::string>{"e2e4       3 100.0%"}));

    // In a game with a clock the book answers at once, without thinking lines.
    engine.send("new");
    engine.send("go");
    auto lines = engine.readUntilMatch([](const std::string& l) { return l.starts_with("move "); });
    ASSERT_TRUE(lines) << "no move";
    EXPECT_EQ(*lines, std::vector<std::string>{"move e2e4"});
    // The engine ponders meanwhile; the opponent's move ends that, and the
    // book answers again.
    engine.send("e7e5");
    lines = engine.readUntilMatch([](const std::string& l) { return l.starts_with("move "); });
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->back(), "move g1f3");

    // With a fixed time per move as well; castling goes out as the king's move.
    engine.send("force");
    for (const char* m : {"b8c6", "f1b5", "a7a6", "b5a4", "g8f6"}) engine.send(m);
    engine.send("st 5");
    engine.send("go");
    lines = engine.readUntilMatch([](const std::string& l) { return l.starts_with("move "); });
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->back(), "move e1g1");

    // Fixed depth searches as it always did: thinking lines, then the move.
    engine.send("new");
    engine.send("sd 3");
    engine.send("go");
    lines =
        engine.readUntilMatch([](const std::string& l) { return l.starts_with("move "); }, std::chrono::seconds(20));
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->size(), 4u) << "three thinking lines before the move";

    // Analysis of a book position analyses; it plays nothing.
    engine.send("new");
    engine.send("analyze");
    lines = engine.readUntilMatch([](const std::string& l) { return l.starts_with("3 "); }, std::chrono::seconds(20));
    ASSERT_TRUE(lines) << "no thinking line of depth 3";
    engine.send("exit");
    const auto afterExit = engine.sync();
    ASSERT_TRUE(afterExit);
    for (const std::string& line : *afterExit) EXPECT_FALSE(line.starts_with("move")) << line;
    for (const std::string& line : *lines) EXPECT_FALSE(line.starts_with("move")) << line;

    // Out of the book the engine searches.
    engine.send("new");
    engine.send("force");
    engine.send("d2d4");
    engine.send("book");
    EXPECT_EQ(engine.sync(), std::vector<std::string>{"No book moves"});
}

// Over UCI the book answers searches with a clock or a fixed time per move,
// saying so in an info string; searches that think until told, to a depth
// or to a node count, and pondering, search as without a book.
TEST_F(BookProtocol, UciPlaysFromTheBookInTimedSearchesOnly) {
    writeFile("games.pgn", GAMES);
    createBook("games.pgn");
    EngineProcess engine("/bin/sh", shellArgs({}));
    startUp(engine);
    engine.send("uci");
    const auto options = engine.readUntil("uciok");
    ASSERT_TRUE(options);
    EXPECT_NE(std::find(options->begin(), options->end(), "option name OwnBook type check default true"),
              options->end());
    EXPECT_NE(std::find(options->begin(), options->end(), "option name BookFile type string default Tolvane.obk"),
              options->end());

    const auto search = [&](const std::string& go, const std::string& after = "") {
        engine.send("position startpos moves e2e4");
        engine.send(go);
        if (!after.empty()) engine.send(after);
        const auto lines = engine.readUntilMatch([](const std::string& l) { return l.starts_with("bestmove "); },
                                                 std::chrono::seconds(20));
        EXPECT_TRUE(lines) << go;
        return lines.value_or(std::vector<std::string>{});
    };
    const std::vector<std::string> fromBook = {"info string book move e7e5", "bestmove e7e5"};
    // A search of 20 s would not answer within the read's time.
    EXPECT_EQ(search("go wtime 2000000 btime 2000000"), fromBook);
    EXPECT_EQ(search("go movetime 20000"), fromBook);
    const std::pair<const char*, const char*> searched[] = {
        {"go depth 2", ""},
        {"go wtime 60000 btime 60000 nodes 3000", ""},
        {"go infinite", "stop"},
        {"go ponder wtime 60000 btime 60000", "stop"},
    };
    for (const auto& [go, after] : searched) {
        for (const std::string& line : search(go, after))
            EXPECT_FALSE(line.starts_with("info string")) << go << ": " << line;
    }

    // OwnBook off, then back on.
    engine.send("setoption name OwnBook value false");
    for (const std::string& line : search("go movetime 200")) EXPECT_FALSE(line.starts_with("info string")) << line;
    engine.send("setoption name OwnBook value true");
    EXPECT_EQ(search("go movetime 20000"), fromBook);

    // BookFile: no book, a file that is no book, then the book again by its path.
    writeFile("odd.obk", std::string(17, '\0'));
    const std::pair<std::string, std::string> noBook[] = {
        {"<empty>", ""},
        {"missing.obk",
         "info string setoption: BookFile 'missing.obk' not used (no such file, or an empty one); no book"},
        {"odd.obk",
         "info string setoption: BookFile 'odd.obk' not used (its size (17 bytes) is not a multiple of 16); no book"},
    };
    for (const auto& [file, said] : noBook) {
        engine.send("setoption name BookFile value " + file);
        const auto lines = search("go movetime 200");
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front().starts_with("info string"), !said.empty()) << file;
        if (!said.empty()) {
            EXPECT_EQ(lines.front(), said);
        }
        for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_FALSE(lines[i].starts_with("info string")) << lines[i];
    }
    const std::string path = (dir / "Tolvane.obk").string();
    engine.send("setoption name BookFile value " + path);
    EXPECT_EQ(search("go movetime 20000"),
              (std::vector<std::string>{"info string setoption: BookFile '" + path + "' in use",
                                        "info string book move e7e5", "bestmove e7e5"}));
}

TEST_F(BookProtocol, WithoutABookNothingChanges) {
    EngineProcess engine("/bin/sh", shellArgs({}));
    for (const std::string& line : startUp(engine)) EXPECT_FALSE(line.starts_with("Openingbook")) << line;
    engine.send("book");
    EXPECT_EQ(engine.sync(), std::vector<std::string>{"No book moves"});
}

// A Polyglot entry as its 16 big-endian bytes.
std::string entry(uint64_t key, uint16_t move, uint16_t weight) {
    std::string bytes(16, '\0');
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>(key >> (56 - 8 * i));
    bytes[8] = static_cast<char>(move >> 8);
    bytes[9] = static_cast<char>(move);
    bytes[10] = static_cast<char>(weight >> 8);
    bytes[11] = static_cast<char>(weight);
    return bytes;
}

constexpr uint64_t START_KEY = 0x463B96181691FC9CULL;
constexpr uint16_t E2E4 = 0x031c, D2D4 = 0x02db;

TEST_F(BookProtocol, MalformedBooksAreNotUsed) {
    struct Case {
        std::string bytes;
        const char* start;  // the start-up line, or nullptr for none
        std::vector<std::string> book;
    };
    const std::vector<Case> cases = {
        {std::string(17, '\0'),
         "Openingbook Tolvane.obk not used: its size (17 bytes) is not a multiple of 16",
         {"No book moves"}},
        // The start position's moves, then a smaller key: found when the
        // start position is probed, and the book is put out of use.
        {entry(START_KEY, E2E4, 3) + entry(START_KEY, D2D4, 1) + entry(1, E2E4, 1),
         "Openingbook Tolvane.obk: 3 entries",
         {"Openingbook Tolvane.obk not used: its keys are not in ascending order (entry 3)", "No book moves"}},
        {"", nullptr, {"No book moves"}},
    };
    for (const Case& c : cases) {
        writeFile("Tolvane.obk", c.bytes);
        EngineProcess engine("/bin/sh", shellArgs({}));
        const auto start = startUp(engine);
        int bookLines = 0;
        for (const std::string& line : start)
            if (line.starts_with("Openingbook")) {
                ++bookLines;
                EXPECT_EQ(line, c.start ? c.start : "");
            }
        EXPECT_EQ(bookLines, c.start ? 1 : 0);
        engine.send("book");
        EXPECT_EQ(engine.sync(), c.book);
        // The engine thinks for its move as without a book.
        engine.send("sd 1");
        engine.send("go");
        const auto lines = engine.readUntilMatch([](const std::string& l) { return l.starts_with("move "); });
        ASSERT_TRUE(lines);
        EXPECT_EQ(lines->size(), 2u);
    }
}

// Over UCI a book put out of use says so in an info string, whether it was
// opened at start-up or chosen by BookFile.
TEST_F(BookProtocol, UciSaysABookIsOutOfUseInAnInfoString) {
    const std::string disordered = entry(START_KEY, E2E4, 3) + entry(START_KEY, D2D4, 1) + entry(1, E2E4, 1);
    writeFile("Tolvane.obk", disordered);
    writeFile("chosen.obk", disordered);
    for (const char* name : {"", "chosen.obk"}) {
        const std::string chosen = name;
        SCOPED_TRACE(chosen);
        EngineProcess engine("/bin/sh", shellArgs({}));
        startUp(engine);
        engine.send("uci");
        ASSERT_TRUE(engine.readUntil("uciok"));
        if (!chosen.empty()) engine.send("setoption name BookFile value " + chosen);
        engine.send("position startpos");
        engine.send("go movetime 300");
        const auto lines = engine.readUntilMatch([](const std::string& l) { return l.starts_with("bestmove "); });
        ASSERT_TRUE(lines);
        const std::string said = "info string Openingbook " + (chosen.empty() ? "Tolvane.obk" : chosen) +
                                 " not used: its keys are not in ascending order (entry 3)";
        EXPECT_NE(std::find(lines->begin(), lines->end(), said), lines->end()) << ::testing::PrintToString(*lines);
        for (const std::string& line : *lines) EXPECT_FALSE(line.starts_with("Openingbook")) << line;
    }
}

// The book is probed on disk: a book of a billion bytes costs no time or
// memory at start-up, and a size that is no multiple of 16 is refused at once.
TEST_F(BookProtocol, LargeBooksCostNothingAtStartUp) {
    const uint64_t size = uint64_t{1} << 30;
    for (const uint64_t bytes : {size, size + 5}) {
        // Zeros but for the last entry, the start position's: the file is
        // sparse, and the book is in order.
        writeFile("Tolvane.obk", "");
        fs::resize_file(dir / "Tolvane.obk", size - 16);
        std::ofstream(dir / "Tolvane.obk", std::ios::binary | std::ios::app) << entry(START_KEY, D2D4, 7);
        fs::resize_file(dir / "Tolvane.obk", bytes);
        ASSERT_EQ(fs::file_size(dir / "Tolvane.obk"), bytes);

        EngineProcess engine("/bin/sh", shellArgs({}));
        const auto start = startUp(engine);
        const std::string expected =
            bytes % 16 ? "Openingbook Tolvane.obk not used: its size (1073741829 bytes) is not a multiple of 16"
                       : "Openingbook Tolvane.obk: 67108864 entries";
        EXPECT_NE(std::find(start.begin(), start.end(), expected), start.end());
        engine.send("book");
        EXPECT_EQ(engine.sync(), bytes % 16 ? std::vector<std::string>{"No book moves"}
                                            : std::vector<std::string>{"d2d4       7 100.0%"});
        // The engine's peak memory stays far below the book's size.
        std::ifstream status("/proc/" + std::to_string(engine.pid()) + "/status");
        std::string line;
        long peakKb = -1;
        while (std::getline(status, line))
            if (line.starts_with("VmHWM:")) peakKb = std::stol(line.substr(6));
        EXPECT_GT(peakKb, 0);
        EXPECT_LT(peakKb, 200 * 1024) << "kB";
    }
}

TEST_F(BookProtocol, FailuresWriteNoBookAndSaySo) {
    EXPECT_EQ(createBook("missing.pgn", 1),
              (std::vector<std::string>{"Creating Tolvane openingbook", "Openingbook could not be created",
                                        "Error parsing file \"missing.pgn\""}));
    EXPECT_FALSE(bookExists());
    // What is not a regular file is refused before it is read: a directory,
    // and a device that never ends.
    for (const std::string name : {".", "/dev/zero"}) {
        const std::string quoted = '"' + name + '"';
        EXPECT_EQ(createBook(name, 1),
                  (std::vector<std::string>{"Creating Tolvane openingbook", quoted + " is not a regular file",
                                            "Openingbook could not be created", "Error parsing file " + quoted}));
    }
    EXPECT_FALSE(bookExists());

    writeFile("empty.pgn", "");
    EXPECT_EQ(createBook("empty.pgn", 1),
              (std::vector<std::string>{"Creating Tolvane openingbook", "Parsing openings...",
                                        "No readable game in \"empty.pgn\"", "Openingbook could not be created"}));
    EXPECT_FALSE(bookExists());

    writeFile("prose.pgn", "This is no game at all.\n");
    EXPECT_EQ(
        createBook("prose.pgn", 1),
        (std::vector<std::string>{"Creating Tolvane openingbook", "Parsing openings...",
                                  "Game 1 (line 1): no result at the end of the file",
                                  "Game 1 (line 1): illegal move 1. This on line 1; the rest of the game is left out",
                                  "No readable game in \"prose.pgn\"", "Openingbook could not be created"}));
    EXPECT_FALSE(bookExists());

    // Only the loser moved: nothing scores, so there is no book to write.
    writeFile("lost.pgn", "1. f3 0-1\n");
    EXPECT_EQ(
        createBook("lost.pgn", 1),
        (std::vector<std::string>{"Creating Tolvane openingbook", "Parsing openings...", "1 of 1 games read, 0 entries",
                                  "No move scored, so the book would be empty", "Openingbook could not be created"}));
    EXPECT_FALSE(bookExists());

    // A working directory that cannot take a file (here: it was removed).
    writeFile("games.pgn", GAMES);
    const fs::path pgn = dir / "games.pgn";
    const fs::path gone = dir / "gone";
    fs::create_directories(gone);
    EngineProcess engine("/bin/sh", {"-c", "cd \"$1\" && rmdir \"$1\" && exec \"$2\" -createbook \"$3\"", "sh",
                                     gone.string(), TOLVANE_BINARY, pgn.string()});
    engine.expectExitStatus(1);
    std::vector<std::string> lines;
    while (auto line = engine.readLine()) lines.push_back(*line);
    EXPECT_EQ(engine.waitForExit(), 1);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Creating Tolvane openingbook", "Parsing openings...", "2 of 2 games read, 12 entries",
                         "Cannot write Tolvane.obk: No such file or directory", "Openingbook could not be created"}));
    EXPECT_FALSE(bookExists());
}

}  // namespace
