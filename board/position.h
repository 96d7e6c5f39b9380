// The board: men as bitboards, side to move, castling rights, en-passant
// square, the counters and keys the search and evaluation read, and the
// lookup tables every Position builds for itself.
//
// A Position holds no pointers, so copying it (plain assignment) is a complete
// copy; the search copies the game position into its own object that way.
#pragma once

#include <cstdint>

#include "board/types.h"

class Move;
class MoveList;

class Position {
public:
    Position();

    // Standard starting position, White to move. Leaves keys and pliesMade alone.
    void setInitialPosition();
    // Empties the board bitboards, material and officerCount; nothing else.
    void clearBoard();
    // Code of the man on s, 0 if empty.
    Piece pieceAt(int s) const;
    // Square of the lowest set bit within the highest non-empty 16-bit
    // quarter of b; 0 for an empty b. Every bitboard loop uses it.
    int firstBit(Bitboard b) const {
        if (b >> 48) return 48 + __builtin_ctzll(b >> 48) + 1;
        if ((b >> 32) & 0xFFFF) return 32 + __builtin_ctzll((b >> 32) & 0xFFFF) + 1;
        if ((b >> 16) & 0xFFFF) return 16 + __builtin_ctzll((b >> 16) & 0xFFFF) + 1;
        return lowestBit[b & 0xFFFF];
    }

    // Keys and derived counters.
    void computeHashKeys();
    uint32_t getHashKey() const { return hashKey; }
    void toggleKey(int s, int p);
    void recomputeDerivedState();

    // Placing men and making moves.
    void setSquare(int s, int p);
    void makeMove(Move* m);
    void unmakeMove(Move* m);

    // Attacks: men of the colour other than c that attack s.
    bool isAttacked(uint8_t c, int s) const;
    Bitboard attackersOf(uint8_t c, int s) const;

    // Pseudo-legal generation; the caller owns the new list.
    MoveList* generateCaptures(int ply) const;
    MoveList* generateNonCaptures(int ply) const;
    // Legal moves of the side to move; the caller owns the new list.
    MoveList* legalMoves(int ply);
    // The check diagnostic behind "escapes"; returns an emptied list.
    MoveList* listEscapes(int ply);

    // Static evaluation from the side to move's point of view.
    int16_t evaluate(int16_t alpha, int16_t beta) const;
    // Pawn-structure score from White's point of view, cached in the pawn table.
    int16_t pawnScore() const;
    // evaluate(-30000, 30000) with the pawn structure computed afresh: it leaves
    // the shared pawn table alone, so the board display may call it while the
    // search thread uses that table.
    int16_t evaluateForDisplay() const;
    // The pawn-structure score without the table; also gives the sets of files
    // (bit f-1 for file f) holding white and black pawns.
    int16_t computePawnScore(uint8_t& whiteFiles, uint8_t& blackFiles) const;

    // Board queries used by move input; 255 when nothing is found.
    int findFromSquare(int start, int piece) const;
    int findOnRank(char rank, int piece) const;
    int findOnFile(char file, int piece) const;

    // Console display of the board and its counters.
    void printBoard() const;

    // --- members, in the order of the board's design ---
    Bitboard whiteKing, blackKing;
    Bitboard whiteQueens, blackQueens;
    Bitboard whiteRooks, blackRooks;
    Bitboard whiteBishops, blackBishops;
    Bitboard whitePawns, blackPawns;
    Bitboard whiteKnights, blackKnights;
    Bitboard knightAttacks[65];  // indexed by square 1..64
    Bitboard kingAttacks[65];
    Bitboard diagonalA1H8[65];
    Bitboard diagonalH1A8[65];
    Bitboard fileMask[9];  // indexed by file 1..8
    Bitboard rankMask[9];  // indexed by rank 1..8
    Bitboard clearMask[65];
    int32_t whitePawnsOnFile[9], blackPawnsOnFile[9];
    int32_t lowestBit[65536];
    int32_t isolatedBits[256];
    int32_t pliesMade;
    int32_t whitePieceCount, blackPieceCount;
    int32_t pieceCount;
    uint8_t distance[65][65];
    uint32_t hashKey;
    uint32_t pawnHashKey;
    int32_t halfmoveClock;
    int32_t officerCount;
    int32_t pieceValue[14];
    int16_t material;
    int8_t epSquare;
    uint8_t castleWhiteShort;
    uint8_t castleBlackShort;
    uint8_t castleWhiteLong;
    uint8_t castleBlackLong;
    Bitboard whiteOccupancy, blackOccupancy;
    uint8_t sideToMove;
    int8_t whiteKingSquare, blackKingSquare;

private:
    Bitboard* pieceBoard(int p);
};
