// A move typed by the user or sent by the interface.
#include <mutex>

#include "game/game.h"
#include "notation/moveinput.h"

namespace {

// "Illegal move: " and the text as it was typed.
std::string illegalMoveLine(const std::string& text) { return "Illegal move: " + text; }

}  // namespace

void Game::enterUserMove(const std::string& text) {
    if (const std::unique_ptr<Move> m = findTypedMove(*position, text)) {
        playUserMove(*m, *position);
        return;
    }
    events->line(illegalMoveLine(text));
}

bool Game::refuseIllegalMove(const std::string& text) {
    std::string line;
    {
        // The play loop may be making the engine's move.
        std::lock_guard<std::mutex> lock(boardMutex);
        if (findTypedMove(*position, text)) return false;
        line = illegalMoveLine(text);
    }
    events->line(line);
    return true;
}
