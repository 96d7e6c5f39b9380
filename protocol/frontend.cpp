/*
 * Turns the events of the game and the search into the lines xboard and UCI expect. For xboard,
 * each iteration may leave a summary behind, which the end of the search takes for its whisper.
 * For UCI, reports become "info" lines, and either answer or unplayable closes with "bestmove".
 */
#include "protocol/frontend.h"

#include "game/engine_objects.h"

#include <optional>

#include "protocol/output.h"
#include "protocol/thinkingline.h"
#include "search/searchstate.h"

void StandardOutputFrontEnd::line(std::string_view text) { sendLine(text); }
void StandardOutputFrontEnd::text(std::string_view text) { sendText(text); }

void XboardFrontEnd::iteration(const IterationReport& r) {
    // A report with multiPv above 1 is still printed but leaves the stored summary as it was.
    if (r.multiPv <= 1) summary = whisperSummary(r);
    sendText(xboardThinkingLine(r));
}

void XboardFrontEnd::searchEnded(const SearchResult& result, const SearchLimits& limits, const Position& root) {
    const SearchState& ss = *theSearchState;
    const std::string last = summary;
    // Cleared before the early return, so a search that isn't whispered can't hand its summary to
    // the next one.
    summary.clear();
    // Tell the server about the engine's own move.
    if (!icsMode || limits.mode == SearchMode::Analyse || ss.isQuitting() || limits.engineSide != root.sideToMove)
        return;
    sendText(whisperLine(result, last, ss.startedAt().elapsedTo(ClockReading::now())));
}

void XboardFrontEnd::unplayable(const std::string& why) { sendLine("tellusererror Illegal position: " + why); }

void UciFrontEnd::iteration(const IterationReport& r) { sendText(uciInfoLine(r)); }

void UciFrontEnd::rootMove(const RootMoveReport& r) {
    sendLine("info depth " + std::to_string(r.depth) + " currmove " + r.move.toText() + " currmovenumber " +
             std::to_string(r.number));
}

void UciFrontEnd::bookMove(const Move& m) { sendLine("info string book move " + m.toText()); }

void UciFrontEnd::message(std::string_view text) { sendLine("info string " + std::string(text)); }

void UciFrontEnd::unplayable(const std::string& why) {
    sendLine("info string unplayable position (" + why + ")");
    // The null move still goes out, since a UCI interface waits for a "bestmove" after its "go".
    sendLine("bestmove 0000");
}

void UciFrontEnd::answer(const SearchResult* result, Position& root) {
    // The legal move the search names (the first legal move when it names
    // none) and, when it is legal after it, the expected reply; without a
    // search or a legal move, the null move.
    std::optional<Move> chosen = result ? legalChoice(root, result->move) : std::nullopt;
    if (!chosen) {
        // This line is added only when there are no legal moves, with inCheck telling mate from
        // stalemate; a missing result alone gives just the null move.
        if (root.legalMoves().isEmpty()) sendLine(uciNoMoveLine(root.inCheck()));
        sendLine("bestmove 0000");
        return;
    }
    std::string answer = "bestmove " + chosen->toText();
    const Move& reply = result->expectedReply;
    // The expected reply belongs to the search's own move, so it is dropped when another legal
    // move was chosen instead.
    if (chosen->sameAs(result->move) && !reply.isEmpty()) {
        root.makeMove(&*chosen);
        if (root.legalMoveLike(reply)) answer += " ponder " + reply.toText();
        // root is the caller's position, so the move made to test the reply must be taken back.
        root.unmakeMove(&*chosen);
    }
    sendLine(answer);
}

XboardFrontEnd& xboardFrontEnd() {
    static XboardFrontEnd frontEnd;
    return frontEnd;
}

UciFrontEnd& uciFrontEnd() {
    static UciFrontEnd frontEnd;
    return frontEnd;
}
