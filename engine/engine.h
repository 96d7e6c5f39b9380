// The engine: the one owner of the tables, the search and its threads, the
// opening book, the options and the game, and of the hand-over of a request
// to think between the input thread and the play loop. main creates one and
// passes it by reference; a front end attaches to it and hears what it has
// to say through GameEvents. Two engines may live side by side.
//
// Threads: the input thread calls every method but playLoop, which runs on
// the main thread. The game (position and record) is shared under the board
// lock; the settings and the option values belong to the input thread, and
// each request carries a copy of what the search needs; the hand-over state
// is guarded by one mutex, and the search is reached through its methods.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "book/openingbook.h"
#include "engine/options.h"
#include "game/game.h"
#include "search/hashtables.h"
#include "search/limits.h"
#include "search/report.h"
#include "search/searchstate.h"

// One request to think: the limits with their mode (play, ponder, analyse)
// and what else decides how the play loop treats it.
struct ThinkRequest {
    SearchLimits limits;
    // The engine may answer from its book (UCI's OwnBook).
    bool bookAllowed = true;
    // One position of an EPD suite: no book, no result announced, and the
    // engine goes idle after the search.
    bool suite = false;
};

class Engine {
public:
    // The default tables: 65,536 slots ("-h 3").
    static constexpr uint32_t DEFAULT_TABLE_MASK = 65535;

    // The engine's clock at start, centiseconds: five minutes.
    static constexpr int32_t STANDARD_CLOCK = 30000;

    // mask: the number of slots of the tables minus one; initialClock: the
    // engine's clock at start and after "new", centiseconds.
    explicit Engine(uint32_t tableMask = DEFAULT_TABLE_MASK, int32_t initialClock = STANDARD_CLOCK);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- the parts ---
    Game& game() { return game_; }
    const Game& game() const { return game_; }
    HashTables& tables() { return tables_; }
    uint32_t tableSlots() const { return tables_.slots(); }
    // The book the engine plays from; null when it has none.
    OpeningBook* book() { return book_.get(); }
    // The book at path becomes the engine's book, which says in a message of
    // the protocol in use when it is put out of use in a game. False, and no
    // book, when the file is missing or no sound book (problem says why, or
    // is empty for a missing or empty file, and for an empty path, which
    // asks for no book).
    bool openBook(const std::string& path, std::string& problem);

    // --- the front end ---
    void attach(GameEvents& events);
    GameEvents& events() { return *game_.events; }
    // How the front end learns that "quit" or the end of the input has been
    // read ahead (none: never).
    void setInputEnding(std::function<bool()> ending);
    bool inputEnding() const { return inputEnding_ && inputEnding_(); }
    // "quit" or the end of the input has been read ahead: a long command's
    // search (runGivingWay) ends within moments.
    void inputEnds();
    // Runs a long command on the input thread; once the input ends, search
    // (the command's own, or the engine's for an EPD run) is abandoned, so
    // the command ends within moments. The command itself asks inputEnding
    // between its steps.
    template <class Command>
    void runGivingWay(SearchState& search, Command command) {
        setGivingWay(&search);
        command();
        setGivingWay(nullptr);
    }
    // The same for a command that searches through the play loop.
    template <class Command>
    void runGivingWay(Command command) {
        runGivingWay(search_, command);
    }

    // --- options ---
    const OptionValues& options() const { return options_; }
    template <class Change>
    void changeOptions(Change change) {
        change(options_);
    }
    // New tables of the given slots (after the search has stopped): the
    // slots obtained. The end of the input cuts a long commit short.
    uint32_t resizeTables(uint32_t slots);
    // The search threads of the next searches; the pool's threads start now.
    void setThreads(int32_t threads);
    // Empties the tables and the search's memory (after the search stopped).
    void clearHash();

    // --- the game, from the input thread ---
    // Holds the board while the engine's move may be made on it.
    std::unique_lock<std::mutex> lockBoard() { return std::unique_lock<std::mutex>(boardMutex_); }
    // "new": a new game, empty tables and history. With everything, the
    // search forgets all it learnt (killers and lines too), so that it
    // answers as a freshly started engine does (UCI's "ucinewgame").
    void newGame(bool everything = false);
    // The engine is to move in the game position ("go").
    void prepareToMove();
    bool takeBack();
    void loadPosition(const std::string& fileName);
    // A new game position (UCI "position"); its moves follow as user moves.
    void setPosition(const Position& start);
    // Answers "Illegal move: ..." and returns true when text names no legal
    // move of the game position; safe while a search runs.
    bool refuseIllegalMove(const std::string& text);
    // Any mate may end the next search again.
    void resetMateBounds() { search_.resetMateBounds(); }

    // --- requests and commands ---
    // A request for limits with what the options give every search: the
    // threads, the lines, whether the book may answer.
    ThinkRequest requestFor(const SearchLimits& limits) const;
    // Hands a request to the play loop (UCI "go").
    void startThinking(ThinkRequest request);
    // Hands the game to the play loop when the engine is to think: on its
    // move, on the opponent's (pondering) or in analysis.
    void resumeAfterCommand();
    // Abandons the running search and waits until the play loop is idle.
    void interruptSearch();
    // The expected move came (UCI "ponderhit").
    void ponderHit();
    // The input thread's last call: ends the search and the play loop.
    void quit();
    // True while a request is handed over or being worked on.
    bool searchRunning();
    // Waits until the play loop is idle.
    void waitUntilIdle();
    // Searches the game position under the settings as one position of an
    // EPD suite and waits for the result (empty when nothing was searched).
    SearchResult searchSuitePosition();
    // Sends the line at once unless the engine thinks on its own move; then
    // it goes out as soon as that think ends, after the move or, when a
    // command ends the search, without one. Lines held back keep their order.
    void sendAfterOwnMove(const std::string& line);

    // --- the play loop (main thread) ---
    void playLoop();
    // The play loop's two steps, for a stand-in loop too (a test's): waits
    // for the next request (false once the engine quits); ends the request
    // worked on with its result, going on with next unless a command came
    // meanwhile.
    bool takeRequest(ThinkRequest& request);
    void endRequest(const SearchResult& result, std::optional<ThinkRequest> next = std::nullopt);
    // False once quit was called, until reopen.
    bool isServing();
    // After quit: the engine serves requests again (another session).
    void reopen();

private:
    void sendHeldLines();
    bool thinksOnOwnMove();
    void setGivingWay(SearchState* search);
    // Plays the move of a search on the game board when it is to be played.
    void playEngineMove(const SearchResult& result, const ThinkRequest& request, Position& game);
    bool bookMayPlay(const Position& pos, const ThinkRequest& request) const;

    HashTables tables_;
    SearchState search_;
    std::unique_ptr<OpeningBook> book_;
    OptionValues options_;
    Game game_;
    std::function<bool()> inputEnding_;

    // Held while the engine's move is made on the game position and while
    // the input thread reads it during a search.
    std::mutex boardMutex_;
    // Held while the play loop answers a request and ends it, and while the
    // input thread asks whether one runs: an interface may answer a move
    // with the next request at once.
    std::mutex answerMutex_;

    // The hand-over, guarded by handOver_: the request not yet taken, whether
    // the loop works on one (and in which mode), whether it goes on at all,
    // and the result of the last request. The search's abandon, ponderhit
    // and quit are given under it too, so the loop never misses one.
    std::mutex handOver_;
    std::condition_variable changed_;
    std::optional<ThinkRequest> pending_;
    bool pendingBegun_ = false;  // the pending request's signals are set already
    bool busy_ = false;
    SearchMode busyMode_ = SearchMode::Play;
    bool running_ = true;
    bool searchWasRunning_ = false;  // when the last command interrupted it
    SearchResult lastResult_;

    // The lines held back by sendAfterOwnMove, in order.
    std::mutex heldMutex_;
    std::vector<std::string> held_;

    // The search a long command runs, abandoned when the input ends.
    std::mutex givingWayMutex_;
    SearchState* givingWay_ = nullptr;
};
