/*
 * Turns a position into board or evaluation text, and starts a perft on the engine's current game.
 * The two text builders take no lock themselves, so the position must not change while they read
 * it. The perft checks its depth text first, then locks the board.
 */
#include "protocol/ucitools.h"

#include <cinttypes>
#include <cstdio>
#include <mutex>
#include <optional>

#include "board/position.h"
#include "board/sanity.h"
#include "book/polyglot.h"
#include "engine/engine.h"
#include "eval/evaluate.h"
#include "notation/fen.h"
#include "notation/words.h"
#include "protocol/output.h"
#include "tools/perftcommand.h"

std::string uciBoardText(const Position& pos, int fullMove) {
    static const char letters[] = " KQRNBP?kqrnbp";
    const std::string rule = " +---+---+---+---+---+---+---+---+\n";
    std::string text = rule;
    for (int rank = 8; rank >= 1; --rank) {
        for (int file = 1; file <= 8; ++file) {
            const int man = pos.pieceAt(makeSquare(file, rank));
            text += " | ";
            // The man's code is the index: 1 gives K, 8 gives k, and 7, between the colours, a
            // question mark. The range test keeps other codes from reading outside the string.
            text += man > EMPTY && man <= BPAWN ? letters[man] : ' ';
        }
        text += " | " + std::to_string(rank) + "\n" + rule;
    }
    text += "   a   b   c   d   e   f   g   h\n\n";
    text += "Fen: " + fenText(pos, fullMove) + "\n";
    char key[32];
    std::snprintf(key, sizeof key, "%016" PRIX64, polyglotKey(pos));
    text += std::string("Key: ") + key + "\n";
    return text;
}

std::string uciEvaluationLine(const Position& pos) {
    std::string why;
    if (!isPlayablePosition(pos, &why)) return "Final evaluation: none (" + why + ")";
    // The evaluation is the mover's; the line gives White's view. It leaves
    // the pawn table alone, as the board display does.
    const int mover = eval::evaluateForDisplay(pos);
    // With Black to move, a mover's score of 25 becomes -25 and prints as -0.25.
    const int white = pos.sideToMove == WHITE ? mover : -mover;
    char line[64];
    std::snprintf(line, sizeof line, "Final evaluation %+.2f (white side)", white / 100.0);
    return line;
}

void uciPerft(LineWriter& out, Engine& engine, const std::string& depthText) {
    const std::optional<int32_t> depth = wholeNumber(depthText);
    if (!depth) {
        out.line("info string go perft: a number of plies is needed, not '" + depthText + "'");
        return;
    }
    // Held until the function returns, so it covers the whole count.
    const auto lock = engine.lockBoard();
    runUciPerftCommand(
        engine.game().position, *depth, [&engine] { return engine.inputEnding(); }, engine.events());
}
