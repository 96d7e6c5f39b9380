// The command interpreter: the body of the input thread. Every word of the
// input is served by the first entry of the command table with that name;
// any other word is a move. Commands that change the game stop the search
// first (interruptSearch) and let the engine think again afterwards
// (resumeAfterCommand), so the game position never changes under a search.
#include <algorithm>
#include <iostream>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "board/sanity.h"
#include "book/openingbook.h"
#include "engine/engine.h"
#include "engine/options.h"
#include "notation/words.h"
#include "protocol/commands.h"
#include "protocol/frontend.h"
#include "protocol/output.h"
#include "protocol/uci.h"
#include "tools/memstatus.h"
#include "tools/perftcommand.h"
#include "tools/tools.h"

namespace {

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
std::optional<std::string> argument(Session& s, std::istream& in, const char* command) {
    std::string word;
    if (readWordOnLine(in, word)) return word;
    s.out.line(std::string("Error (missing argument): ") + command);
    return std::nullopt;
}

void reportMalformed(Session& s, const char* command, const std::string& arguments) {
    s.out.line(std::string("Error (malformed argument): ") + command + " " + arguments);
}

// A whole number (held within 32 bits).
std::optional<int32_t> numberArgument(Session& s, std::istream& in, const char* command) {
    const std::optional<std::string> word = argument(s, in, command);
    if (!word) return std::nullopt;
    const std::optional<int32_t> number = wholeNumber(*word);
    if (!number) reportMalformed(s, command, *word);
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

// --- the commands, in the order of the table below ---

void help(Session& s, std::istream&) { printHelp(s.out); }

void board(Session& s, std::istream&) {
    Engine& e = s.engine;
    const auto lock = e.lockBoard();
    printBoard(s.out, e, e.game().position);
}

void newGame(Session& s, std::istream&) {
    Engine& e = s.engine;
    if (s.xboard.icsMode) s.out.line(std::string("tellics set 1 Program: Tolvane version ") + VERSION);
    e.newGame();
}

// "black" and "white" give the move to that side and the other side to the
// engine; an en-passant square of the other side would then no longer fit
// the board.
void giveMoveTo(Engine& e, uint8_t toMove) {
    e.interruptSearch();
    e.game().setEngineSide(toMove == WHITE ? BLACK : WHITE);
    e.game().position.sideToMove = toMove;
    dropStaleEnPassant(e.game().position);
    e.game().setForceMode(false);
    e.resumeAfterCommand();
}

void black(Session& s, std::istream&) { giveMoveTo(s.engine, BLACK); }
void white(Session& s, std::istream&) { giveMoveTo(s.engine, WHITE); }

void switchSides(Session& s, std::istream&) {
    Engine& e = s.engine;
    e.interruptSearch();
    e.game().toggleEngineSide();
    e.resumeAfterCommand();
}

// The search tables hold 32 plies, so a fixed depth is kept within 1..31.
void searchDepth(Session& s, std::istream& in) {
    Engine& e = s.engine;
    const std::optional<int32_t> value = numberArgument(s, in, "sd");
    if (!value) return;
    const int32_t depth = std::clamp(*value, 1, MAX_FIXED_DEPTH);
    e.interruptSearch();
    e.game().setFixedDepth(depth);
}

void secondsPerMove(Session& s, std::istream& in) {
    Engine& e = s.engine;
    const std::optional<int32_t> seconds = numberArgument(s, in, "st");
    if (!seconds) return;
    e.interruptSearch();
    e.game().changeLimits([&](SearchLimits& l) {
        l.baseTime = scaled(*seconds, 1000);  // milliseconds per move
        l.timeMode = TimeMode::FixedTime;
    });
}

void noReply(Session&, std::istream&) {}
void ignoreLine(Session&, std::istream& in) { skipRestOfLine(in); }
// "accepted" and "rejected" name a feature; "otim" gives the opponent's clock.
void accepted(Session& s, std::istream& in) { argument(s, in, "accepted"); }
void rejected(Session& s, std::istream& in) { argument(s, in, "rejected"); }
void opponentClock(Session& s, std::istream& in) { numberArgument(s, in, "otim"); }

// Every command before a ping is done when its pong goes out: while the
// engine thinks on its own move, that move comes first, or the command that
// ends the search without one ("force", "new", "undo", ...). The commands
// after the ping are read meanwhile.
void ping(Session& s, std::istream& in) {
    Engine& e = s.engine;
    const std::optional<std::string> tag = argument(s, in, "ping");
    if (!tag) return;
    e.sendAfterOwnMove("pong " + *tag);
}

// The move the engine expects from the opponent, if it has one for the
// game position; nothing otherwise.
void hint(Session& s, std::istream&) {
    Engine& e = s.engine;
    const auto lock = e.lockBoard();
    if (const std::optional<Move> reply = e.game().expectedReply()) s.out.line("Hint: " + reply->toText());
}

void protover(Session& s, std::istream& in) {
    Engine& e = s.engine;
    const std::optional<std::string> version = argument(s, in, "protover");
    if (!version) return;
    if (*version == "2") {
        // The options xboard may set by name come from the engine's table.
        std::string options;
        for (const EngineOption& o : engineOptions())
            if (o.xboardFeature && o.type == OptionType::Spin)
                options += std::string("option=\"") + o.name + " -spin " + o.defaultText(e) + " " +
                           std::to_string(o.min) + " " + std::to_string(o.maxValue()) + "\" ";
        s.out.line(std::string("feature setboard=0 myname=\"Tolvane ") + VERSION + "\" " +
                   "ping=1 playother=0 san=0 usermove=0 time=1 draw=0 sigint=0 sigterm=0 reuse=1 " +
                   "analyze=1 colors=0 ics=1 name=0 pause=0 smp=1 memory=1 " + options + "done=1");
    } else {
        s.out.line("Unable to set protocol. Missing or illegal protocol data.");
    }
}

// Sets option name to value held within its range, saying nothing: what
// xboard's own commands for options do.
void setHeldWithin(Engine& e, const char* name, int64_t value) {
    const EngineOption& o = *findOption(name);
    o.apply(e, std::clamp<int64_t>(value, o.min, o.maxValue()), "", [](const std::string&) {});
}

// "cores N": the threads of the next searches, held within 1..the most.
void cores(Session& s, std::istream& in) {
    Engine& e = s.engine;
    if (const std::optional<int32_t> value = numberArgument(s, in, "cores")) setHeldWithin(e, "Threads", *value);
}

// "memory N": the megabytes the tables may take, held within 1..the most.
void memorySize(Session& s, std::istream& in) {
    Engine& e = s.engine;
    if (const std::optional<int32_t> value = numberArgument(s, in, "memory")) setHeldWithin(e, "Hash", *value);
}

// "option NAME=VALUE", for the options of the feature line; a value out of
// range is held within it, and other options are refused.
void option(Session& s, std::istream& in) {
    Engine& e = s.engine;
    std::string text;
    std::getline(in, text);
    const std::size_t at = text.find('=');
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        s.out.line("Error (missing argument): option");
        return;
    }
    const std::string name = at == std::string::npos || first >= at ? "" : text.substr(first, at - first);
    const EngineOption* o = findOption(name);
    if (o && o->xboardFeature && o->name == name && o->type == OptionType::Spin) {
        const int64_t n = std::clamp<int64_t>(wordToNumber(text.substr(at + 1)), o->min, o->maxValue());
        o->apply(e, n, "", [](const std::string&) {});
    } else {
        s.out.line("Error (unknown option): " + text.substr(first));
    }
}

void go(Session& s, std::istream&) {
    Engine& e = s.engine;
    e.interruptSearch();
    e.prepareToMove();
    e.resumeAfterCommand();
}

void legal(Session& s, std::istream&) {
    Engine& e = s.engine;
    const auto lock = e.lockBoard();
    listLegalMoves(s.out, e.game());
}

void memory(Session& s, std::istream&) { s.out.text(memoryReport(queryMemoryStatus())); }

void hard(Session& s, std::istream&) {
    Engine& e = s.engine;
    e.interruptSearch();
    e.game().changeLimits([](SearchLimits& l) { l.ponderAllowed = 1; });
    e.resumeAfterCommand();
}

void easy(Session& s, std::istream&) {
    Engine& e = s.engine;
    e.interruptSearch();
    e.game().changeLimits([](SearchLimits& l) { l.ponderAllowed = 0; });
    e.resumeAfterCommand();
}

void force(Session& s, std::istream&) {
    Engine& e = s.engine;
    e.interruptSearch();
    e.game().setForceMode(true);
}

void result(Session& s, std::istream& in) {
    Engine& e = s.engine;
    skipRestOfLine(in);
    e.interruptSearch();
    if (s.xboard.icsMode)
        s.out.text("tellics resume\ntellics seek 15 0 r f\ntellics seek 5 0 r f\ntellics seek 2 0 r f\n");
}

void edit(Session& s, std::istream& in) {
    Engine& e = s.engine;
    e.interruptSearch();
    editPosition(e, in);
    e.resumeAfterCommand();
}

void undo(Session& s, std::istream&) {
    Engine& e = s.engine;
    e.interruptSearch();
    if (!e.takeBack()) s.out.line("Takeback not possible");
    e.resumeAfterCommand();
}

void takeBackTwo(Session& s, std::istream&) {
    Engine& e = s.engine;
    e.interruptSearch();
    if (!e.takeBack()) s.out.line("Takeback not possible");
    e.takeBack();
    e.resumeAfterCommand();
}

// A running search goes on; the analysis starts when the play loop is free.
void analyze(Session& s, std::istream&) {
    Engine& e = s.engine;
    e.game().setAnalysing(true);
    e.game().setForceMode(false);
    e.resumeAfterCommand();
}

void exitAnalysis(Session& s, std::istream&) {
    Engine& e = s.engine;
    e.game().setAnalysing(false);
    e.interruptSearch();
}

// "level MPS BASE INC": only the whole minutes of the base time count (5:30
// is 5 minutes); the number of moves and the increment (seconds, perhaps
// with a fraction) are checked and not used.
void level(Session& s, std::istream& in) {
    Engine& e = s.engine;
    std::string words[3];
    for (std::string& word : words) {
        const std::optional<std::string> given = argument(s, in, "level");
        if (!given) return;
        word = *given;
    }
    if (!wholeNumber(words[0]) || !digitsWithPart(words[1], ':') || !digitsWithPart(words[2], '.')) {
        reportMalformed(s, "level", words[0] + " " + words[1] + " " + words[2]);
        return;
    }
    const int32_t minutes = wordToNumber(words[1]);
    e.game().changeLimits([&](SearchLimits& l) {
        l.baseTime = scaled(minutes, 6000);
        l.clockRemaining = l.baseTime;
        l.timeMode = TimeMode::Clock;
    });
}

// The engine's clock in centiseconds. With a fixed time per move the
// interface still sends it before every move; the time per move stays.
void engineClock(Session& s, std::istream& in) {
    Engine& e = s.engine;
    const std::optional<int32_t> value = numberArgument(s, in, "time");
    if (!value) return;
    const int32_t centiseconds = std::max(*value, 0);
    e.game().changeLimits([&](SearchLimits& l) {
        l.clockRemaining = centiseconds;
        if (l.timeMode != TimeMode::FixedTime) l.baseTime = centiseconds;
    });
}

void load(Session& s, std::istream& in) {
    Engine& e = s.engine;
    const std::optional<std::string> name = argument(s, in, "load");
    if (!name) return;
    e.interruptSearch();
    e.loadPosition(*name);
}

void test(Session& s, std::istream& in) {
    Engine& e = s.engine;
    const std::optional<std::string> name = argument(s, in, "test");
    if (!name) return;
    e.interruptSearch();
    e.runGivingWay([&] { runEpdTest(e, *name); });
}

void ics(Session& s, std::istream& in) {
    if (const std::optional<std::string> server = argument(s, in, "ics")) s.xboard.icsMode = *server != "-";
}

void escapes(Session& s, std::istream&) {
    Engine& e = s.engine;
    const auto lock = e.lockBoard();
    if (!playableOrReported(s.out, e.game().position, "")) return;
    const auto escapes = e.game().position.listEscapes();
    if (!escapes) return;
    std::string grid;
    for (int r = 8; r >= 1; --r) {
        for (int f = 1; f <= 8; ++f) grid += (escapes->block & squareMask[makeSquare(f, r)]) ? '1' : '0';
        grid += '\n';
    }
    s.out.text(grid);
    for (const Move& m : escapes->moves) s.out.line(m.toText());
}

void perft(Session& s, std::istream& in) {
    Engine& e = s.engine;
    const std::optional<int32_t> depth = numberArgument(s, in, "perft");
    if (!depth) return;
    e.interruptSearch();
    runPerftCommand(
        e.game().position, *depth, [&e] { return e.inputEnding(); }, e.events());
    e.resumeAfterCommand();
}

void divide(Session& s, std::istream& in) {
    Engine& e = s.engine;
    const std::optional<int32_t> depth = numberArgument(s, in, "divide");
    if (!depth) return;
    e.interruptSearch();
    runDivideCommand(
        e.game().position, *depth, [&e] { return e.inputEnding(); }, e.events());
    e.resumeAfterCommand();
}

void bookMoves(Session& s, std::istream&) {
    Engine& e = s.engine;
    const auto lock = e.lockBoard();
    listBookMoves(s.out, e.book(), e.game().position);
}

void bench(Session& s, std::istream&) {
    Engine& e = s.engine;
    e.interruptSearch();
    runBenchGivingWay(e);
    e.resumeAfterCommand();
}

struct Command {
    const char* word;
    void (*serve)(Session&, std::istream&);
};

// Tested in this order; the first entry with the word serves it.
constexpr Command commands[] = {
    {"help", help},
    {"bd", board},
    {"random", noReply},
    {"beep", noReply},
    {"new", newGame},
    {"black", black},
    {"white", white},
    {"switch", switchSides},
    {"sd", searchDepth},
    {"st", secondsPerMove},
    {"?", noReply},
    {"ping", ping},
    {"hint", hint},
    {"protover", protover},
    {"go", go},
    {"accepted", accepted},
    {"rejected", rejected},
    {"legal", legal},
    {"mem", memory},
    {"cores", cores},
    {"memory", memorySize},
    {"option", option},
    {"name", ignoreLine},
    {"rating", ignoreLine},
    {"hard", hard},
    {"easy", easy},
    {"post", noReply},
    {"nopost", noReply},
    {"xboard", noReply},
    {"force", force},
    {"result", result},
    {"edit", edit},
    {"undo", undo},
    {"remove", takeBackTwo},
    {"analyze", analyze},
    {"exit", exitAnalysis},
    {"level", level},
    {"time", engineClock},
    {"otim", opponentClock},
    {"computer", noReply},
    {"load", load},
    {"test", test},
    {"ics", ics},
    {".", noReply},
    {"escapes", escapes},
    {"perft", perft},
    {"divide", divide},
    {"bench", bench},
    {"book", bookMoves},
};

// Any other word is a move. A word that names no legal move leaves a
// running search alone; a legal one stops it and is played.
void userMove(Engine& e, const std::string& text) {
    if (e.refuseIllegalMove(text)) return;
    e.interruptSearch();
    e.game().enterUserMove(text);
    e.resumeAfterCommand();
}

bool isEnPassantMark(const std::string& word) { return word == "e.p." || word == "ep"; }

}  // namespace

void readCommands(Session& session, std::istream& in) {
    Engine& engine = session.engine;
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
            engine.interruptSearch();
            readUciCommands(engine, session.out, session.uci, in);
            break;
        }
        const auto* command =
            std::find_if(std::begin(commands), std::end(commands), [&](const Command& c) { return word == c.word; });
        if (command != std::end(commands))
            command->serve(session, in);
        else if (readWordOnLine(in, next) && isEnPassantMark(next))
            // "exd6 e.p.": the mark written apart belongs to the move.
            userMove(engine, word + " " + std::exchange(next, std::string()));
        else
            userMove(engine, word);
        std::cout.flush();
    }
    // The play loop ends; the thread ends at once.
    engine.quit();
}
