// A move typed by the user or sent by the interface.
#include "game/game.h"
#include "notation/moveinput.h"

void Game::enterUserMove(const std::string& text) {
    if (const std::unique_ptr<Move> m = findTypedMove(*position, text)) {
        playUserMove(*m, *position);
        return;
    }
    // Castling words are answered in the king's move they stand for.
    std::string shown = text;
    const uint8_t side = position->sideToMove;
    if (text == "0-0" || text == "o-o" || text == "O-O") shown = side == WHITE ? "e1g1" : "e8g8";
    if (text == "0-0-0" || text == "o-o-o" || text == "O-O-O") shown = side == WHITE ? "e1c1" : "e8c8";
    events->line("Illegal move: " + shown);
}
