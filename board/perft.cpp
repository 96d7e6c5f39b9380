// Perft. Each node judges its pseudo-legal moves without making them: a
// king move is legal when its target is not attacked once the king has left
// its square, an en-passant capture is made and tested, and any other move
// is legal when it lands on a square that answers a check (every square when
// there is none) and, for a pinned man, stays on the line of its pin. The
// last ply is counted, not made.
#include "board/perft.h"

#include "board/move.h"
#include "board/position.h"
#include "board/rays.h"

namespace {

constexpr int OPPOSITE[8] = {WEST, EAST, SOUTH, NORTH, SOUTH_WEST, NORTH_EAST, SOUTH_EAST, NORTH_WEST};

class LegalityGuard {
public:
    explicit LegalityGuard(const Position& pos) : pos(pos) {
        const bool white = pos.sideToMove == WHITE;
        king = white ? pos.whiteKingSquare : pos.blackKingSquare;
        const Bitboard occupied = pos.whiteOccupancy | pos.blackOccupancy;
        const Bitboard own = white ? pos.whiteOccupancy : pos.blackOccupancy;
        const Bitboard straight = white ? (pos.blackRooks | pos.blackQueens) : (pos.whiteRooks | pos.whiteQueens);
        const Bitboard diagonal = white ? (pos.blackBishops | pos.blackQueens) : (pos.whiteBishops | pos.whiteQueens);

        const Bitboard checkers = pos.attackersOf(pos.sideToMove, king);
        if (!checkers) {
            evasion = ~Bitboard{0};
        } else if (checkers & (checkers - 1)) {
            evasion = 0;  // double check: only the king may move
        } else {
            evasion = checkers;
            const int c = __builtin_ctzll(checkers) + 1;
            for (int d = 0; d < 8; ++d)
                if (rays::RAY[king][d] & checkers) evasion |= rays::RAY[king][d] & rays::RAY[c][OPPOSITE[d]];
        }

        for (int d = 0; d < 8; ++d) {
            const Bitboard sliders = d <= SOUTH ? straight : diagonal;
            if (!(rays::RAY[king][d] & sliders)) continue;
            const int first = rays::firstOccupied(king, d, occupied);
            if (!first || !(own & squareMask[first])) continue;
            const int second = rays::firstOccupied(first, d, occupied);
            if (second && (sliders & squareMask[second])) {
                pinned |= squareMask[first];
                pinLine[pins] = rays::RAY[king][d];
                pinSquare[pins++] = first;
            }
        }
        kingless = occupied & ~squareMask[king];
    }

    // Whether m, a pseudo-legal move of the position, is legal. The position
    // is only touched for en-passant captures, made and taken back.
    bool allows(Position& p, const Move& m) const {
        if (m.from == king) return !pos.isAttackedThrough(pos.sideToMove, m.to, kingless);
        if (m.epCapture != 0) {
            Move made = m;
            p.makeMove(&made);
            const bool illegal = p.leftInCheck();
            p.unmakeMove(&made);
            return !illegal;
        }
        const Bitboard to = squareMask[m.to];
        if (!(evasion & to)) return false;
        if (!(pinned & squareMask[m.from])) return true;
        for (int i = 0; i < pins; ++i)
            if (pinSquare[i] == m.from) return (pinLine[i] & to) != 0;
        return true;
    }

    // Where a man on square `from` other than the king may land.
    Bitboard allowedFor(int from) const {
        if (!(pinned & squareMask[from])) return evasion;
        for (int i = 0; i < pins; ++i)
            if (pinSquare[i] == from) return evasion & pinLine[i];
        return evasion;
    }
    int kingSquare() const { return king; }
    Bitboard kinglessOccupancy() const { return kingless; }
    Bitboard pinnedMen() const { return pinned; }

private:
    const Position& pos;
    int king;
    Bitboard evasion = 0;  // where a man other than the king must land
    Bitboard pinned = 0;
    Bitboard kingless = 0;  // the occupied squares without the king
    int pins = 0;
    int pinSquare[8] = {};
    Bitboard pinLine[8] = {};
};

constexpr Bitboard FILE_A = 0x0101010101010101ull, FILE_H = FILE_A << 7;
constexpr Bitboard RANK_1 = 0xFFull, RANK_3 = RANK_1 << 16, RANK_6 = RANK_1 << 40, RANK_8 = RANK_1 << 56;

int count(Bitboard b) { return __builtin_popcountll(b); }

// Moves of pawns: pushes, double steps and captures landing in `allowed`,
// four for each that promotes.
int pawnMoves(bool white, Bitboard pawns, Bitboard empty, Bitboard enemy, Bitboard allowed) {
    const Bitboard last = white ? RANK_8 : RANK_1;
    Bitboard single, twice, left, right;
    if (white) {
        single = (pawns << 8) & empty;
        twice = ((single & RANK_3) << 8) & empty;
        left = ((pawns & ~FILE_A) << 7) & enemy;
        right = ((pawns & ~FILE_H) << 9) & enemy;
    } else {
        single = (pawns >> 8) & empty;
        twice = ((single & RANK_6) >> 8) & empty;
        left = ((pawns & ~FILE_A) >> 9) & enemy;
        right = ((pawns & ~FILE_H) >> 7) & enemy;
    }
    const Bitboard landing[3] = {single & allowed, left & allowed, right & allowed};
    int n = count(twice & allowed);
    for (const Bitboard b : landing) n += count(b & ~last) + 4 * count(b & last);
    return n;
}

// The legal moves of the position, counted without generating them: the
// same moves as the generators give, judged as the guard judges them.
uint64_t countLegal(Position& pos, const LegalityGuard& guard) {
    const bool white = pos.sideToMove == WHITE;
    const Bitboard own = white ? pos.whiteOccupancy : pos.blackOccupancy;
    const Bitboard enemy = white ? pos.blackOccupancy : pos.whiteOccupancy;
    const Bitboard occupied = own | enemy;
    const Bitboard empty = ~occupied;
    const Bitboard pinned = guard.pinnedMen();
    const Bitboard everywhere = guard.allowedFor(0);  // where unpinned men may land
    uint64_t n = 0;

    // The king steps where it is not attacked once it has left its square.
    const int k = guard.kingSquare();
    for (Bitboard targets = kingAttacks[k] & ~own; targets; targets &= targets - 1) {
        const int t = __builtin_ctzll(targets) + 1;
        n += !pos.isAttackedThrough(pos.sideToMove, t, guard.kinglessOccupancy());
    }

    const Bitboard knights = white ? pos.whiteKnights : pos.blackKnights;
    for (Bitboard b = knights; b; b &= b - 1) {
        const int s = __builtin_ctzll(b) + 1;
        n += count(knightAttacks[s] & ~own & guard.allowedFor(s));
    }
    const Bitboard queens = white ? pos.whiteQueens : pos.blackQueens;
    for (Bitboard b = (white ? pos.whiteRooks : pos.blackRooks) | queens; b; b &= b - 1) {
        const int s = __builtin_ctzll(b) + 1;
        n += count(rays::rookReach(s, occupied) & ~own & guard.allowedFor(s));
    }
    for (Bitboard b = (white ? pos.whiteBishops : pos.blackBishops) | queens; b; b &= b - 1) {
        const int s = __builtin_ctzll(b) + 1;
        n += count(rays::bishopReach(s, occupied) & ~own & guard.allowedFor(s));
    }

    const Bitboard pawns = white ? pos.whitePawns : pos.blackPawns;
    n += pawnMoves(white, pawns & ~pinned, empty, enemy, everywhere);
    for (Bitboard b = pawns & pinned; b; b &= b - 1) {
        const int s = __builtin_ctzll(b) + 1;
        n += pawnMoves(white, squareMask[s], empty, enemy, guard.allowedFor(s));
    }

    // En passant and castling as the generators give them, each judged alone.
    const int code = white ? WPAWN : BPAWN;
    if (pos.epSquare >= 1) {
        const int e = pos.epSquare;
        const int forward = white ? 8 : -8;
        if (fileOf[e] != 8 && (pawns & squareMask[e + 1])) {
            Move m(e + 1, e + forward, 0, e, code);
            n += guard.allows(pos, m);
        }
        if (fileOf[e] != 1 && (pawns & squareMask[e - 1])) {
            Move m(e - 1, e + forward, 0, e, code);
            n += guard.allows(pos, m);
        }
    }
    MoveList castling;
    pos.generateCastling(castling);
    while (!castling.isEmpty()) n += guard.allows(pos, castling.pop());
    return n;
}

uint64_t searchList(Position& pos, MoveList& list, const LegalityGuard& guard, int depth) {
    uint64_t n = 0;
    while (!list.isEmpty()) {
        Move m = list.pop();
        if (!guard.allows(pos, m)) continue;
        pos.makeMove(&m);
        n += perft(pos, depth - 1);
        pos.unmakeMove(&m);
    }
    return n;
}

}  // namespace

uint64_t perft(Position& pos, int depth) {
    if (depth <= 0) return 1;
    const LegalityGuard guard(pos);
    if (depth == 1) return countLegal(pos, guard);
    MoveList list;
    pos.generateCaptures(list);
    uint64_t n = searchList(pos, list, guard, depth);
    pos.generateNonCaptures(list);
    n += searchList(pos, list, guard, depth);
    return n;
}

std::vector<std::pair<std::string, uint64_t>> divide(Position& pos, int depth) {
    std::vector<std::pair<std::string, uint64_t>> result;
    MoveList legal = pos.legalMoves();
    for (int k = 0; k < legal.size(); ++k) {
        Move m = legal.at(k);
        pos.makeMove(&m);
        result.emplace_back(m.toText(), perft(pos, depth - 1));
        pos.unmakeMove(&m);
    }
    return result;
}
