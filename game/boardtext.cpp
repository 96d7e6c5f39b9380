// The board as the console shows it, with its counters.
#include "game/boardtext.h"

#include "board/sanity.h"
#include "board/scores.h"
#include "eval/evaluate.h"
#include "eval/pawntable.h"

namespace {

// Eight cells of two letters and a bar, plus the opening bar: 8 * 3 + 1 = 25.
const std::string boardRule(25, '-');

// Two letters per man: colour, then kind.
const char* pieceLetters(int piece) {
    // Indexed by piece code: 1 to 6 are White's men, 8 to 13 Black's, and 0 and 7 print as blanks.
    static const char* const letters[14] = {"  ", "WK", "WQ", "WR", "WN", "WB", "WP",
                                            "  ", "BK", "BQ", "BR", "BN", "BB", "BP"};
    return piece >= 0 && piece < 14 ? letters[piece] : "??";
}

}  // namespace

std::string boardText(const Position& pos, PawnTable* pawns) {
    std::string text;
    text += "Hashvalue: " + std::to_string(pos.hashKey) + "\n";
    text += "Material: " + std::to_string(pos.material) + "\n";
    std::string why;
    // Only a playable position is evaluated; for others the reason takes the score's place and the
    // rest still prints.
    if (isPlayablePosition(pos, &why)) {
        text += "Eval: " +
                std::to_string(pawns ? eval::evaluate(pos, *pawns, -MATE_SCORE, MATE_SCORE)
                                     : eval::evaluateForDisplay(pos)) +
                "\n";
    } else {
        text += "Eval: none (" + why + ")\n";
    }
    // The counters are printed as stored, not recounted from the squares, so one that disagrees
    // with the diagram below shows up here.
    text += "Numpieces: " + std::to_string(pos.officerCount) + "\n";
    text += "Total pieces :" + std::to_string(pos.pieceCount) + "\n";
    text += "W pieces :" + std::to_string(pos.whitePieceCount) + "\n";
    text += "B pieces :" + std::to_string(pos.blackPieceCount) + "\n";
    text += "WKing: " + std::to_string(pos.whiteKingSquare) + ", BKing:" + std::to_string(pos.blackKingSquare) + "\n";
    text += boardRule + "\n";
    // Rank 8 comes first, which puts White's side at the bottom.
    for (int rank = 8; rank >= 1; --rank) {
        text += "|";
        for (int file = 1; file <= 8; ++file)
            text += std::string(pieceLetters(pos.pieceAt(makeSquare(file, rank)))) + "|";
        text += "\n" + boardRule + "\n";
    }
    return text;
}
