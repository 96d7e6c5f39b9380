// The static evaluation: material, piece-square tables and a few structural
// terms, summed from White's point of view and returned for the side to move.
#include "eval/evaluate.h"

#include <bit>
#include <cstdint>
#include <cstdlib>

#include "board/bits.h"
#include "board/lookup.h"
#include "board/position.h"
#include "eval/endings.h"
#include "eval/pawntable.h"
#include "eval/tables.h"

namespace {

using eval::countMen;
using eval::squaresNamed;

using eval::LAZY_MARGIN;
constexpr int TRAPPED_ROOK = 150;
constexpr int CASTLE_RIGHT = 5;
constexpr int SHIELD_PAWN = 3;
constexpr int EARLY_QUEEN = 25;
constexpr int UNDEVELOPED_MINOR = 5;
constexpr int BLOCKED_CENTRE_PAWN = 30;
constexpr int ROOK_ON_SEVENTH = 15;
constexpr int KING_BY_OPEN_FILE = 6;
constexpr int FILE_CONTROL = 12;
constexpr int DEVELOPMENT_PLIES = 30;

// A rook shut in by its own king, which has stepped towards it without
// castling, while an own pawn keeps it from getting out along the file.
struct TrappedRook {
    Bitboard rook;
    Bitboard king;
    Bitboard pawns;
};

// clang-format off
constexpr TrappedRook whiteTraps[] = {
    {squaresNamed("h1"), squaresNamed("f1 g1"),    squaresNamed("h2 h3 h4")},
    {squaresNamed("g1"), squaresNamed("f1"),       squaresNamed("g2 g3 g4")},
    {squaresNamed("a1"), squaresNamed("b1 c1 d1"), squaresNamed("a2 a3 a4")},
    {squaresNamed("b1"), squaresNamed("c1 d1"),    squaresNamed("b2 b3 b4")},
    {squaresNamed("c1"), squaresNamed("d1"),       squaresNamed("c2 c3 c4")},
};
constexpr TrappedRook blackTraps[] = {
    {squaresNamed("h8"), squaresNamed("g8 f8"),    squaresNamed("h7 h6 h5")},
    {squaresNamed("g8"), squaresNamed("f8"),       squaresNamed("g7 g6 g5")},
    {squaresNamed("a8"), squaresNamed("b8 c8 d8"), squaresNamed("a7 a6 a5")},
    {squaresNamed("b8"), squaresNamed("c8 d8"),    squaresNamed("b7 b6 b5")},
    {squaresNamed("c8"), squaresNamed("d8"),       squaresNamed("c7 c6 c5")},
};
// clang-format on

template <std::size_t N>
constexpr Bitboard kingSquaresOf(const TrappedRook (&traps)[N]) {
    Bitboard b = 0;
    for (const TrappedRook& t : traps) b |= t.king;
    return b;
}

// A king on none of the squares that trap a rook traps none: most often so.
template <std::size_t N>
int countTrapped(const TrappedRook (&traps)[N], Bitboard rooks, Bitboard king, Bitboard pawns) {
    if (!(king & kingSquaresOf(traps))) return 0;
    int trapped = 0;
    for (const TrappedRook& t : traps)
        if ((rooks & t.rook) && (king & t.king) && (pawns & t.pawns)) ++trapped;
    return trapped;
}

// The files of the men of b, as a set of bits.
unsigned filesOf(Bitboard b) {
    b |= b >> 32;
    b |= b >> 16;
    b |= b >> 8;
    return static_cast<unsigned>(b & 0xFF);
}

// The king's file and its neighbours (file 0, no king, stands next to file 1).
unsigned kingFiles(int file) { return (0x7u << file) >> 2 & 0xFF; }

// Whole-board score from White's side turned into the side to move's; the
// cast keeps the result in 16 bits as the score arithmetic does.
int16_t forSideToMove(const Position& p, int whiteScore) {
    return static_cast<int16_t>(p.sideToMove == BLACK ? -whiteScore : whiteScore);
}

// Rights to castle, and pawns in front of a king standing on a wing.
[[gnu::always_inline]] inline int castlingTerms(const Position& p) {
    int s = 0;
    if (p.castling.whiteShort()) s += CASTLE_RIGHT;
    if (p.whiteKing & squaresNamed("f1 g1 h1")) s += SHIELD_PAWN * countMen(p.whitePawns & squaresNamed("f2 g2 h2"));
    if (p.castling.whiteLong()) s += CASTLE_RIGHT;
    if (p.whiteKing & squaresNamed("a1 b1 c1")) s += SHIELD_PAWN * countMen(p.whitePawns & squaresNamed("a2 b2 c2 d2"));
    if (p.castling.blackShort()) s -= CASTLE_RIGHT;
    if (p.blackKing & squaresNamed("f8 g8 h8")) s -= SHIELD_PAWN * countMen(p.blackPawns & squaresNamed("f7 g7 h7"));
    if (p.castling.blackLong()) s -= CASTLE_RIGHT;
    if (p.blackKing & squaresNamed("a8 b8 c8")) s -= SHIELD_PAWN * countMen(p.blackPawns & squaresNamed("a7 b7 c7 d7"));
    return s;
}

// Opening habits: minor pieces still at home (worse when the queen is out
// already) and a centre pawn at home with its path blocked.
[[gnu::always_inline]] inline int developmentTerms(const Position& p) {
    int s = 0;
    const Bitboard occupied = p.whiteOccupancy | p.blackOccupancy;

    const Bitboard whiteHome = (p.whiteKnights | p.whiteBishops) & eval::RANK_1;
    if (whiteHome && !(p.whiteQueens & eval::RANK_1)) s -= EARLY_QUEEN;
    s -= UNDEVELOPED_MINOR * countMen(whiteHome);

    const Bitboard blackHome = (p.blackKnights | p.blackBishops) & eval::RANK_8;
    if (blackHome && !(p.blackQueens & eval::RANK_8)) s += EARLY_QUEEN;
    s += UNDEVELOPED_MINOR * countMen(blackHome);

    if ((p.whitePawns & squaresNamed("d2")) && (occupied & squaresNamed("d3"))) s -= BLOCKED_CENTRE_PAWN;
    if ((p.whitePawns & squaresNamed("e2")) && (occupied & squaresNamed("e3"))) s -= BLOCKED_CENTRE_PAWN;
    if ((p.blackPawns & squaresNamed("d7")) && (occupied & squaresNamed("d6"))) s += BLOCKED_CENTRE_PAWN;
    if ((p.blackPawns & squaresNamed("e7")) && (occupied & squaresNamed("e6"))) s += BLOCKED_CENTRE_PAWN;
    return s;
}

// A rook on the seventh counts when it has pawns to eat there or holds the
// king on the back rank; once, however many rooks.
int seventhRankTerms(const Position& p) {
    int s = 0;
    if ((p.whiteRooks & eval::RANK_7) &&
        ((p.blackPawns & eval::RANK_7) || (p.blackKing & (eval::RANK_7 | eval::RANK_8))))
        s += ROOK_ON_SEVENTH;
    if ((p.blackRooks & eval::RANK_2) &&
        ((p.whitePawns & eval::RANK_2) || (p.whiteKing & (eval::RANK_1 | eval::RANK_2))))
        s -= ROOK_ON_SEVENTH;
    return s;
}

// A file without pawns of one side: a danger next to that side's king, and
// worth having more rooks and queens on than the opponent. A file empty of
// pawns of both colours counts for both sides. Files are sets of bits (bit
// f-1 for file f); only files without pawns of a side and with a rook or
// queen on them are visited for the control term.
[[gnu::always_inline]] inline int fileTerms(const Position& p) {
    const unsigned noWhitePawn = ~filesOf(p.whitePawns) & 0xFF;
    const unsigned noBlackPawn = ~filesOf(p.blackPawns) & 0xFF;
    int s = KING_BY_OPEN_FILE * (std::popcount(noBlackPawn & kingFiles(fileOf[p.blackKingSquare])) -
                                 std::popcount(noWhitePawn & kingFiles(fileOf[p.whiteKingSquare])));

    const Bitboard whiteHeavy = p.whiteRooks | p.whiteQueens;
    const Bitboard blackHeavy = p.blackRooks | p.blackQueens;
    for (unsigned files = (noWhitePawn | noBlackPawn) & filesOf(whiteHeavy | blackHeavy); files; files &= files - 1) {
        const int f = std::countr_zero(files) + 1;
        const int whiteCount = countMen(whiteHeavy & fileMask[f]);
        const int blackCount = countMen(blackHeavy & fileMask[f]);
        const int control = whiteCount > blackCount ? FILE_CONTROL : whiteCount < blackCount ? -FILE_CONTROL : 0;
        // Once for each side without a pawn on the file.
        s += control * static_cast<int>(((noWhitePawn >> (f - 1)) & 1) + ((noBlackPawn >> (f - 1)) & 1));
    }
    return s;
}

// The evaluation proper. Without a pawn table (pawns null) the pawn
// structure is computed afresh.
template <bool UsePawnTable>
int16_t evaluatePosition(const Position& p, PawnTable* pawns, int alpha, int beta) {
    // Dead draws.
    if (p.pieceCount <= 4 && eval::isDrawnEnding(p)) return 0;

    // Lazy cut: material alone is far outside the window.
    const int materialForMover = p.sideToMove == BLACK ? -p.material : p.material;
    if (materialForMover < alpha - LAZY_MARGIN || materialForMover > beta + LAZY_MARGIN)
        return static_cast<int16_t>(materialForMover);

    // A lone king against rook or queen: drive it to the edge, bring the kings together.
    const int wk = p.whiteKingSquare;
    const int bk = p.blackKingSquare;
    if (p.blackPieceCount == 1 && (p.whiteRooks | p.whiteQueens))
        return forSideToMove(p, p.material + 2 * (9 - distance[wk][bk]) + eval::mopUpTable[bk]);
    if (p.whitePieceCount == 1 && (p.blackRooks | p.blackQueens))
        return forSideToMove(p, p.material - 2 * (9 - distance[wk][bk]) - eval::mopUpTable[wk]);

    const bool endGame = p.officerCount <= 4;
    int s = p.material;

    // Kings and pieces on their squares; the pieces' values are kept summed
    // by the position as they move.
    s += endGame ? eval::kingTableEnd[wk] : eval::kingTableWhite[wk];
    s -= endGame ? eval::kingTableEnd[bk] : eval::kingTableBlack[bk];
    s += p.pieceSquareSum;
    s -= TRAPPED_ROOK * countTrapped(whiteTraps, p.whiteRooks, p.whiteKing, p.whitePawns);
    s += TRAPPED_ROOK * countTrapped(blackTraps, p.blackRooks, p.blackKing, p.blackPawns);

    s += castlingTerms(p);

    if (p.whitePawns | p.blackPawns) {
        if constexpr (UsePawnTable) {
            s += eval::pawnScore(p, *pawns);
        } else {
            uint8_t whiteFiles = 0;
            uint8_t blackFiles = 0;
            s += eval::computePawnScore(p, whiteFiles, blackFiles);
        }
    }
    if (endGame) return forSideToMove(p, s);

    if (p.pliesMade < DEVELOPMENT_PLIES) s += developmentTerms(p);
    s += seventhRankTerms(p);
    s += fileTerms(p);
    return forSideToMove(p, s);
}

}  // namespace

int16_t eval::evaluate(const Position& pos, PawnTable& pawns, int16_t alpha, int16_t beta) {
    return evaluatePosition<true>(pos, &pawns, alpha, beta);
}

int16_t eval::evaluateForDisplay(const Position& pos) { return evaluatePosition<false>(pos, nullptr, -30000, 30000); }
