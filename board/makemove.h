// Making and taking back moves. makeMove updates every member incrementally
// and writes into the move what unmakeMove needs to restore the position.
// An ordinary move or capture changes the bitboards of the two men directly;
// castling's rook, the pawn taken en passant and promotions go through
// setSquare, out of line. make and unmake themselves are inline in their
// callers: the searches make and take back a move at nearly every node, and
// a call would save and restore registers each time. Included at the end of
// board/position.h.
#pragma once

#include <cstddef>
#include <cstring>

#include "board/move.h"
#include "board/position.h"
#include "board/zobrist.h"

namespace makemove {
// Castling's rook: from its corner to the square the king crosses, with
// its key, and back. Nothing for a move that is not castling.
[[gnu::cold]] void castleRook(Position& pos, int kingFrom, int kingTo, int king);
[[gnu::cold]] void uncastleRook(Position& pos, int kingFrom, int kingTo, int king);

// setSquare for the rare moves (castling, en passant, promotion), kept out
// of line so that the common moves' code stays small.
[[gnu::cold]] void placeRarely(Position& pos, int s, int p);

// The keys with the halfmove clock stand in the same order in the position
// and in the move's undo information: they are saved and restored as one block.
constexpr std::size_t KEYS_BYTES = 12;
static_assert(offsetof(Position, pawnHashKey) == offsetof(Position, hashKey) + 4 &&
              offsetof(Position, halfmoveClock) == offsetof(Position, hashKey) + 8);
static_assert(offsetof(Move, savedPawnHashKey) == offsetof(Move, savedHashKey) + 4 &&
              offsetof(Move, savedHalfmoveClock) == offsetof(Move, savedHashKey) + 8);
}  // namespace makemove

[[gnu::always_inline]] inline void Position::makeMove(Move* m) {
    using namespace makemove;
    const int f = m->from, t = m->to, p = m->piece;
    const auto& z = zobrist::KEYS;
    const bool white = isWhitePiece(p);
    int32_t* ownPawnsOnFile = white ? whitePawnsOnFile : blackPawnsOnFile;

    // Undo information.
    m->savedCastling = castling;
    std::memcpy(&m->savedHashKey, &hashKey, KEYS_BYTES);
    m->savedEpSquare = epSquare;

    hashKey ^= z[f][p] ^ z[t][p];
    ++halfmoveClock;
    epSquare = 0;
    if (isPawn(p)) {
        pawnHashKey ^= z[f][p] ^ z[t][p];
        if (fileOf[f] != fileOf[t]) {
            --ownPawnsOnFile[fileOf[f]];
            ++ownPawnsOnFile[fileOf[t]];
        }
        halfmoveClock = 0;
        // A double step leaves the pawn open to capture en passant.
        if (p == WPAWN && f >= 9 && f <= 16 && t == f + 16) epSquare = static_cast<int8_t>(t);
        if (p == BPAWN && f >= 49 && f <= 56 && t == f - 16) epSquare = static_cast<int8_t>(t);
    }

    // Castling rights and castling concern only the corners and the kings' homes.
    constexpr Bitboard CASTLING_SQUARES = 0x9100000000000091ull;  // a1 e1 h1 a8 e8 h8
    if ((squareMask[f] | squareMask[t]) & CASTLING_SQUARES) {
        // A right goes when its rook leaves or is taken on its corner.
        using enum CastlingRights::Right;
        if (castling.whiteShort() && (f == H1 || t == H1) && pieceAt(H1) == WROOK) castling.remove(WHITE_SHORT);
        if (castling.whiteLong() && (f == A1 || t == A1) && pieceAt(A1) == WROOK) castling.remove(WHITE_LONG);
        if (castling.blackShort() && (f == H8 || t == H8) && pieceAt(H8) == BROOK) castling.remove(BLACK_SHORT);
        if (castling.blackLong() && (f == A8 || t == A8) && pieceAt(A8) == BROOK) castling.remove(BLACK_LONG);

        // Castling moves the rook too; any king move from its home ends both rights.
        if (m->isCastling()) castleRook(*this, f, t, p);
        if (f == E1 && p == WKING) castling.remove(WHITE_SHORT | WHITE_LONG);
        if (f == E8 && p == BKING) castling.remove(BLACK_SHORT | BLACK_LONG);
    }

    const Bitboard toBit = squareMask[t];
    if (m->epCapture != 0) {
        const int e = m->epCapture;
        const int c = pieceAt(e);
        m->captured = static_cast<int8_t>(c);
        hashKey ^= z[e][c];
        pawnHashKey ^= z[e][c];
        placeRarely(*this, e, EMPTY);
        material = static_cast<int16_t>(material - pieceValue[c]);
        --(c == WPAWN ? whitePawnsOnFile : blackPawnsOnFile)[fileOf[e]];
        halfmoveClock = 0;
    } else {
        const int x = pieceAt(t);
        m->captured = static_cast<int8_t>(x);
        if (x != EMPTY) {
            hashKey ^= z[t][x];
            material = static_cast<int16_t>(material - pieceValue[x]);
            pieceSquareSum -= eval::PIECE_SQUARE[x][t];
            if (isPawn(x)) {
                pawnHashKey ^= z[t][x];
                --(x == WPAWN ? whitePawnsOnFile : blackPawnsOnFile)[fileOf[t]];
            } else {
                --officerCount;
            }
            halfmoveClock = 0;
            // The taken man leaves its board.
            *pieceBoard(x) &= ~toBit;
            --pieceCount;
            if (isWhitePiece(x)) {
                whiteOccupancy &= ~toBit;
                --whitePieceCount;
            } else {
                blackOccupancy &= ~toBit;
                --blackPieceCount;
            }
        }
    }

    if (m->promotion != 0) {
        const int q = m->promotion;
        placeRarely(*this, t, q);
        hashKey ^= z[t][p];
        pawnHashKey ^= z[t][p];
        toggleKey(t, q);
        material = static_cast<int16_t>(material + pieceValue[q] - pieceValue[p]);
        --ownPawnsOnFile[fileOf[t]];
        ++officerCount;
        placeRarely(*this, f, EMPTY);
    } else {
        const Bitboard path = squareMask[f] | toBit;
        *pieceBoard(p) ^= path;
        manOn[t] = static_cast<Piece>(p);
        manOn[f] = EMPTY;
        pieceSquareSum += eval::PIECE_SQUARE[p][t] - eval::PIECE_SQUARE[p][f];
        if (white) {
            whiteOccupancy ^= path;
            if (p == WKING) whiteKingSquare = static_cast<int8_t>(t);
        } else {
            blackOccupancy ^= path;
            if (p == BKING) blackKingSquare = static_cast<int8_t>(t);
        }
    }

    sideToMove ^= 1;
    ++pliesMade;
}

[[gnu::always_inline]] inline uint32_t Position::keyAfter(const Move& m) const {
    const auto& z = zobrist::KEYS;
    const int x = pieceAt(m.to);
    const uint32_t taken = x != EMPTY ? z[m.to][x] : 0;
    return hashKey ^ z[m.from][m.piece] ^ z[m.to][m.piece] ^ taken;
}

[[gnu::always_inline]] inline void Position::unmakeMove(Move* m) {
    using namespace makemove;
    const int f = m->from, t = m->to, p = m->piece;
    const bool white = isWhitePiece(p);
    int32_t* ownPawnsOnFile = white ? whitePawnsOnFile : blackPawnsOnFile;

    castling = m->savedCastling;
    std::memcpy(&hashKey, &m->savedHashKey, KEYS_BYTES);
    epSquare = m->savedEpSquare;

    if (isPawn(p) && fileOf[f] != fileOf[t]) {
        ++ownPawnsOnFile[fileOf[f]];
        --ownPawnsOnFile[fileOf[t]];
    }
    if (m->isCastling()) uncastleRook(*this, f, t, p);

    const Bitboard toBit = squareMask[t];
    if (m->promotion != 0) {
        placeRarely(*this, f, p);
        placeRarely(*this, t, EMPTY);
        material = static_cast<int16_t>(material - pieceValue[m->promotion] + pieceValue[p]);
        ++ownPawnsOnFile[fileOf[t]];
        --officerCount;
    } else {
        const Bitboard path = squareMask[f] | toBit;
        *pieceBoard(p) ^= path;
        manOn[f] = static_cast<Piece>(p);
        manOn[t] = EMPTY;
        pieceSquareSum += eval::PIECE_SQUARE[p][f] - eval::PIECE_SQUARE[p][t];
        if (white) {
            whiteOccupancy ^= path;
            if (p == WKING) whiteKingSquare = static_cast<int8_t>(f);
        } else {
            blackOccupancy ^= path;
            if (p == BKING) blackKingSquare = static_cast<int8_t>(f);
        }
    }

    const int c = m->captured;
    if (m->epCapture != 0) {
        const int e = m->epCapture;
        placeRarely(*this, e, c);
        material = static_cast<int16_t>(material + pieceValue[c]);
        ++(c == WPAWN ? whitePawnsOnFile : blackPawnsOnFile)[fileOf[e]];
        m->captured = 0;
    } else if (c != EMPTY) {
        material = static_cast<int16_t>(material + pieceValue[c]);
        pieceSquareSum += eval::PIECE_SQUARE[c][t];
        if (!isPawn(c)) ++officerCount;
        if (c == WPAWN) ++whitePawnsOnFile[fileOf[t]];
        if (c == BPAWN) ++blackPawnsOnFile[fileOf[t]];
        // The taken man comes back to its board.
        *pieceBoard(c) |= toBit;
        manOn[t] = static_cast<Piece>(c);
        ++pieceCount;
        if (isWhitePiece(c)) {
            whiteOccupancy |= toBit;
            ++whitePieceCount;
        } else {
            blackOccupancy |= toBit;
            ++blackPieceCount;
        }
    }

    sideToMove ^= 1;
    --pliesMade;
}
