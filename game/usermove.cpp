// A move typed by the user or sent by the interface.
#include <memory>

#include "game/game.h"
#include "notation/moveinput.h"

namespace {

// "Illegal move: " and the text as it was typed.
std::string illegalMoveLine(const std::string& text) { return "Illegal move: " + text; }

}  // namespace

void Game::enterUserMove(const std::string& text) {
    if (const std::unique_ptr<Move> m = findTypedMove(position, text)) {
        playUserMove(*m, position);
        return;
    }
    events->line(illegalMoveLine(text));
}

std::optional<std::string> Game::refusalOf(const std::string& text) {
    if (findTypedMove(position, text)) return std::nullopt;
    return illegalMoveLine(text);
}
