#include "protocol/frontend.h"

#include <optional>

#include "game/game.h"
#include "protocol/output.h"
#include "protocol/thinkingline.h"

void StandardOutputFrontEnd::line(std::string_view text) { out_.line(text); }
void StandardOutputFrontEnd::text(std::string_view text) { out_.text(text); }

void XboardFrontEnd::iteration(const IterationReport& r) {
    if (r.multiPv <= 1) summary = whisperSummary(r);
    out_.text(xboardThinkingLine(r));
}

void XboardFrontEnd::searchEnded(const SearchResult& result, const SearchLimits& limits, const Position& root,
                                 int32_t millis) {
    const std::string last = summary;
    summary.clear();
    // Tell the server about the engine's own move.
    if (!icsMode || limits.mode == SearchMode::Analyse || limits.engineSide != root.sideToMove) return;
    out_.text(whisperLine(result, last, millis));
}

void XboardFrontEnd::unplayable(const std::string& why) { out_.line("tellusererror Illegal position: " + why); }

void UciFrontEnd::iteration(const IterationReport& r) { out_.text(uciInfoLine(r)); }

void UciFrontEnd::rootMove(const RootMoveReport& r) {
    out_.line("info depth " + std::to_string(r.depth) + " currmove " + r.move.toText() + " currmovenumber " +
              std::to_string(r.number));
}

void UciFrontEnd::bookMove(const Move& m) { out_.line("info string book move " + m.toText()); }

void UciFrontEnd::message(std::string_view text) { out_.line("info string " + std::string(text)); }

void UciFrontEnd::unplayable(const std::string& why) {
    out_.line("info string unplayable position (" + why + ")");
    out_.line("bestmove 0000");
}

void UciFrontEnd::answer(const SearchResult* result, Position& root) {
    // The legal move the search names (the first legal move when it names
    // none) and, when it is legal after it, the expected reply; without a
    // search or a legal move, the null move.
    std::optional<Move> chosen = result ? legalChoice(root, result->move) : std::nullopt;
    if (!chosen) {
        if (root.legalMoves().isEmpty()) out_.line(uciNoMoveLine(root.inCheck()));
        out_.line("bestmove 0000");
        return;
    }
    std::string answer = "bestmove " + chosen->toText();
    const Move& reply = result->expectedReply;
    if (chosen->sameAs(result->move) && !reply.isEmpty()) {
        root.makeMove(&*chosen);
        if (root.legalMoveLike(reply)) answer += " ponder " + reply.toText();
        root.unmakeMove(&*chosen);
    }
    out_.line(answer);
}
