// Position construction: the starting position and emptying the board.
#include "board/position.h"

#include "board/bits.h"

// Sets up a position's men and derived state. The constructor zeroes the ply count and keys, which
// setInitialPosition leaves alone, then lays out the starting men. The bitboards come first, and
// the per-square array and piece-square sum are read back from them. The find functions then
// search that array and not the bitboards.
Position::Position() {
    pliesMade = 0;
    hashKey = pawnHashKey = 0;
    for (int f = 0; f <= 8; ++f) whitePawnsOnFile[f] = blackPawnsOnFile[f] = 0;
    setInitialPosition();
}

void Position::setInitialPosition() {
    halfmoveClock = 0;
    clearBoard();
    whiteOccupancy = 0x000000000000FFFFull;
    blackOccupancy = 0xFFFF000000000000ull;
    material = 0;
    sideToMove = 1;
    castling = CastlingRights::all();
    epSquare = 0;
    // Squares run 8 * (rank - 1) + file, so e1 is 5 and e8 is 8 * 7 + 5 = 61.
    whiteKingSquare = 5;
    blackKingSquare = 61;
    whiteKing = squareMask[5];
    whiteQueens = squareMask[4];
    whiteRooks = squareMask[1] | squareMask[8];
    whiteBishops = squareMask[3] | squareMask[6];
    whiteKnights = squareMask[2] | squareMask[7];
    whitePawns = rankMask[2];
    blackKing = squareMask[61];
    blackQueens = squareMask[60];
    blackRooks = squareMask[57] | squareMask[64];
    blackBishops = squareMask[59] | squareMask[62];
    blackKnights = squareMask[58] | squareMask[63];
    blackPawns = rankMask[7];
    // Needs both the occupancies and the piece boards filled in: a square missing from the
    // occupancies reads as EMPTY.
    menFromBoards();
    pieceSquareSum = pieceSquareFromBoards();
    whitePawnsOnFile[0] = blackPawnsOnFile[0] = 0;
    for (int f = 1; f <= 8; ++f) whitePawnsOnFile[f] = blackPawnsOnFile[f] = 1;
    // Queens, rooks, bishops and knights of both colours: 2 + 4 + 4 + 4 = 14.
    officerCount = 14;
    pieceCount = 32;
    whitePieceCount = 16;
    blackPieceCount = 16;
}

// Indexed by man code, so the two filler entries keep the black boards seven places after the
// white ones: knights at 4 and 11.
Bitboard Position::*const Position::BOARD_OF[14] = {
    &Position::whiteKing,  // EMPTY: never asked for
    &Position::whiteKing,    &Position::whiteQueens,  &Position::whiteRooks,
    &Position::whiteKnights, &Position::whiteBishops, &Position::whitePawns,
    &Position::whiteKing,  // NO_MAN: never asked for
    &Position::blackKing,    &Position::blackQueens,  &Position::blackRooks,
    &Position::blackKnights, &Position::blackBishops, &Position::blackPawns,
};

void Position::menFromBoards() {
    // Within a colour the boards are read in this order.
    constexpr Piece ORDER[] = {WKNIGHT, WKING, WPAWN, WROOK, WBISHOP, WQUEEN};
    constexpr int BLACK_OFFSET = BKING - WKING;
    manOn[0] = EMPTY;
    for (int s = 1; s <= 64; ++s) {
        const Bitboard m = squareMask[s];
        // -1 marks a square in neither occupancy; its piece boards are not consulted.
        const int offset = (whiteOccupancy & m) ? 0 : (blackOccupancy & m) ? BLACK_OFFSET : -1;
        Piece p = EMPTY;
        if (offset >= 0) {
            for (const Piece q : ORDER) {
                if (*pieceBoard(q + offset) & m) {
                    // The first board in ORDER holding the square wins, should two overlap.
                    p = static_cast<Piece>(q + offset);
                    break;
                }
            }
        }
        manOn[s] = p;
    }
}

// Piece counts, king squares and pawn file counts keep their old values, so setInitialPosition
// assigns them itself.
void Position::clearBoard() {
    whiteKing = blackKing = whiteQueens = blackQueens = whiteRooks = blackRooks = 0;
    whiteBishops = blackBishops = whitePawns = blackPawns = whiteKnights = blackKnights = 0;
    whiteOccupancy = blackOccupancy = 0;
    for (Piece& p : manOn) p = EMPTY;
    material = 0;
    pieceSquareSum = 0;
    officerCount = 0;
}

// Black's table entries are negated, so mirrored men cancel: in the starting position White's
// knights give -16 and Black's +16.
int32_t Position::pieceSquareFromBoards() const {
    int32_t sum = 0;
    for (int p = WKING; p <= BPAWN; ++p)
        if (p != NO_MAN) sum += eval::sumOver(this->*BOARD_OF[p], eval::PIECE_SQUARE[p]);
    return sum;
}

// The board queries of move input: 255 when nothing is found.
int Position::findFromSquare(int start, int piece) const {
    // The start square is itself searched. Resuming from a hit on 64 passes 65, which ends here
    // with 255.
    if (start < 1 || start > 64) return 255;
    for (int s = start; s <= 64; ++s)
        if (pieceAt(s) == piece) return s;
    return 255;
}

// Takes the rank as a digit character and scans from file a, so the lowest file wins among equal
// men.
int Position::findOnRank(char rank, int piece) const {
    if (rank < '1' || rank > '8') return 255;
    for (int file = 1; file <= 8; ++file)
        if (const int s = makeSquare(file, rank - '0'); pieceAt(s) == piece) return s;
    return 255;
}

int Position::findOnFile(char file, int piece) const {
    if (file < 'a' || file > 'h') return 255;
    // Scans upwards from rank 1, so of two like men on the file the one on the lower rank is
    // returned.
    for (int rank = 1; rank <= 8; ++rank)
        if (const int s = makeSquare(file - 'a' + 1, rank); pieceAt(s) == piece) return s;
    return 255;
}
