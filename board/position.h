// The board: men as bitboards, side to move, castling rights, en-passant
// square, and the counters and keys the search and evaluation read. The
// lookup tables are shared constants (board/lookup.h), so a Position is small.
//
// A Position holds no pointers, so copying it (plain assignment) is a complete
// copy; the search copies the game position into its own object that way.
#pragma once

#include <cstdint>

#include <optional>
#include <vector>

#include "board/castlingrights.h"
#include "board/lookup.h"
#include "board/move.h"
#include "board/piecesquare.h"
#include "board/types.h"

// Cache-line aligned: each search thread writes its own position at every
// node, and a line shared with another thread's data would pass between
// the processors at every write.
class alignas(64) Position {
public:
    Position();

    // Standard starting position, White to move. Leaves keys and pliesMade alone.
    void setInitialPosition();
    // Empties the board bitboards, material and officerCount; nothing else.
    void clearBoard();
    // Code of the man on s, 0 if empty (also for s = 0).
    Piece pieceAt(int s) const { return manOn[s]; }
    // The sum of eval::PIECE_SQUARE over the men on the bitboards.
    int32_t pieceSquareFromBoards() const;
    // Reads manOn afresh from the bitboards, knights first, whites before
    // blacks: the one place a man is found on the bitboards square by square.
    void menFromBoards();
    // Square of the lowest set bit within the highest non-empty 16-bit
    // quarter of b; 0 for an empty b. Every bitboard loop uses it.
    static int firstBit(Bitboard b) {
        if (!b) return 0;
        const int quarter = (63 - __builtin_clzll(b)) & 48;
        return quarter + __builtin_ctzll(b >> quarter) + 1;
    }

    // Keys and derived counters.
    void computeHashKeys();
    uint32_t getHashKey() const { return hashKey; }
    void toggleKey(int s, int p);
    void recomputeDerivedState();

    // Placing men and making moves. setSquare empties s and puts p there (p
    // may be EMPTY), keeping the occupancy, the counts and the king squares.
    void setSquare(int s, int p) {
        if (p != EMPTY && !isWhitePiece(p) && !isBlackPiece(p)) return;  // no man of that code
        const Bitboard m = squareMask[s];
        if (s >= 1 && s <= 64) manOn[s] = static_cast<Piece>(p);
        // Whatever stood on s leaves every board of its colour.
        for (const uint8_t colour : {WHITE, BLACK}) {
            Bitboard& occupancy = colour == WHITE ? whiteOccupancy : blackOccupancy;
            if (!(occupancy & m)) continue;
            occupancy &= ~m;
            const int king = colour == WHITE ? WKING : BKING;  // the colour's six codes follow the king's
            for (int q = king; q < king + 6; ++q) {
                Bitboard& board = *pieceBoard(q);
                if (board & m) pieceSquareSum -= eval::PIECE_SQUARE[q][s];
                board &= ~m;
            }
            --pieceCount;
            --(colour == WHITE ? whitePieceCount : blackPieceCount);
        }
        pieceSquareSum += eval::PIECE_SQUARE[p][s];  // 0 for EMPTY
        if (isWhitePiece(p)) {
            whiteOccupancy |= m;
            *pieceBoard(p) |= m;
            ++pieceCount;
            ++whitePieceCount;
            if (p == WKING) whiteKingSquare = static_cast<int8_t>(s);
        } else if (isBlackPiece(p)) {
            blackOccupancy |= m;
            *pieceBoard(p) |= m;
            ++pieceCount;
            ++blackPieceCount;
            if (p == BKING) blackKingSquare = static_cast<int8_t>(s);
        }
    }
    void makeMove(Move* m);
    void unmakeMove(Move* m);
    // The key makeMove(m) would give, for an ordinary move or capture
    // (castling's rook, the pawn taken en passant and a promotion left out):
    // enough to ask for the reply's table slot before the move is made.
    // makeMove keeps its own sum, which reads the square once for both.
    uint32_t keyAfter(const Move& m) const;

    // Attacks: men of the colour other than c that attack s.
    bool isAttacked(uint8_t c, int s) const;
    // The same with the given squares taken as the occupied ones (sliders
    // see through the others); the men themselves are those on the board.
    bool isAttackedThrough(uint8_t c, int s, Bitboard occupied) const;
    Bitboard attackersOf(uint8_t c, int s) const;
    // Whether the side to move's king is safe after m, a pseudo-legal move
    // that is not an en-passant capture, found without making it: what
    // makeMove followed by leftInCheck would say.
    bool keepsKingSafe(const Move& m) const;
    // Whether the king of `side` is attacked; inCheck asks it for the side to
    // move, leftInCheck (after makeMove) for the side that has just moved.
    bool kingAttacked(uint8_t side) const {
        return isAttacked(side, side == WHITE ? whiteKingSquare : blackKingSquare);
    }
    bool inCheck() const { return kingAttacked(sideToMove); }
    bool leftInCheck() const { return kingAttacked(sideToMove ^ 1); }

    // Pseudo-legal generation, appended to the list at its head with score
    // 0; the search scores its lists for ordering once they are generated.
    void generateCaptures(MoveList& list) const;
    void generateNonCaptures(MoveList& list) const;
    // The castling moves alone, unscored (the last moves generateNonCaptures gives).
    void generateCastling(MoveList& list) const;
    // Legal moves of the side to move, unscored: captures first, each group
    // in the order of generation.
    MoveList legalMoves();
    // The check diagnostic behind "escapes", with White to move: the squares
    // strictly between a checking slider and the king (empty for other
    // checks and without check) and the moves that escape by a king step or
    // by a pawn taking the checker, in the order they are listed. Nothing
    // (no value) with Black to move or in double check.
    struct Escapes {
        Bitboard block = 0;
        std::vector<Move> moves;
    };
    std::optional<Escapes> listEscapes();
    // The legal move with the same squares and promotion as m, if there is one.
    std::optional<Move> legalMoveLike(const Move& m);

    // Board queries used by move input; 255 when nothing is found.
    int findFromSquare(int start, int piece) const;
    int findOnRank(char rank, int piece) const;
    int findOnFile(char file, int piece) const;

    // --- members, in the order of the board's design ---
    Bitboard whiteKing, blackKing;
    Bitboard whiteQueens, blackQueens;
    Bitboard whiteRooks, blackRooks;
    Bitboard whiteBishops, blackBishops;
    Bitboard whitePawns, blackPawns;
    Bitboard whiteKnights, blackKnights;
    int32_t whitePawnsOnFile[9], blackPawnsOnFile[9];
    int32_t pliesMade;
    int32_t whitePieceCount, blackPieceCount;
    int32_t pieceCount;
    uint32_t hashKey;
    uint32_t pawnHashKey;
    int32_t halfmoveClock;
    int32_t officerCount;
    int16_t material;
    // The men's piece-square values (eval::PIECE_SQUARE) summed, for White;
    // kept with the men as material is.
    int32_t pieceSquareSum;
    int8_t epSquare;
    CastlingRights castling;
    Bitboard whiteOccupancy, blackOccupancy;
    uint8_t sideToMove;
    int8_t whiteKingSquare, blackKingSquare;
    // The man on each square (index 1..64; entry 0 stays EMPTY), kept with
    // the bitboards.
    Piece manOn[65];

private:
    // The generators proper, one copy for each side to move.
    template <bool White>
    void captures(MoveList& list) const;
    template <bool White>
    void nonCaptures(MoveList& list) const;

    // The bitboard of man p (a man's code, not EMPTY).
    Bitboard* pieceBoard(int p) { return &(this->*BOARD_OF[p]); }
    static Bitboard Position::*const BOARD_OF[14];
};

// Positions are copied for every search and helper thread: they stay small.
static_assert(sizeof(Position) <= 512);

// The inline attack test that isAttacked and kingAttacked use.
#include "board/attacks.h"  // IWYU pragma: export
// Making and taking back moves, inline.
#include "board/makemove.h"  // IWYU pragma: export
