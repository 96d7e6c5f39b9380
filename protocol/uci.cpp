// The UCI command reader: one command per line, words separated by blanks.
// Words before the first known command are skipped and unknown words
// ignored, as the protocol asks, and a line without a known command is
// answered "info string unknown command: ..."; every bad input gets an "info string"
// naming what was wrong, and the game stays as it was.
#include "protocol/uci.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "board/position.h"
#include "board/sanity.h"
#include "book/book.h"
#include "book/openingbook.h"
#include "game/game.h"
#include "notation/fen.h"
#include "notation/words.h"
#include "protocol/bookfile.h"
#include "protocol/commands.h"
#include "protocol/frontend.h"
#include "protocol/output.h"
#include "protocol/thinkingline.h"
#include "protocol/ucitools.h"
#include "search/hashtables.h"
#include "search/machine.h"
#include "search/searchstate.h"

namespace {

// Characters of one line kept; a longer line is ignored as a whole.
constexpr std::size_t MAX_LINE = 1 << 20;
// Characters of an unknown command repeated in its answer.
constexpr std::size_t MAX_NAMED = 40;
// "Move Overhead": milliseconds kept back from every time budget.
constexpr int32_t DEFAULT_MOVE_OVERHEAD = 10;
constexpr int32_t MAX_MOVE_OVERHEAD = 5000;

// What the input thread remembers between UCI commands.
struct UciSession {
    // The last "position" was refused: "go" has nothing to search.
    bool noPosition = false;
    bool ponderOption = true;
    // Taken into the limits of every "go".
    int32_t threads = 1;
    int32_t multiPv = 1;
    // The number of the first move of the last "position" and whether Black
    // was to play it: the move number of the board display.
    int32_t startMove = 1;
    bool blackStarted = false;
    int32_t moveOverhead = DEFAULT_MOVE_OVERHEAD;
};

void info(const std::string& text) { sendLine("info string " + text); }

// Reads one line; false at the end of the input. tooLong is set when the
// line ran beyond MAX_LINE characters.
bool readLine(std::istream& in, std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    int c;
    bool any = false;
    while ((c = in.get()) != EOF) {
        any = true;
        if (c == '\n') return true;
        if (line.size() < MAX_LINE)
            line.push_back(static_cast<char>(c));
        else
            tooLong = true;
    }
    return any;
}

std::string lowercase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string joined(std::vector<std::string>::const_iterator from, std::vector<std::string>::const_iterator to) {
    std::string text;
    for (auto it = from; it != to; ++it) text += (text.empty() ? "" : " ") + *it;
    return text;
}

SearchState& state() { return *theSearchState; }

// A spin option's value from smallest (1 unless said) to largest, written in
// digits.
std::optional<int64_t> spinValue(const std::string& text, int64_t largest, int64_t smallest = 1) {
    if (text.empty() || text.size() > 12 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int64_t n = std::stoll(text);
    if (n < smallest || n > largest) return std::nullopt;
    return n;
}

// A check option's value, "true" or "false" in any case.
std::optional<bool> checkValue(const std::string& text) {
    const std::string v = lowercase(text);
    if (v != "true" && v != "false") return std::nullopt;
    return v == "true";
}
bool searchRunning(const Game& game) { return game.thinkRequest.load(std::memory_order_acquire) != 0; }

// Ends a running search; its "bestmove" is out when this returns.
void endSearch(Game& game) {
    if (searchRunning(game)) game.interruptSearch();
}

// --- the commands ---

void identify() {
    sendLine(std::string("id name Tolvane ") + VERSION);
    sendLine("id author The Tolvane developers");
    sendLine("option name Hash type spin default " + std::to_string(megabytesFor(theHashTables->slots())) +
             " min 1 max " + std::to_string(largestHashMegabytes()));
    sendLine("option name Ponder type check default true");
    sendLine("option name Threads type spin default 1 min 1 max " + std::to_string(maxSearchThreads()));
    sendLine("option name MultiPV type spin default 1 min 1 max " + std::to_string(MAX_MULTI_PV));
    sendLine("option name Move Overhead type spin default " + std::to_string(DEFAULT_MOVE_OVERHEAD) + " min 0 max " +
             std::to_string(MAX_MOVE_OVERHEAD));
    sendLine("option name Clear Hash type button");
    sendLine("option name OwnBook type check default true");
    sendLine(std::string("option name BookFile type string default ") + BOOK_FILE_NAME);
    sendLine("uciok");
}

// The book becomes the one at path: none for "<empty>" (or no value), and
// none, said in an info string, when the file is no usable book.
void useBookFile(const std::string& path) {
    const bool none = path.empty() || path == "<empty>";
    std::string problem;
    if (openEngineBook(none ? "" : path, problem))
        info("setoption: BookFile '" + path + "' in use");
    else if (!none)
        info("setoption: BookFile '" + path + "' not used (" +
             (problem.empty() ? "no such file, or an empty one" : problem) + "); no book");
}

void setOption(Game& game, UciSession& session, const std::vector<std::string>& words) {
    const auto nameAt = std::find(words.begin(), words.end(), "name");
    if (nameAt == words.end()) {
        info("setoption: no option name given");
        return;
    }
    const auto valueAt = std::find(nameAt + 1, words.end(), "value");
    const std::string name = joined(nameAt + 1, valueAt);
    const std::optional<std::string> value =
        valueAt == words.end() ? std::nullopt : std::optional<std::string>(joined(valueAt + 1, words.end()));
    const std::string key = lowercase(name);

    if (key == "hash") {
        const int64_t largest = largestHashMegabytes();
        const std::optional<int64_t> mb = spinValue(value.value_or(""), largest);
        if (!mb) {
            info("setoption: Hash must be a number of megabytes from 1 to " + std::to_string(largest) + ", not '" +
                 value.value_or("") + "'; ignored");
            return;
        }
        endSearch(game);
        const uint32_t wanted = tableSlotsFor(*mb);
        state().waitForHelpers();
        // The end of the input or "quit" cuts a long commit short.
        const uint32_t got = theHashTables->resize(wanted, [&game] { return game.inputEnding(); });
        if (game.inputEnding()) return;
        if (got != wanted) info("setoption: not enough memory; Hash is " + std::to_string(megabytesFor(got)) + " MB");
    } else if (key == "ponder") {
        const std::optional<bool> on = checkValue(value.value_or(""));
        if (!on) {
            info("setoption: Ponder must be true or false, not '" + value.value_or("") + "'; ignored");
            return;
        }
        session.ponderOption = *on;
    } else if (key == "threads" || key == "multipv") {
        const bool threads = key == "threads";
        const int32_t largest = threads ? maxSearchThreads() : MAX_MULTI_PV;
        const std::optional<int64_t> n = spinValue(value.value_or(""), largest);
        if (!n) {
            info("setoption: " + std::string(threads ? "Threads" : "MultiPV") + " must be a number from 1 to " +
                 std::to_string(largest) + ", not '" + value.value_or("") + "'; ignored");
            return;
        }
        (threads ? session.threads : session.multiPv) = static_cast<int32_t>(*n);
        if (threads) {
            // The pool's threads start now, not at "go".
            if (!searchRunning(game)) state().prepareHelpers(session.threads);
            const unsigned hardware = std::thread::hardware_concurrency();
            if (hardware > 0 && *n > static_cast<int64_t>(hardware))
                info("setoption: Threads " + std::to_string(*n) + " is more than the " + std::to_string(hardware) +
                     " hardware threads of this machine: the threads share the cores, so each searches more "
                     "slowly and the search as a whole gains nothing");
        }
    } else if (key == "move overhead") {
        const std::optional<int64_t> ms = spinValue(value.value_or(""), MAX_MOVE_OVERHEAD, 0);
        if (!ms) {
            info("setoption: Move Overhead must be a number of milliseconds from 0 to " +
                 std::to_string(MAX_MOVE_OVERHEAD) + ", not '" + value.value_or("") + "'; ignored");
            return;
        }
        session.moveOverhead = static_cast<int32_t>(*ms);
    } else if (key == "clear hash") {
        endSearch(game);
        state().clearSearchMemory();
    } else if (key == "ownbook") {
        const std::optional<bool> on = checkValue(value.value_or(""));
        if (!on) {
            info("setoption: OwnBook must be true or false, not '" + value.value_or("") + "'; ignored");
            return;
        }
        game.ownBook = *on ? 1 : 0;
    } else if (key == "bookfile") {
        endSearch(game);
        useBookFile(value.value_or(""));
    } else {
        info("setoption: unknown option '" + name + "'; ignored");
    }
}

void setPosition(Game& game, UciSession& session, const std::vector<std::string>& words) {
    // words[0] is "position".
    const auto movesAt = std::find(words.begin(), words.end(), "moves");
    Position start;
    if (words.size() >= 2 && words[1] == "startpos") {
        start.setInitialPosition();
        start.computeHashKeys();
        session.startMove = 1;
    } else if (words.size() >= 2 && words[1] == "fen") {
        const std::string fen = joined(words.begin() + 2, movesAt);
        // The number of the move to be played, the FEN's sixth field.
        const int32_t number = movesAt - words.begin() == 8 ? wordToNumber(words[7]) : 1;
        if (std::string why; !setUpFen(start, fen, &why)) {
            info("position: malformed FEN '" + fen + "' (" + why +
                 "); the position is unchanged and go answers bestmove 0000");
            endSearch(game);
            session.noPosition = true;
            return;
        }
        session.startMove = std::max(number, 1);
    } else {
        info("position: startpos or fen expected; the position is unchanged and go answers bestmove 0000");
        endSearch(game);
        session.noPosition = true;
        return;
    }

    endSearch(game);
    std::lock_guard<std::mutex> lock(game.boardMutex);
    Position& pos = *game.position;
    pos = start;
    game.record.restartGameRecord();
    state().resetMateBounds();
    session.noPosition = false;
    session.blackStarted = start.sideToMove == BLACK;

    std::string why;
    if (!isPlayablePosition(pos, &why)) {
        info("position: unplayable position (" + why + "); go answers bestmove 0000");
        if (movesAt != words.end() && movesAt + 1 != words.end()) info("position: the moves are not played");
        return;
    }
    // The moves are played as game moves, so that repetitions and the
    // fifty-move count work as in a game. A move that is not legal ends the
    // list: the moves before it stand.
    for (auto it = movesAt == words.end() ? words.end() : movesAt + 1; it != words.end(); ++it) {
        const std::optional<Move> m = legalMoveNamed(pos, *it);
        if (!m) {
            info("position: illegal move '" + *it + "'; the position after the moves before it stands");
            return;
        }
        game.playUserMove(*m, pos);
    }
}

// True, and the client told so, while a search runs.
bool refusedWhileSearching(Game& game, const std::string& command) {
    bool running;
    {
        std::lock_guard<std::mutex> lock(game.answerMutex);
        running = searchRunning(game);
    }
    if (running) info(command + ": a search is running; send stop first");
    return running;
}

void go(Game& game, const UciSession& session, const std::vector<std::string>& words) {
    // The client's clock runs from now.
    const int64_t requestedAt = ClockReading::now().totalMillis();
    SearchState& ss = state();
    if (refusedWhileSearching(game, "go")) return;
    if (words.size() >= 2 && words[1] == "perft") {
        if (session.noPosition)
            info("go perft: no position to count");
        else
            uciPerft(game, words.size() >= 3 ? words[2] : "");
        return;
    }
    const uint8_t sideToMove = game.position->sideToMove;  // no search runs: the position stays
    UciGo request = parseGo(std::vector<std::string>(words.begin() + 1, words.end()), sideToMove);
    if (session.noPosition) {
        for (const std::string& text : request.complaints) info(text);
        info("go: no position to search");
        sendLine("bestmove 0000");
        return;
    }
    std::string why;
    bool noMove = false, inCheck = false;
    {
        std::lock_guard<std::mutex> lock(game.boardMutex);
        if (isPlayablePosition(*game.position, &why)) {
            noMove = game.position->legalMoves().isEmpty();
            inCheck = game.position->inCheck();
            if (!noMove) chooseRootMoves(request, *game.position);
        }
    }
    for (const std::string& text : request.complaints) info(text);
    if (!why.empty()) {
        info("go: unplayable position (" + why + ")");
        sendLine("bestmove 0000");
        return;
    }
    // Without a legal move the answer is "bestmove 0000", at once unless the
    // search was to wait for "stop" or "ponderhit".
    if (noMove && !request.limits.infinite && !request.ponder) {
        sendLine(uciNoMoveLine(inCheck));
        sendLine("bestmove 0000");
        return;
    }
    SearchLimits limits = request.limits;
    limits.threads = session.threads;
    limits.multiPv = session.multiPv;
    limits.moveOverhead = session.moveOverhead;
    limits.requestedAt = requestedAt;
    game.setLimits(limits);
    ss.resetMateBounds();
    ss.beginRequest(request.ponder ? SearchMode::Ponder : SearchMode::Play);
    game.setThinkRequest(1);
}

void newGame(Game& game, UciSession& session) {
    endSearch(game);
    std::lock_guard<std::mutex> lock(game.boardMutex);
    // The next search answers as a freshly started engine's would.
    game.resetForNewGame(*game.position, true);
    session.noPosition = false;
    session.startMove = 1;
    session.blackStarted = false;
}

void showBoard(Game& game, const UciSession& session) {
    std::lock_guard<std::mutex> lock(game.boardMutex);
    const int32_t plies = game.record.gameMoves->size() + (session.blackStarted ? 1 : 0);
    sendText(uciBoardText(*game.position, session.startMove + plies / 2));
}

void showEvaluation(Game& game) {
    std::lock_guard<std::mutex> lock(game.boardMutex);
    sendLine(uciEvaluationLine(*game.position));
}

void bench(Game& game) {
    if (refusedWhileSearching(game, "bench")) return;
    benchGivingWay(game);
}

}  // namespace

uint32_t tableSlotsFor(int64_t megabytes) {
    // The largest power of two that fits, from the smallest table of "-h" on.
    uint32_t slots = 1u << 14;
    while (slots < HashTables::MAX_SLOTS && megabytesFor(slots * 2) <= megabytes) slots *= 2;
    return slots;
}

int64_t largestHashMegabytes() {
    const uint64_t ceiling = memoryCeiling();
    const uint64_t usable = ceiling == UINT64_MAX ? INT32_MAX : ceiling / 4 * 3 >> 20;
    return megabytesFor(tableSlotsFor(static_cast<int64_t>(std::min<uint64_t>(usable, INT32_MAX))));
}

int64_t megabytesFor(uint32_t slots) {
    const int64_t bytes = static_cast<int64_t>(int64_t{slots} * HashTables::BYTES_PER_SLOT);
    return (bytes + (1 << 20) - 1) >> 20;
}

void readUciCommands(Game& game, std::istream& in) {
    UciSession session;
    // From here on the engine answers in UCI's own lines.
    game.events = &uciFrontEnd();
    identify();
    std::string line;
    bool tooLong = false;
    while (readLine(in, line, tooLong)) {
        if (tooLong) {
            info("line of more than " + std::to_string(MAX_LINE) + " characters ignored");
            continue;
        }
        std::vector<std::string> words = splitWords(line);
        // Words before the first known command are skipped.
        static const char* const known[] = {"uci",        "debug",    "isready", "setoption", "register",
                                            "ucinewgame", "position", "go",      "stop",      "ponderhit",
                                            "quit",       "bench",    "d",       "eval"};
        const auto first = std::find_if(words.begin(), words.end(), [](const std::string& w) {
            return std::find(std::begin(known), std::end(known), w) != std::end(known);
        });
        if (first == words.end()) {
            // Named by its first word, cut short when it is long.
            if (!words.empty())
                info("unknown command: " +
                     (words[0].size() > MAX_NAMED ? words[0].substr(0, MAX_NAMED) + "..." : words[0]));
            continue;
        }
        words.erase(words.begin(), first);
        const std::string& command = words[0];

        if (command == "quit") return;
        if (command == "uci") {
            identify();
        } else if (command == "isready") {
            sendLine("readyok");
        } else if (command == "setoption") {
            setOption(game, session, words);
        } else if (command == "ucinewgame") {
            newGame(game, session);
        } else if (command == "position") {
            setPosition(game, session, words);
        } else if (command == "go") {
            go(game, session, words);
        } else if (command == "stop") {
            endSearch(game);
        } else if (command == "ponderhit") {
            if (searchRunning(game)) state().ponderHit();
        } else if (command == "bench") {
            bench(game);
        } else if (command == "d") {
            showBoard(game, session);
        } else if (command == "eval") {
            showEvaluation(game);
        }
        // "debug" and "register" need no answer.
    }
}

std::optional<Move> legalMoveNamed(Position& pos, const std::string& text) {
    const std::string wanted = lowercase(text);
    const MoveList legal = pos.legalMoves();
    for (int k = 0; k < legal.size(); ++k)
        if (legal.at(k).toText() == wanted) return legal.at(k);
    return std::nullopt;
}
