// A move typed by the user or sent by the interface.
#include <mutex>

#include "game/game.h"
#include "notation/moveinput.h"

namespace {

// "Illegal move: " and the text; castling words are answered in the king's
// move they stand for.
std::string illegalMoveLine(const std::string& text, uint8_t side) {
    return "Illegal move: " + castlingAsKingMove(text, side);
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
