// Console reports that only read the game: the help summary, the board with
// its counters, and the list of legal moves.
#include <cstdio>
#include <memory>
#include <string>

#include "game/game.h"
#include "game/output.h"
#include "board/sanity.h"
#include "search/searchstate.h"

namespace {

struct HelpEntry {
    const char* command;
    const char* description;
};

constexpr HelpEntry helpEntries[] = {
    {"b2b3", "move from b2 to b3"},    {"quit", "exit Tolvane"},         {"a7a8q", "promote pawn to queen"},
    {"bd", "display board"},           {"o-o", "castle king side"},      {"switch", "sides with computer"},
    {"o-o-o", "castle queen side"},    {"white", "you play white"},      {"sd n", "set search depth to n"},
    {"black", "you play black"},       {"random", "randomize play"},     {"new", "start new game"},
    {"beep", "toggle sound"},          {"mem", "display memory status"}, {"force", "twoplayer mode"},
    {"legal", "list the legal moves"}, {"undo", "takeback a move"},      {"load", "load a FEN/EPD position"},
    {"test", "perform a EPD test"},
};

const std::string helpRule(63, '-');
const std::string boardRule(25, '-');

std::string padded(const char* text, std::size_t width) {
    std::string s = text;
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

// Two letters per man: colour, then kind.
const char* pieceLetters(int piece) {
    static const char* const letters[14] = {"  ", "WK", "WQ", "WR", "WN", "WB", "WP",
                                            "  ", "BK", "BQ", "BR", "BN", "BB", "BP"};
    return piece >= 0 && piece < 14 ? letters[piece] : "??";
}

}  // namespace

void Game::printHelp() {
    std::string text = "Tolvane command summary\n" + helpRule + "\n";
    constexpr std::size_t count = std::size(helpEntries);
    for (std::size_t i = 0; i < count; i += 2) {
        if (i + 1 < count) {
            text += padded(helpEntries[i].command, 9) + padded(helpEntries[i].description, 24) +
                    padded(helpEntries[i + 1].command, 9) + helpEntries[i + 1].description + "\n";
        } else {
            text += padded(helpEntries[i].command, 9) + helpEntries[i].description + "\n";
        }
    }
    text += helpRule + "\n";
    sendText(text);
}

void Position::printBoard() const {
    std::string text;
    text += "Hashvalue: " + std::to_string(hashKey) + "\n";
    text += "Material: " + std::to_string(material) + "\n";
    std::string why;
    if (isPlayablePosition(*this, &why)) {
        // The evaluation is the search's own, pawn table included: a pawn
        // score stored here is one the next search reads. Only while a
        // search runs (it is asked for until the play loop hands the game
        // back) is that table left to the search alone.
        const bool searchRunning = theSearchState && theSearchState->thinkRequest.load(std::memory_order_acquire);
        text +=
            "Eval: " + std::to_string(searchRunning ? evaluateForDisplay() : evaluate(-MATE_SCORE, MATE_SCORE)) + "\n";
    } else {
        text += "Eval: none (" + why + ")\n";
    }
    text += "Numpieces: " + std::to_string(officerCount) + "\n";
    text += "Total pieces :" + std::to_string(pieceCount) + "\n";
    text += "W pieces :" + std::to_string(whitePieceCount) + "\n";
    text += "B pieces :" + std::to_string(blackPieceCount) + "\n";
    text += "WKing: " + std::to_string(whiteKingSquare) + ", BKing:" + std::to_string(blackKingSquare) + "\n";
    text += boardRule + "\n";
    for (int rank = 8; rank >= 1; --rank) {
        text += "|";
        for (int file = 1; file <= 8; ++file) text += std::string(pieceLetters(pieceAt(makeSquare(file, rank)))) + "|";
        text += "\n" + boardRule + "\n";
    }
    sendText(text);
}

void Game::listLegalMoves() {
    if (!playableOrReported(*position, "")) return;
    MoveList list = position->legalMoves();
    std::string text;
    while (!list.isEmpty()) text += list.pop().toText() + "\n";
    sendText(text);
}
