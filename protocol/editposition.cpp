// The board editor behind "edit": words up to "." place men of the current
// colour ("Pa2", "Ke1"), empty squares ("xa4"), clear the board ("#") or
// switch the colour ("c"). Words that place nothing are ignored.
#include <string>

#include "board/sanity.h"
#include "engine/engine.h"
#include "notation/notation.h"
#include "notation/words.h"
#include "protocol/commands.h"

void editPosition(Engine& engine, std::istream& in) {
    Game& game = engine.game();
    Position& pos = game.position;
    int colourOffset = 0;  // White first; Black codes are the White ones plus 7
    std::string word;
    while (readWord(in, word) && word != ".") {
        if (word == "#") {
            pos.clearBoard();
        } else if (word == "c") {
            colourOffset = colourOffset == 0 ? 7 : 0;
        } else if (word.size() >= 3) {
            const int square = squareFromText(word[1], word[2]);
            if (square == 0) continue;
            if (word[0] == 'x')
                pos.setSquare(square, EMPTY);
            else if (const int piece = pieceOfLetter(word[0]))
                pos.setSquare(square, piece + colourOffset);
        }
    }
    pos.recomputeDerivedState();
    pos.computeHashKeys();
    dropStaleEnPassant(pos);

    // The moves played so far were made on another board: taking them back
    // on this one would corrupt it, so the game history starts here.
    game.record.restartGameRecord();
}
