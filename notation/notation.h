// Squares and men as the user types them.
#pragma once

#include "board/types.h"

constexpr bool isFileChar(char c) { return c >= 'a' && c <= 'h'; }
constexpr bool isRankChar(char c) { return c >= '1' && c <= '8'; }

// Square named by a file and a rank character ("e", "4"); 0 when they name none.
constexpr int squareFromText(char file, char rank) {
    return isFileChar(file) && isRankChar(rank) ? makeSquare(file - 'a' + 1, rank - '1' + 1) : 0;
}

// White code of the man an upper-case letter names (K, Q, R, N, B, P); 0 for any other.
constexpr int pieceOfLetter(char c) {
    switch (c) {
        case 'K':
            return WKING;
        case 'Q':
            return WQUEEN;
        case 'R':
            return WROOK;
        case 'N':
            return WKNIGHT;
        case 'B':
            return WBISHOP;
        case 'P':
            return WPAWN;
        default:
            return EMPTY;
    }
}

// Code of the man a FEN letter names: upper case White, lower case Black; 0 for any other.
constexpr int pieceOfFenLetter(char c) {
    if (c >= 'a' && c <= 'z') {
        const int white = pieceOfLetter(static_cast<char>(c - 'a' + 'A'));
        return white ? white + 7 : EMPTY;
    }
    return pieceOfLetter(c);
}
