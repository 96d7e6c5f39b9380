// The command interpreter: the body of the input thread. Every word of the
// input is served by the first entry of the command table with that name;
// any other word is a move. Commands that change the game stop the search
// first (interruptSearch) and let the engine think again afterwards
// (resumeAfterCommand), so the game position never changes under a search.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "board/sanity.h"
#include "book/openingbook.h"
#include "game/game.h"
#include "notation/words.h"
#include "protocol/commands.h"
#include "protocol/frontend.h"
#include "protocol/output.h"
#include "protocol/uci.h"
#include "search/searchstate.h"
#include "tools/memstatus.h"
#include "tools/perftcommand.h"
#include "tools/tools.h"

namespace {

using namespace std::chrono_literals;

constexpr int MAX_FIXED_DEPTH = MAX_PLY - 1;

// Multiplies a count by a unit, held within 0 .. the largest 32-bit value.
int32_t scaled(int32_t value, int64_t unit) {
    const int64_t product = static_cast<int64_t>(std::max(value, 0)) * unit;
    return static_cast<int32_t>(std::min<int64_t>(product, std::numeric_limits<int32_t>::max()));
}

// A command's arguments are the words that follow it on its own line. A
// missing or malformed one is answered with an error line in the
// protocol's form, the command is not served, and the next line is read as
// the command it is.
std::optional<std::string> argument(std::istream& in, const char* command) {
    std::string word;
    if (readWordOnLine(in, word)) return word;
    sendLine(std::string("Error (missing argument): ") + command);
    return std::nullopt;
}

void reportMalformed(const char* command, const std::string& arguments) {
    sendLine(std::string("Error (malformed argument): ") + command + " " + arguments);
}

// A whole number (held within 32 bits).
std::optional<int32_t> numberArgument(std::istream& in, const char* command) {
    const std::optional<std::string> word = argument(in, command);
    if (!word) return std::nullopt;
    const std::optional<int32_t> number = wholeNumber(*word);
    if (!number) reportMalformed(command, *word);
    return number;
}

// Digits, then optionally the separator and more digits ("5:30", "0.5").
bool digitsWithPart(const std::string& word, char separator) {
    const std::size_t at = word.find(separator);
    const auto digits = [](const std::string& part) {
        return !part.empty() && std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return at == std::string::npos ? digits(word) : digits(word.substr(0, at)) && digits(word.substr(at + 1));
}

SearchState& state() { return *theSearchState; }

// --- the commands, in the order of the table below ---

void help(Game&, std::istream&) { printHelp(); }

void board(Game& g, std::istream&) {
    std::lock_guard<std::mutex> lock(g.boardMutex);
    printBoard(g, *g.position);
}

void randomMode(Game& g, std::istream&) { g.toggleRandom(); }
void beep(Game& g, std::istream&) { g.toggleBeep(); }

void newGame(Game& g, std::istream&) {
    if (xboardFrontEnd().icsMode) sendLine(std::string("tellics set 1 Program: Tolvane version ") + VERSION);
    g.interruptSearch();
    g.resetForNewGame(*g.position);
    g.setForceMode(0);
}

// "black" and "white" give the move to that side and the other side to the
// engine; an en-passant square of the other side would then no longer fit
// the board.
void giveMoveTo(Game& g, uint8_t toMove) {
    g.interruptSearch();
    g.setEngineSide(toMove == WHITE ? BLACK : WHITE);
    g.position->sideToMove = toMove;
    dropStaleEnPassant(*g.position);
    g.setForceMode(0);
    g.resumeAfterCommand();
}

void black(Game& g, std::istream&) { giveMoveTo(g, BLACK); }
void white(Game& g, std::istream&) { giveMoveTo(g, WHITE); }

void switchSides(Game& g, std::istream&) {
    g.interruptSearch();
    g.toggleEngineSide();
    g.resumeAfterCommand();
}

// The search tables hold 32 plies, so a fixed depth is kept within 1..31.
void searchDepth(Game& g, std::istream& in) {
    const std::optional<int32_t> value = numberArgument(in, "sd");
    if (!value) return;
    const int32_t depth = std::clamp(*value, 1, MAX_FIXED_DEPTH);
    g.interruptSearch();
    g.setFixedDepth(depth);
}

void secondsPerMove(Game& g, std::istream& in) {
    const std::optional<int32_t> seconds = numberArgument(in, "st");
    if (!seconds) return;
    g.interruptSearch();
    g.changeLimits([&](SearchLimits& l) {
        l.baseTime = scaled(*seconds, 1000);  // milliseconds per move
        l.timeMode = TimeMode::FixedTime;
    });
}

void noReply(Game&, std::istream&) {}
void ignoreLine(Game&, std::istream& in) { skipRestOfLine(in); }
// "accepted" and "rejected" name a feature; "otim" gives the opponent's clock.
void accepted(Game&, std::istream& in) { argument(in, "accepted"); }
void rejected(Game&, std::istream& in) { argument(in, "rejected"); }
void opponentClock(Game&, std::istream& in) { numberArgument(in, "otim"); }

// Every command before a ping is done when its pong goes out: while the
// engine thinks on its own move, that move comes first, or the command that
// ends the search without one ("force", "new", "undo", ...). The commands
// after the ping are read meanwhile.
void ping(Game& g, std::istream& in) {
    const std::optional<std::string> tag = argument(in, "ping");
    if (!tag) return;
    g.sendAfterOwnMove("pong " + *tag);
}

// The move the engine expects from the opponent, if it has one for the
// game position; nothing otherwise.
void hint(Game& g, std::istream&) {
    std::lock_guard<std::mutex> lock(g.boardMutex);
    if (const std::optional<Move> reply = g.expectedReply()) sendLine("Hint: " + reply->toText());
}

void protover(Game&, std::istream& in) {
    const std::optional<std::string> version = argument(in, "protover");
    if (!version) return;
    if (*version == "2") {
        sendLine(std::string("feature setboard=0 myname=\"Tolvane ") + VERSION + "\" " +
                 "ping=1 playother=0 san=0 usermove=0 time=1 draw=0 sigint=0 sigterm=0 reuse=1 " +
                 "analyze=1 colors=0 ics=1 name=0 pause=0 smp=1 option=\"MultiPV -spin 1 1 " +
                 std::to_string(MAX_MULTI_PV) + "\" done=1");
    } else {
        sendLine("Unable to set protocol. Missing or illegal protocol data.");
    }
}

// "cores N": the threads of the next searches, held within 1..the most.
void cores(Game& g, std::istream& in) {
    const std::optional<int32_t> value = numberArgument(in, "cores");
    if (!value) return;
    const int32_t n = std::clamp(*value, 1, maxSearchThreads());
    g.changeLimits([&](SearchLimits& l) { l.threads = n; });
    // The pool's threads start now, not with the next search.
    theSearchState->prepareHelpers(n);
}

// "option NAME=VALUE", for the options of the feature line; a value out of
// range is held within it, and other options are refused.
void option(Game& g, std::istream& in) {
    std::string text;
    std::getline(in, text);
    const std::size_t at = text.find('=');
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        sendLine("Error (missing argument): option");
        return;
    }
    const std::string name = at == std::string::npos || first >= at ? "" : text.substr(first, at - first);
    if (name == "MultiPV") {
        const int32_t n = std::clamp(wordToNumber(text.substr(at + 1)), 1, MAX_MULTI_PV);
        g.changeLimits([&](SearchLimits& l) { l.multiPv = n; });
    } else {
        sendLine("Error (unknown option): " + text.substr(first));
    }
}

void go(Game& g, std::istream&) {
    g.interruptSearch();
    g.prepareToMove(*g.position);
    g.resumeAfterCommand();
}

void legal(Game& g, std::istream&) {
    std::lock_guard<std::mutex> lock(g.boardMutex);
    listLegalMoves(g);
}

void memory(Game&, std::istream&) { sendText(memoryReport(queryMemoryStatus())); }

void hard(Game& g, std::istream&) {
    g.interruptSearch();
    g.changeLimits([](SearchLimits& l) { l.ponderAllowed = 1; });
    g.resumeAfterCommand();
}

void easy(Game& g, std::istream&) {
    g.interruptSearch();
    g.changeLimits([](SearchLimits& l) { l.ponderAllowed = 0; });
    g.resumeAfterCommand();
}

void force(Game& g, std::istream&) {
    g.interruptSearch();
    g.setForceMode(1);
}

void result(Game& g, std::istream& in) {
    skipRestOfLine(in);
    g.interruptSearch();
    if (xboardFrontEnd().icsMode)
        sendText("tellics resume\ntellics seek 15 0 r f\ntellics seek 5 0 r f\ntellics seek 2 0 r f\n");
}

void edit(Game& g, std::istream& in) {
    g.interruptSearch();
    editPosition(g, in);
    g.resumeAfterCommand();
}

void undo(Game& g, std::istream&) {
    g.interruptSearch();
    if (!g.takeBack(*g.position)) sendLine("Takeback not possible");
    g.resumeAfterCommand();
}

void takeBackTwo(Game& g, std::istream&) {
    g.interruptSearch();
    if (!g.takeBack(*g.position)) sendLine("Takeback not possible");
    g.takeBack(*g.position);
    g.resumeAfterCommand();
}

// A running search goes on; the analysis starts when the play loop is free.
void analyze(Game& g, std::istream&) {
    g.changeLimits([](SearchLimits& l) { l.mode = SearchMode::Analyse; });
    g.setForceMode(0);
    g.resumeAfterCommand();
}

void exitAnalysis(Game& g, std::istream&) {
    g.changeLimits([](SearchLimits& l) { l.mode = SearchMode::Play; });
    g.interruptSearch();
}

// "level MPS BASE INC": only the whole minutes of the base time count (5:30
// is 5 minutes); the number of moves and the increment (seconds, perhaps
// with a fraction) are checked and not used.
void level(Game& g, std::istream& in) {
    std::string words[3];
    for (std::string& word : words) {
        const std::optional<std::string> given = argument(in, "level");
        if (!given) return;
        word = *given;
    }
    if (!wholeNumber(words[0]) || !digitsWithPart(words[1], ':') || !digitsWithPart(words[2], '.')) {
        reportMalformed("level", words[0] + " " + words[1] + " " + words[2]);
        return;
    }
    const int32_t minutes = wordToNumber(words[1]);
    g.changeLimits([&](SearchLimits& l) {
        l.baseTime = scaled(minutes, 6000);
        l.clockRemaining = l.baseTime;
        l.timeMode = TimeMode::Clock;
    });
}

// The engine's clock in centiseconds. With a fixed time per move the
// interface still sends it before every move; the time per move stays.
void engineClock(Game& g, std::istream& in) {
    const std::optional<int32_t> value = numberArgument(in, "time");
    if (!value) return;
    const int32_t centiseconds = std::max(*value, 0);
    g.changeLimits([&](SearchLimits& l) {
        l.clockRemaining = centiseconds;
        if (l.timeMode != TimeMode::FixedTime) l.baseTime = centiseconds;
    });
}

void load(Game& g, std::istream& in) {
    const std::optional<std::string> name = argument(in, "load");
    if (!name) return;
    g.interruptSearch();
    g.loadPosition(name->c_str(), *g.position);
}

// Runs a long command on this thread. Meanwhile, once "quit" or the end of
// the input has been read ahead, a watcher keeps stopping the search the
// command runs (the bench's own, or the play loop's for "test"), so the
// command ends within moments; the command itself asks inputEnding between
// steps.
template <class Command>
void runGivingWay(Game& g, SearchState& search, Command command) {
    std::atomic<bool> done{false};
    std::thread watcher([&] {
        while (!done.load()) {
            if (g.inputEnding()) search.abandon();
            std::this_thread::sleep_for(10ms);
        }
    });
    command();
    done = true;
    watcher.join();
}

void test(Game& g, std::istream& in) {
    const std::optional<std::string> name = argument(in, "test");
    if (!name) return;
    g.interruptSearch();
    runGivingWay(g, state(), [&] { runEpdTest(g, *name); });
}

void ics(Game&, std::istream& in) {
    if (const std::optional<std::string> server = argument(in, "ics")) xboardFrontEnd().icsMode = *server != "-";
}

void escapes(Game& g, std::istream&) {
    std::lock_guard<std::mutex> lock(g.boardMutex);
    if (!playableOrReported(*g.position, "")) return;
    const auto escapes = g.position->listEscapes();
    if (!escapes) return;
    std::string grid;
    for (int r = 8; r >= 1; --r) {
        for (int f = 1; f <= 8; ++f) grid += (escapes->block & squareMask[makeSquare(f, r)]) ? '1' : '0';
        grid += '\n';
    }
    sendText(grid);
    for (const Move& m : escapes->moves) sendLine(m.toText());
}

void perft(Game& g, std::istream& in) {
    const std::optional<int32_t> depth = numberArgument(in, "perft");
    if (!depth) return;
    g.interruptSearch();
    runPerftCommand(
        *g.position, *depth, [&g] { return g.inputEnding(); }, *g.events);
    g.resumeAfterCommand();
}

void divide(Game& g, std::istream& in) {
    const std::optional<int32_t> depth = numberArgument(in, "divide");
    if (!depth) return;
    g.interruptSearch();
    runDivideCommand(
        *g.position, *depth, [&g] { return g.inputEnding(); }, *g.events);
    g.resumeAfterCommand();
}

void bookMoves(Game& g, std::istream&) {
    std::lock_guard<std::mutex> lock(g.boardMutex);
    listBookMoves(*g.position);
}

void bench(Game& g, std::istream&) {
    g.interruptSearch();
    benchGivingWay(g);
    g.resumeAfterCommand();
}

struct Command {
    const char* word;
    void (*serve)(Game&, std::istream&);
};

// Tested in this order; the first entry with the word serves it.
constexpr Command commands[] = {
    {"help", help},         {"bd", board},           {"random", randomMode},
    {"beep", beep},         {"new", newGame},        {"black", black},
    {"white", white},       {"switch", switchSides}, {"sd", searchDepth},
    {"st", secondsPerMove}, {"?", noReply},          {"ping", ping},
    {"hint", hint},         {"protover", protover},  {"go", go},
    {"accepted", accepted}, {"rejected", rejected},  {"legal", legal},
    {"mem", memory},        {"cores", cores},        {"option", option},
    {"name", ignoreLine},   {"rating", ignoreLine},  {"hard", hard},
    {"easy", easy},         {"post", noReply},       {"nopost", noReply},
    {"xboard", noReply},    {"force", force},        {"result", result},
    {"edit", edit},         {"undo", undo},          {"remove", takeBackTwo},
    {"analyze", analyze},   {"exit", exitAnalysis},  {"level", level},
    {"time", engineClock},  {"otim", opponentClock}, {"computer", noReply},
    {"load", load},         {"test", test},          {"ics", ics},
    {".", noReply},         {"escapes", escapes},    {"perft", perft},
    {"divide", divide},     {"bench", bench},        {"book", bookMoves},
};

// Any other word is a move. A word that names no legal move leaves a
// running search alone; a legal one stops it and is played.
void userMove(Game& g, const std::string& text) {
    if (g.refuseIllegalMove(text)) return;
    g.interruptSearch();
    g.enterUserMove(text);
    g.resumeAfterCommand();
}

bool isEnPassantMark(const std::string& word) { return word == "e.p." || word == "ep"; }

}  // namespace

void benchGivingWay(Game& game) {
    // A search of its own: the game's memory, signals and mate bounds stay
    // as they are.
    auto search = std::make_unique<SearchState>(*theHashTables);
    runGivingWay(game, *search, [&] { runBench(game, *search); });
}

void readCommands(Game& game, std::istream& in) {
    std::string word;
    // A word read after a move that turned out to be no part of it.
    std::string next;
    const auto nextWord = [&] {
        if (next.empty()) return readWord(in, word);
        word = std::move(next);
        next.clear();
        return true;
    };
    // The end of the input ends the program as "quit" does.
    while (nextWord() && word != "quit") {
        if (word == "uci") {
            // UCI for the rest of the process.
            skipRestOfLine(in);
            game.interruptSearch();
            readUciCommands(game, in);
            break;
        }
        const auto* command =
            std::find_if(std::begin(commands), std::end(commands), [&](const Command& c) { return word == c.word; });
        if (command != std::end(commands))
            command->serve(game, in);
        else if (readWordOnLine(in, next) && isEnPassantMark(next))
            // "exd6 e.p.": the mark written apart belongs to the move.
            userMove(game, word + " " + std::exchange(next, std::string()));
        else
            userMove(game, word);
        std::cout.flush();
    }
    game.interruptSearch();
    theSearchState->quit();
    // The main thread may destroy the game as soon as running drops, so this
    // is the thread's last touch of it; the thread ends at once.
    game.running = 0;
}
