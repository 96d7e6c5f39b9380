// Fuzz target: arbitrary typed input through the command interpreter, in
// process and without the play loop: commands, moves in every notation, the
// edit sub-mode, take-backs and loading a position file.
//
// Input: the command text, optionally followed by a line "%%" and the content
// of the position file that "load" reads (a fixed record when there is none).
// The command text may hold any byte, NUL included.
//
// Nothing may start a search, since no play loop runs to take the request:
// the interpreter is put in force mode first, and the words that would leave
// it or wait for a search are neutralised before the text is served (see
// neutralise). The game is reset before each input, so runs do not depend
// on each other.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "board/move.h"
#include "board/perft.h"
#include "board/sanity.h"
#include "game/game.h"
#include "notation/words.h"
#include "protocol/commands.h"
#include "protocol/frontend.h"
#include "search/searchstate.h"
#include "tests/fuzz/engine_move.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/reference_moves.h"

namespace {

// The deepest perft or divide served; deeper ones only cost time.
constexpr int32_t MAX_PERFT_DEPTH = 2;
// Depth of the engine's search after the input.
constexpr int SEARCH_DEPTH = 2;

// Ends the command text; the file's content follows.
constexpr const char* FILE_MARK = "\n%%\n";
constexpr const char* DEFAULT_FILE = "r3k2r/ppp1qppp/2n2n2/2bpP3/8/2N2N2/PPPQBPPP/R3K2R w KQkq d6 0 8\n";

struct Paths {
    std::string fen, epd, other, missing;
};

const Paths& paths() {
    static const Paths p = [] {
        Paths q{fuzz::fileIn("pos.fen"), fuzz::fileIn("pos.epd"), fuzz::fileIn("pos.txt"),
                fuzz::scratchDirectory() + "/no-such-file"};
        fuzz::writeFile(q.fen, "", 0);
        if (symlink(q.fen.c_str(), q.epd.c_str()) != 0 || symlink(q.fen.c_str(), q.other.c_str()) != 0) {
            std::perror("symlink");
            std::abort();
        }
        return q;
    }();
    return p;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

bool endsWith(const std::string& word, const char* ext) {
    std::string lower = word;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const std::string e = ext;
    return lower.size() >= e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0;
}

// The name after "load" points into the scratch directory: by its extension
// at the fuzzed file read as FEN, EPD or another type; a name too short for
// the reader stays short; any other at a file that does not exist.
std::string fileName(const std::string& word) {
    const Paths& p = paths();
    if (endsWith(word, "fen")) return p.fen;
    if (endsWith(word, "epd")) return p.epd;
    if (endsWith(word, "txt")) return p.other;
    if (word.size() < 3) return ".";
    return p.missing;
}

// Rewrites the words (split as the interpreter splits them, blanks kept) so
// that no search is ever requested:
// - "go", "analyze", "test" and "bench" would hand the game to the play loop
//   and wait for it; they become "force" ("go" is served after the input,
//   see checkGame);
// - "new", "white" and "black" leave force mode; "force" follows each;
// - the word after "perft" or "divide" is held at a small depth;
// - the word after "load" is a name in the scratch directory.
// A word may be an argument rather than a command, or the other way round;
// every rewritten form is harmless in either role (a file name served as a
// command is an illegal move, "force" taken as a depth is refused).
std::string neutralise(const std::string& text, bool& goTyped) {
    std::string out = "force\n";
    goTyped = false;
    bool depthNext = false;
    bool nameNext = false;
    std::size_t i = 0;
    while (i < text.size()) {
        if (isBlank(text[i])) {
            out.push_back(text[i++]);
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !isBlank(text[end])) ++end;
        const std::string word = text.substr(i, end - i);
        i = end;

        if (nameNext)
            out += fileName(word);
        else if (word == "go" || word == "analyze" || word == "test" || word == "bench")
            out += "force";
        else if (word == "new" || word == "white" || word == "black")
            out += word + " force";
        else if (depthNext && wordToNumber(word) > MAX_PERFT_DEPTH)
            out += std::to_string(MAX_PERFT_DEPTH);
        else
            out += word;
        goTyped = goTyped || word == "go";
        depthNext = word == "perft" || word == "divide";
        nameNext = word == "load";
    }
    return out;
}

// After the input: the board's bookkeeping holds; if "go" was typed, the
// engine moves as the play loop would make it move (a shallow search, the
// move); the result test runs; and every move of the game can be taken back.
void checkGame(Game& game, bool goTyped) {
    Position& pos = *game.position;
    fuzz::check(game.thinkRequest == 0, "no search was requested");
    fuzz::checkBookkeeping(pos);
    if (isPlayablePosition(pos, nullptr)) {
        MoveList legal = pos.legalMoves();
        const fuzz::ReferenceBoard reference(pos);
        fuzz::check(reference.perft(1) == static_cast<uint64_t>(legal.size()), "the legal moves match the reference");
        fuzz::check(perft(pos, 2) == reference.perft(2), "perft 2 matches the reference");
        if (goTyped && !legal.isEmpty()) {
            SearchResult result;
            result.move = fuzz::searchedMove(pos, SEARCH_DEPTH);
            result.score = result.move.score;
            result.completed = true;
            const int16_t played = game.record.gameMoves->size();
            // As the play loop plays it: with the limits of the search that found it.
            game.playEngineMove(result, SearchLimits::fixedDepthSearch(SEARCH_DEPTH, pos.sideToMove), pos);
            fuzz::check(game.record.gameMoves->size() == played + 1, "the engine plays the move it found");
            fuzz::checkBookkeeping(pos);
            legal = pos.legalMoves();
        }
        game.checkGameOver(&legal, pos);
    }
    for (int16_t left = game.record.gameMoves->size(); left > 0; --left) {
        fuzz::check(game.takeBack(pos), "a recorded move can be taken back");
        fuzz::checkBookkeeping(pos);
    }
    fuzz::check(!game.takeBack(pos), "nothing is left to take back");
}

// The game as it stands after start-up, restored before every input. One
// Game serves every input: building a Position costs more than a run.
Position* startPosition = nullptr;

void resetGame(Game& game) {
    SearchState& s = *theSearchState;
    game.resetForNewGame(*game.position);
    *game.position = *startPosition;
    SearchLimits fresh;
    fresh.baseTime = fresh.clockRemaining = initialClock;
    game.setLimits(fresh);
    game.randomFlag = 0;
    game.beepFlag = 1;
    s.clearSignals();
    game.thinkRequest = 0;
    std::fill(std::begin(game.record.repKeys), std::end(game.record.repKeys), 0u);
    std::fill(std::begin(game.record.claimKeys), std::end(game.record.claimKeys), GamePositionKey{});
    game.searchWasRunning = 0;
    game.running = 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::makeHashTables();
    paths();
    theGame = new Game;
    theGame->events = &xboardFrontEnd();
    startPosition = new Position(*theGame->position);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    const std::string input(bytes, size);
    const std::size_t split = input.find(FILE_MARK);
    const std::string commands = input.substr(0, split);
    if (split == std::string::npos) {
        fuzz::writeFile(paths().fen, DEFAULT_FILE, std::char_traits<char>::length(DEFAULT_FILE));
    } else {
        const std::size_t start = split + std::char_traits<char>::length(FILE_MARK);
        fuzz::writeFile(paths().fen, bytes + start, size - start);
    }

    resetGame(*theGame);
    bool goTyped = false;
    std::istringstream in(neutralise(commands, goTyped));
    readCommands(*theGame, in);
    checkGame(*theGame, goTyped);
    return 0;
}
