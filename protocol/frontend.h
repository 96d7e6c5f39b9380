// The front ends of the two protocols: each turns what the game tells it
// into its own lines.
#pragma once

#include <string>

#include "game/events.h"
#include "protocol/output.h"

// Both write to the interface through one writer, a line at a time.
class StandardOutputFrontEnd : public GameEvents {
public:
    explicit StandardOutputFrontEnd(LineWriter& out) : out_(out) {}
    void line(std::string_view text) override;
    void text(std::string_view text) override;

protected:
    LineWriter& out_;
};

// xboard and the console: thinking lines, "move", results, and whispers to
// a chess server.
class XboardFrontEnd : public StandardOutputFrontEnd {
public:
    using StandardOutputFrontEnd::StandardOutputFrontEnd;
    void iteration(const IterationReport& r) override;
    void searchEnded(const SearchResult& result, const SearchLimits& limits, const Position& root,
                     int32_t millis) override;
    void unplayable(const std::string& why) override;

    // Connected to a chess server ("ics"): whisper after each search.
    bool icsMode = false;

private:
    std::string summary;  // of the last completed iteration
};

// UCI: "info" lines, and one "bestmove" for every "go".
class UciFrontEnd : public StandardOutputFrontEnd {
public:
    using StandardOutputFrontEnd::StandardOutputFrontEnd;
    void iteration(const IterationReport& r) override;
    void rootMove(const RootMoveReport& r) override;
    void bookMove(const Move& m) override;
    void message(std::string_view text) override;
    void unplayable(const std::string& why) override;
    bool playsMoves() const override { return false; }
    void answer(const SearchResult* result, Position& root) override;
};
