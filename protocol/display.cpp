// Console reports that only read the game: the help summary, the board with
// its counters, and the list of legal moves.
#include <cstdio>
#include <memory>
#include <string>

#include "board/sanity.h"
#include "book/openingbook.h"
#include "engine/engine.h"
#include "game/boardtext.h"
#include "protocol/commands.h"
#include "protocol/output.h"
#include "search/hashtables.h"

namespace {

// printHelp gives command 9 columns and a left-hand description 24; a text that fills its column
// runs into the next one.
struct HelpEntry {
    const char* command;
    const char* description;
};

// Array order is print order, two entries to a row: the 19 entries make nine full rows and a last
// one with "test" alone.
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

// Fills with spaces on the right and never cuts: "bd" at width 9 gains seven spaces, while a text
// of width or more comes back unchanged.
std::string padded(const char* text, std::size_t width) {
    std::string s = text;
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

}  // namespace

void printHelp(LineWriter& out) {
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
    // The whole summary goes out in one call, so a line from another thread can't land between its
    // rows.
    out.text(text);
}

void printBoard(LineWriter& out, Engine& engine, const Position& pos) {
    // While a search runs (it is asked for until the play loop hands the game
    // back) the pawn table is the search's alone.
    out.text(boardText(pos, engine.searchRunning() ? nullptr : &engine.tables().pawns));
}

void listLegalMoves(LineWriter& out, Game& game) {
    // The board editor can leave a position that isn't playable, so moves are generated only once
    // the check has passed; otherwise the reason is all that is printed.
    if (!playableOrReported(out, game.position, "")) return;
    MoveList list = game.position.legalMoves();
    std::string text;
    while (!list.isEmpty()) text += list.pop().toText() + "\n";
    out.text(text);
}

// The reason comes from isPlayablePosition through why. The prefix goes in front of the message
// unchanged, so a caller supplies its own separator; listLegalMoves passes none.
bool playableOrReported(LineWriter& out, const Position& pos, std::string_view prefix) {
    std::string why;
    if (isPlayablePosition(pos, &why)) return true;
    out.line(std::string(prefix) + "Illegal position: " + why);
    return false;
}

// The book moves of the position with their weights and shares, or "No
// book moves".
void listBookMoves(LineWriter& out, OpeningBook* book, Position& pos) {
    std::vector<BookChoice> choices;
    // Without a book the list stays empty and gets the same answer as a position the book has no
    // moves for.
    if (book) choices = book->movesFor(pos);
    uint64_t total = 0;
    for (const BookChoice& c : choices) total += c.weight;
    if (choices.empty()) {
        out.line("No book moves");
        return;
    }
    // Heaviest first; the stable sort keeps moves of equal weight in the order movesFor gave them.
    std::stable_sort(choices.begin(), choices.end(),
                     [](const BookChoice& a, const BookChoice& b) { return a.weight > b.weight; });
    std::string text;
    for (const BookChoice& c : choices) {
        char share[16];
        // Weights 30 and 10 give 75.0% and 25.0%. When all weights are zero the test on total
        // avoids 0/0 and each share prints as 0.0%.
        std::snprintf(share, sizeof share, "%5.1f%%", total ? 100.0 * c.weight / static_cast<double>(total) : 0.0);
        char line[64];
        std::snprintf(line, sizeof line, "%-6s %5u %s\n", c.move.toText().c_str(), unsigned{c.weight}, share);
        text += line;
    }
    out.text(text);
}

std::string tableSizesText(const HashTables& tables) {
    std::string text;
    if (tables.shortOfMemory) text += "Not enough memory for transposition tables.\n";
    // One slot stands for no table, so no sizes follow, but a shortage message already in text is
    // still returned; without one the result is empty.
    if (tables.slots() == 1) return text;  // none at all: the engine plays without
    const uint32_t slots = tables.slots();
    // The pawn table's size is worked out from the main table's slot count, not read from the pawn
    // table itself.
    const uint64_t pawnSlots = HashTables::pawnSlotsFor(slots);
    text += "Hashsize: " + std::to_string(HashTables::bytesFor(slots) / 1024) + "KB (" + std::to_string(slots) +
            " entries)\n";
    text += "PawnHashsize: " + std::to_string(pawnSlots * sizeof(PawnTable::Slot) / 1024) + " (" +
            std::to_string(pawnSlots) + " entries)\n";
    return text;
}
