// The UCI command reader: one command per line, words separated by blanks.
// Words before the first known command are skipped and unknown words
// ignored, as the protocol asks, and a line without a known command is
// answered "info string unknown command: ..."; every bad input gets an "info string"
// naming what was wrong, and the game stays as it was.
#include "protocol/uci.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/position.h"
#include "board/sanity.h"
#include "book/book.h"
#include "book/openingbook.h"
#include "engine/engine.h"
#include "engine/options.h"
#include "notation/fen.h"
#include "notation/words.h"
#include "protocol/commands.h"
#include "protocol/frontend.h"
#include "protocol/output.h"
#include "protocol/thinkingline.h"
#include "protocol/ucitools.h"
#include "tools/tools.h"

namespace {

// Characters of one line kept; a longer line is ignored as a whole.
constexpr std::size_t MAX_LINE = 1 << 20;
// Characters of an unknown command repeated in its answer.
constexpr std::size_t MAX_NAMED = 40;
// The UCI commands, served on the input thread: what they act on, where
// they answer, and what they remember between commands.
class UciSession {
public:
    UciSession(Engine& engine, LineWriter& out) : engine(engine), out(out) {}

    void identify();
    void setOption(const std::vector<std::string>& words);
    void setPosition(const std::vector<std::string>& words);
    void go(const std::vector<std::string>& words);
    void newGame();
    void showBoard();
    void showEvaluation();
    void bench();
    // Ends a running search; its "bestmove" is out when this returns.
    void endSearch();
    void info(const std::string& text) { out.line("info string " + text); }
    void line(const std::string& text) { out.line(text); }

private:
    // True, and the client told so, while a search runs.
    bool refusedWhileSearching(const std::string& command);

    Engine& engine;
    LineWriter& out;
    // The last "position" was refused: "go" has nothing to search.
    bool noPosition = false;
    // The number of the first move of the last "position" and whether Black
    // was to play it: the move number of the board display.
    int32_t startMove = 1;
    bool blackStarted = false;
};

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

}  // namespace

void UciSession::endSearch() {
    if (engine.searchRunning()) engine.interruptSearch();
}

// --- the commands ---

// The options come from the engine's table, in its order.
void UciSession::identify() {
    out.line(std::string("id name Tolvane ") + VERSION);
    out.line("id author The Tolvane developers");
    for (const EngineOption& o : engineOptions()) {
        std::string line = std::string("option name ") + o.name + " type ";
        switch (o.type) {
            case OptionType::Spin:
                line += "spin default " + o.defaultText(engine) + " min " + std::to_string(o.min) + " max " +
                        std::to_string(o.maxValue());
                break;
            case OptionType::Check:
                line += "check default " + o.defaultText(engine);
                break;
            case OptionType::Button:
                line += "button";
                break;
            case OptionType::String:
                line += "string default " + o.defaultText(engine);
                break;
        }
        out.line(line);
    }
    out.line("uciok");
}

// "setoption name NAME [value VALUE]": the value is checked against the
// option's type and range, and a bad one is refused with the game unchanged.
void UciSession::setOption(const std::vector<std::string>& words) {
    const auto nameAt = std::find(words.begin(), words.end(), "name");
    if (nameAt == words.end()) {
        info("setoption: no option name given");
        return;
    }
    const auto valueAt = std::find(nameAt + 1, words.end(), "value");
    const std::string name = joined(nameAt + 1, valueAt);
    const std::string value = valueAt == words.end() ? "" : joined(valueAt + 1, words.end());
    const EngineOption* option = findOption(name);
    if (!option) {
        info("setoption: unknown option '" + name + "'; ignored");
        return;
    }
    int64_t number = 0;
    if (option->type == OptionType::Spin || option->type == OptionType::Check) {
        const std::optional<int64_t> spin = spinValue(value, option->min, option->maxValue());
        const std::optional<bool> check = checkValue(value);
        if (option->type == OptionType::Spin ? !spin : !check) {
            info("setoption: " + refusalOf(*option, value) + "; ignored");
            return;
        }
        number = option->type == OptionType::Spin ? *spin : *check;
    }
    option->apply(engine, number, value, [this](const std::string& text) { info("setoption: " + text); });
}

void UciSession::setPosition(const std::vector<std::string>& words) {
    // words[0] is "position".
    const auto movesAt = std::find(words.begin(), words.end(), "moves");
    Position start;
    if (words.size() >= 2 && words[1] == "startpos") {
        start.setInitialPosition();
        start.computeHashKeys();
        startMove = 1;
    } else if (words.size() >= 2 && words[1] == "fen") {
        const std::string fen = joined(words.begin() + 2, movesAt);
        // The number of the move to be played, the FEN's sixth field.
        const int32_t number = movesAt - words.begin() == 8 ? wordToNumber(words[7]) : 1;
        if (std::string why; !setUpFen(start, fen, &why)) {
            info("position: malformed FEN '" + fen + "' (" + why +
                 "); the position is unchanged and go answers bestmove 0000");
            endSearch();
            noPosition = true;
            return;
        }
        startMove = std::max(number, 1);
    } else {
        info("position: startpos or fen expected; the position is unchanged and go answers bestmove 0000");
        endSearch();
        noPosition = true;
        return;
    }

    endSearch();
    engine.setPosition(start);
    noPosition = false;
    blackStarted = start.sideToMove == BLACK;

    Game& game = engine.game();
    Position& pos = game.position;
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

bool UciSession::refusedWhileSearching(const std::string& command) {
    const bool running = engine.searchRunning();
    if (running) info(command + ": a search is running; send stop first");
    return running;
}

void UciSession::go(const std::vector<std::string>& words) {
    // The client's clock runs from now.
    const int64_t requestedAt = ClockReading::now().totalMillis();
    if (refusedWhileSearching("go")) return;
    if (words.size() >= 2 && words[1] == "perft") {
        if (noPosition)
            info("go perft: no position to count");
        else
            uciPerft(out, engine, words.size() >= 3 ? words[2] : "");
        return;
    }
    // No search runs: the position stays as it is.
    Position& pos = engine.game().position;
    UciGo request = parseGo(std::vector<std::string>(words.begin() + 1, words.end()), pos.sideToMove);
    if (noPosition) {
        for (const std::string& text : request.complaints) info(text);
        info("go: no position to search");
        out.line("bestmove 0000");
        return;
    }
    std::string why;
    bool noMove = false, inCheck = false;
    if (isPlayablePosition(pos, &why)) {
        noMove = pos.legalMoves().isEmpty();
        inCheck = pos.inCheck();
        if (!noMove) chooseRootMoves(request, pos);
    }
    for (const std::string& text : request.complaints) info(text);
    if (!why.empty()) {
        info("go: unplayable position (" + why + ")");
        out.line("bestmove 0000");
        return;
    }
    // Without a legal move the answer is "bestmove 0000", at once unless the
    // search was to wait for "stop" or "ponderhit".
    if (noMove && !request.limits.infinite && !request.ponder) {
        out.line(uciNoMoveLine(inCheck));
        out.line("bestmove 0000");
        return;
    }
    // UCI alone keeps a move overhead back (xboard's time rule is its own).
    ThinkRequest think = engine.requestFor(request.limits);
    think.limits.mode = request.ponder ? SearchMode::Ponder : SearchMode::Play;
    think.limits.moveOverhead = engine.options().moveOverhead;
    think.limits.requestedAt = requestedAt;
    engine.resetMateBounds();
    engine.startThinking(std::move(think));
}

void UciSession::newGame() {
    endSearch();
    // The next search answers as a freshly started engine's would.
    engine.newGame(true);
    noPosition = false;
    startMove = 1;
    blackStarted = false;
}

void UciSession::showBoard() {
    const auto lock = engine.lockBoard();
    const Game& game = engine.game();
    const int32_t plies = game.record.gameMoves->size() + (blackStarted ? 1 : 0);
    out.text(uciBoardText(game.position, startMove + plies / 2));
}

void UciSession::showEvaluation() {
    const auto lock = engine.lockBoard();
    out.line(uciEvaluationLine(engine.game().position));
}

void UciSession::bench() {
    if (refusedWhileSearching("bench")) return;
    runBenchGivingWay(engine);
}

void readUciCommands(Engine& engine, LineWriter& out, UciFrontEnd& frontEnd, std::istream& in) {
    UciSession session(engine, out);
    // From here on the engine answers in UCI's own lines.
    engine.attach(frontEnd);
    session.identify();
    std::string line;
    bool tooLong = false;
    while (readLine(in, line, tooLong)) {
        if (tooLong) {
            session.info("line of more than " + std::to_string(MAX_LINE) + " characters ignored");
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
                session.info("unknown command: " +
                             (words[0].size() > MAX_NAMED ? words[0].substr(0, MAX_NAMED) + "..." : words[0]));
            continue;
        }
        words.erase(words.begin(), first);
        const std::string& command = words[0];

        if (command == "quit") return;
        if (command == "uci") {
            session.identify();
        } else if (command == "isready") {
            out.line("readyok");
        } else if (command == "setoption") {
            session.setOption(words);
        } else if (command == "ucinewgame") {
            session.newGame();
        } else if (command == "position") {
            session.setPosition(words);
        } else if (command == "go") {
            session.go(words);
        } else if (command == "stop") {
            session.endSearch();
        } else if (command == "ponderhit") {
            engine.ponderHit();
        } else if (command == "bench") {
            session.bench();
        } else if (command == "d") {
            session.showBoard();
        } else if (command == "eval") {
            session.showEvaluation();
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
