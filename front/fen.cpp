// Position set-up from a trusted FEN record.
#include "front/fen.h"

#include <sstream>

#include "board/position.h"
#include "front/notation.h"

void setUpFen(Position& pos, const std::string& fen) {
    std::istringstream in(fen);
    std::string placement, side, castling, ep;
    // Stays 0 when the record ends before the half-move field.
    int halfmoves = 0;
    in >> placement >> side >> castling >> ep >> halfmoves;

    pos.clearBoard();
    int rank = 8;
    int file = 1;
    for (char c : placement) {
        if (c == '/') {
            --rank;
            file = 1;
        } else if (c >= '1' && c <= '8') {
            // A digit passes over that many squares, left as clearBoard made them: '3' on file 2
            // goes on at file 5.
            file += c - '0';
        } else {
            const int code = pieceOfFenLetter(c);
            // A code of 0 places nothing, yet the file still advances; the bounds keep an overlong
            // rank or a ninth one off the board.
            if (code && file <= 8 && rank >= 1) pos.setSquare(makeSquare(file, rank), code);
            ++file;
        }
    }
    pos.sideToMove = side == "w" ? WHITE : BLACK;
    pos.castleWhiteShort = castling.find('K') != std::string::npos;
    pos.castleWhiteLong = castling.find('Q') != std::string::npos;
    pos.castleBlackShort = castling.find('k') != std::string::npos;
    pos.castleBlackLong = castling.find('q') != std::string::npos;
    // The position keeps the square of the pawn that may be taken, not the
    // square it passed.
    pos.epSquare = 0;
    // A "-" or a missing field is not two characters long and leaves 0. For "e6" the pawn stands
    // one rank lower, on e5; for "e3" one rank higher, on e4.
    if (ep.size() == 2) {
        const int passed = makeSquare(ep[0] - 'a' + 1, ep[1] - '0');
        pos.epSquare = static_cast<int8_t>(ep[1] == '6' ? passed - 8 : passed + 8);
    }
    pos.halfmoveClock = halfmoves;
    pos.recomputeDerivedState();
    pos.computeHashKeys();
}
