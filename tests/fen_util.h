// Test helper: set a Position from a FEN string, and make sure the engine's
// singletons exist.
#pragma once

#include <sstream>
#include <string>

#include "board/position.h"
#include "search/hashtables.h"
#include "search/searchstate.h"

inline void ensureEngineObjects() {
    if (!theHashTables) theHashTables = new HashTables(65535);
    if (!theSearchState) theSearchState = new SearchState;
}

inline int pieceFromFenChar(char c) {
    switch (c) {
        case 'K': return WKING; case 'Q': return WQUEEN; case 'R': return WROOK;
        case 'N': return WKNIGHT; case 'B': return WBISHOP; case 'P': return WPAWN;
        case 'k': return BKING; case 'q': return BQUEEN; case 'r': return BROOK;
        case 'n': return BKNIGHT; case 'b': return BBISHOP; case 'p': return BPAWN;
        default: return EMPTY;
    }
}

// The en-passant field names the square passed over; the board keeps the
// square of the pawn that may be taken.
inline void setFromFen(Position& pos, const std::string& fen) {
    ensureEngineObjects();
    std::istringstream in(fen);
    std::string placement, side = "w", castling = "-", ep = "-";
    int halfmove = 0;
    in >> placement >> side >> castling >> ep >> halfmove;
    pos.clearBoard();
    int rank = 8, file = 1;
    for (char c : placement) {
        if (c == '/') { --rank; file = 1; }
        else if (c >= '1' && c <= '8') file += c - '0';
        else { pos.setSquare(makeSquare(file, rank), pieceFromFenChar(c)); ++file; }
    }
    pos.recomputeDerivedState();
    pos.computeHashKeys();
    pos.sideToMove = side == "w" ? 1 : 0;
    pos.castleWhiteShort = castling.find('K') != std::string::npos;
    pos.castleWhiteLong = castling.find('Q') != std::string::npos;
    pos.castleBlackShort = castling.find('k') != std::string::npos;
    pos.castleBlackLong = castling.find('q') != std::string::npos;
    pos.epSquare = 0;
    if (ep.size() == 2) {
        const int s = makeSquare(ep[0] - 'a' + 1, ep[1] - '0');
        pos.epSquare = static_cast<int8_t>(ep[1] == '6' ? s - 8 : s + 8);
    }
    pos.halfmoveClock = halfmove;
}
