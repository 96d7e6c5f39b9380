// Legal moves of the game position, and the check diagnostic behind "escapes".
#include <algorithm>

#include "board/move.h"
#include "board/position.h"

namespace {
// Moves the legal ones from `from` to the head of `to`: each is made, the
// mover's king is tested, and the move is taken back.
void keepLegal(Position& pos, MoveList& from, MoveList& to) {
    while (!from.isEmpty()) {
        Move m = from.pop();
        pos.makeMove(&m);
        const bool illegal = pos.leftInCheck();
        pos.unmakeMove(&m);
        if (!illegal) to.push(m);
    }
}
}  // namespace

MoveList Position::legalMoves() {
    MoveList captures;
    MoveList quiet;
    generateCaptures(captures);
    generateNonCaptures(quiet);
    MoveList result;
    keepLegal(*this, quiet, result);
    keepLegal(*this, captures, result);
    return result;
}

std::optional<Move> Position::legalMoveLike(const Move& m) {
    const MoveList legal = legalMoves();
    for (int k = 0; k < legal.size(); ++k)
        if (legal.at(k).sameAs(m)) return legal.at(k);
    return std::nullopt;
}

std::optional<Position::Escapes> Position::listEscapes() {
    if (sideToMove != WHITE) return std::nullopt;
    const int k = whiteKingSquare;
    if (k < 1 || k > 64) return std::nullopt;
    const Bitboard checkers = attackersOf(WHITE, k);
    Escapes escapes;
    // Moves in the order they are found; they are shown last found first.
    std::vector<Move>& found = escapes.moves;

    // The king's escapes, judged with the king lifted off the board so that
    // it cannot hide behind itself on the checking line.
    const Bitboard kingBoard = whiteKing;
    whiteKing &= clearMask[k];
    whiteOccupancy &= clearMask[k];
    for (Bitboard targets = kingAttacks[k] & ~whiteOccupancy; targets;) {
        const int t = firstBit(targets);
        targets &= clearMask[t];
        if (!isAttacked(WHITE, t)) found.emplace_back(k, t, 0, 0, WKING);
    }
    whiteKing = kingBoard;
    whiteOccupancy |= squareMask[k];

    // In double check nothing is shown.
    if (__builtin_popcountll(checkers) >= 2) return std::nullopt;

    const int c = firstBit(checkers);
    if (c != 0 && distance[c][k] >= 2) {
        const int df = fileOf[k] - fileOf[c], dr = rankOf[k] - rankOf[c];
        if (df == 0 || dr == 0 || df == dr || df == -dr) {
            const int step = (df > 0) - (df < 0) + 8 * ((dr > 0) - (dr < 0));
            for (int s = c + step; s != k; s += step) escapes.block |= squareMask[s];
        }
    }

    if (c != 0 && rankOf[c] >= 3) {
        if (fileOf[c] != 1 && (whitePawns & squareMask[c - 9])) found.emplace_back(c - 9, c, 0, 0, WPAWN);
        if (fileOf[c] != 8 && (whitePawns & squareMask[c - 7])) found.emplace_back(c - 7, c, 0, 0, WPAWN);
        if (c == epSquare && c <= 56) {
            if (fileOf[c] != 1 && (whitePawns & squareMask[c - 1])) found.emplace_back(c - 1, c + 8, 0, c, WPAWN);
            if (fileOf[c] != 8 && (whitePawns & squareMask[c + 1])) found.emplace_back(c + 1, c + 8, 0, c, WPAWN);
        }
    }
    std::reverse(found.begin(), found.end());
    return escapes;
}
