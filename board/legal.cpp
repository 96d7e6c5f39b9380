// Legal moves of the game position, and the check diagnostic "escapes".
#include <iostream>

#include "board/move.h"
#include "board/position.h"

namespace {
// Moves the legal ones from `from` to the front of `to`: each is made, the
// mover's king is tested, and the move is taken back.
void keepLegal(Position& pos, MoveList* from, MoveList* to) {
    while (!from->isEmpty()) {
        Move* m = from->pop();
        pos.makeMove(m);
        const bool attacked =
            pos.sideToMove == 0 ? pos.isAttacked(1, pos.whiteKingSquare) : pos.isAttacked(0, pos.blackKingSquare);
        pos.unmakeMove(m);
        if (attacked)
            delete m;
        else
            to->push(m);
    }
}
}  // namespace

MoveList* Position::legalMoves(int ply) {
    MoveList* captures = generateCaptures(ply, false);
    MoveList* quiet = generateNonCaptures(ply, false);
    MoveList* result = new MoveList;
    keepLegal(*this, quiet, result);
    keepLegal(*this, captures, result);
    delete captures;
    delete quiet;
    return result;
}

MoveList* Position::listEscapes(int) {
    MoveList* list = new MoveList;
    if (sideToMove != 1) return list;
    const int k = whiteKingSquare;
    if (k < 1 || k > 64) return list;
    const Bitboard checkers = attackersOf(1, k);

    // The king's escapes, judged with the king lifted off the board so that
    // it cannot hide behind itself on the checking line.
    const Bitboard kingBoard = whiteKing;
    whiteKing &= clearMask[k];
    whiteOccupancy &= clearMask[k];
    for (Bitboard targets = kingAttacks[k] & ~whiteOccupancy; targets;) {
        const int t = firstBit(targets);
        targets &= clearMask[t];
        if (!isAttacked(1, t)) list->push(new Move(k, t, 0, 0, WKING));
    }
    whiteKing = kingBoard;
    whiteOccupancy |= squareMask[k];

    if (__builtin_popcountll(checkers) >= 2) return list;

    const int c = firstBit(checkers);
    Bitboard block = 0;
    if (c != 0 && distance[c][k] >= 2) {
        const int df = fileOf[k] - fileOf[c], dr = rankOf[k] - rankOf[c];
        if (df == 0 || dr == 0 || df == dr || df == -dr) {
            const int step = (df > 0) - (df < 0) + 8 * ((dr > 0) - (dr < 0));
            for (int s = c + step; s != k; s += step) block |= squareMask[s];
        }
    }
    for (int r = 8; r >= 1; --r) {
        for (int f = 1; f <= 8; ++f) std::cout << ((block & squareMask[makeSquare(f, r)]) ? '1' : '0');
        std::cout << '\n' << std::flush;
    }

    if (c != 0 && rankOf[c] >= 3) {
        if (fileOf[c] != 1 && (whitePawns & squareMask[c - 9])) list->push(new Move(c - 9, c, 0, 0, WPAWN));
        if (fileOf[c] != 8 && (whitePawns & squareMask[c - 7])) list->push(new Move(c - 7, c, 0, 0, WPAWN));
        if (c == epSquare && c <= 56) {
            if (fileOf[c] != 1 && (whitePawns & squareMask[c - 1])) list->push(new Move(c - 1, c + 8, 0, c, WPAWN));
            if (fileOf[c] != 8 && (whitePawns & squareMask[c + 1])) list->push(new Move(c + 1, c + 8, 0, c, WPAWN));
        }
    }
    while (!list->isEmpty()) {
        Move* m = list->pop();
        std::cout << m->toText() << '\n' << std::flush;
        delete m;
    }
    return list;
}
