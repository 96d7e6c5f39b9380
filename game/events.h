// What the game tells the interface: the front end of the protocol in use
// turns these values into its own lines.
#pragma once

#include <string>
#include <string_view>

#include "board/position.h"
#include "search/limits.h"
#include "search/report.h"

class GameEvents {
public:
    virtual ~GameEvents() = default;

    // A line for the interface: a result, a move of the engine's, a message.
    virtual void line(std::string_view text) = 0;
    // Text as it is: whole lines, each with its newline.
    virtual void text(std::string_view text) = 0;
    // A message for the user that is no line of the protocol: a line of its
    // own unless the protocol has a form for it.
    virtual void message(std::string_view text) { line(text); }
    // A completed iteration of a running search.
    virtual void iteration(const IterationReport&) {}
    // The root move a long search is on (after its first second).
    virtual void rootMove(const RootMoveReport&) {}
    // The engine takes this move from its book instead of searching.
    virtual void bookMove(const Move&) {}
    // A search has ended, before its move (if any) is played; it took
    // millis milliseconds.
    virtual void searchEnded(const SearchResult&, const SearchLimits&, const Position& /*root*/, int32_t /*millis*/) {}
    // A request to think found a position the engine cannot play.
    virtual void unplayable(const std::string& why) = 0;
    // False when each search is answered with a move for the interface to
    // play (answer), rather than played on the game board.
    virtual bool playsMoves() const { return true; }
    // The answer to a search request: the root's move (null when the
    // position has no legal move).
    virtual void answer(const SearchResult* /*result*/, Position& /*root*/) {}
};

// Says nothing: the game before a front end is attached.
class SilentEvents : public GameEvents {
public:
    void line(std::string_view) override {}
    void text(std::string_view) override {}
    void unplayable(const std::string&) override {}
};
