// A move typed by the user or sent by the interface.
#include <mutex>

#include "game/game.h"
#include "notation/moveinput.h"

namespace {

// "Illegal move: " and the text; castling words are answered in the king's
// move they stand for.
std::string illegalMoveLine(const std::string& text, uint8_t side) {
    std::string shown = text;
    if (text == "0-0" || text == "o-o" || text == "O-O") shown = side == WHITE ? "e1g1" : "e8g8";
    if (text == "0-0-0" || text == "o-o-o" || text == "O-O-O") shown = side == WHITE ? "e1c1" : "e8c8";
    return "Illegal move: " + shown;
}

}  // namespace

void Game::enterUserMove(const std::string& text) {
    if (const std::unique_ptr<Move> m = findTypedMove(*position, text)) {
        playUserMove(*m, *position);
        return;
    }
    events->line(illegalMoveLine(text, position->sideToMove));
}

bool Game::refuseIllegalMove(const std::string& text) {
    std::string line;
    {
        // The play loop may be making the engine's move.
        std::lock_guard<std::mutex> lock(boardMutex);
        if (findTypedMove(*position, text)) return false;
        line = illegalMoveLine(text, position->sideToMove);
    }
    events->line(line);
    return true;
}
