// Pseudo-legal move generation, captures and quiet moves apart. The order in
// which moves are generated fixes the order of the lists and so breaks ties
// in move ordering; keep it.
#include "board/castling.h"
#include "board/move.h"
#include "board/position.h"
#include "board/rays.h"

namespace {
struct Side {
    int king, queen, rook, knight, bishop, pawn;
};
constexpr Side WHITE_SIDE{WKING, WQUEEN, WROOK, WKNIGHT, WBISHOP, WPAWN};
constexpr Side BLACK_SIDE{BKING, BQUEEN, BROOK, BKNIGHT, BBISHOP, BPAWN};
}  // namespace

namespace {
// The squares a slider on s passes over in direction d before the first man,
// nearest first, each given to visit.
template <int D, typename Visit>
inline void emptyRun(int s, Bitboard occupied, Visit visit) {
    const int blocker = rays::firstOccupied<D>(s, occupied);
    Bitboard run = blocker ? rays::RAY[s][D] & ~rays::RAY[blocker][D] & ~squareMask[blocker] : rays::RAY[s][D];
    while (run) {
        if constexpr (rays::ascends(D)) {
            const int t = __builtin_ctzll(run);
            run &= run - 1;
            visit(t + 1);
        } else {
            const int t = 63 - __builtin_clzll(run);
            run ^= Bitboard{1} << t;
            visit(t + 1);
        }
    }
}
}  // namespace

// One copy for each side to move, so that every choice between White's and
// Black's men is made once, when the copy is chosen.
template <bool White>
[[gnu::always_inline]] inline void Position::captures(MoveList& list) const {
    constexpr bool white = White;
    const Side& me = white ? WHITE_SIDE : BLACK_SIDE;
    const Bitboard enemy = white ? blackOccupancy : whiteOccupancy;
    const Bitboard occupied = whiteOccupancy | blackOccupancy;
    auto add = [&](int f, int t, int promo, int ep, int piece) { list.push(f, t, promo, ep, piece); };

    for (Bitboard b = white ? whiteKnights : blackKnights; b;) {
        const int n = firstBit(b);
        b &= clearMask[n];
        for (Bitboard targets = knightAttacks[n] & enemy; targets;) {
            const int t = firstBit(targets);
            targets &= clearMask[t];
            add(n, t, 0, 0, me.knight);
        }
    }

    const int k = white ? whiteKingSquare : blackKingSquare;
    for (Bitboard targets = kingAttacks[k] & enemy; targets;) {
        const int t = firstBit(targets);
        targets &= clearMask[t];
        add(k, t, 0, 0, me.king);
    }

    auto pawnCapture = [&](int p, int t) {
        if (t >= 9 && t <= 56) {
            add(p, t, 0, 0, me.pawn);
        } else {
            add(p, t, me.queen, 0, me.pawn);
            add(p, t, me.rook, 0, me.pawn);
            add(p, t, me.knight, 0, me.pawn);
            add(p, t, me.bishop, 0, me.pawn);
        }
    };
    // Only pawns with an enemy diagonally in front of them are visited.
    constexpr Bitboard FILE_A = 0x0101010101010101ull, FILE_H = FILE_A << 7;
    const Bitboard pawnsThatTake = white ? whitePawns & (((enemy >> 9) & ~FILE_H) | ((enemy >> 7) & ~FILE_A))
                                         : blackPawns & (((enemy << 9) & ~FILE_A) | ((enemy << 7) & ~FILE_H));
    for (Bitboard b = pawnsThatTake; b;) {
        const int p = firstBit(b);
        b &= clearMask[p];
        if (white) {
            if (fileOf[p] != 8 && (enemy & squareMask[p + 9])) pawnCapture(p, p + 9);
            if (fileOf[p] != 1 && (enemy & squareMask[p + 7])) pawnCapture(p, p + 7);
        } else {
            if (fileOf[p] != 1 && (enemy & squareMask[p - 9])) pawnCapture(p, p - 9);
            if (fileOf[p] != 8 && (enemy & squareMask[p - 7])) pawnCapture(p, p - 7);
        }
    }

    if (epSquare >= 1) {
        const int e = epSquare;
        const Bitboard pawns = white ? whitePawns : blackPawns;
        const int forward = white ? 8 : -8;
        if (fileOf[e] != 8 && (pawns & squareMask[e + 1])) add(e + 1, e + forward, 0, e, me.pawn);
        if (fileOf[e] != 1 && (pawns & squareMask[e - 1])) add(e - 1, e + forward, 0, e, me.pawn);
    }

    // A slider takes the first man on each ray when it is an enemy. The
    // nearest men on the four rays are found together; only a slider with an
    // enemy among them has its rays looked at one by one, in order; one
    // with no enemy on its lines at all is passed over at once.
    auto slider = [&](int s, int code, Bitboard lines, auto d0, auto d1, auto d2, auto d3) {
        constexpr int D0 = decltype(d0)::value, D1 = decltype(d1)::value;
        constexpr int D2 = decltype(d2)::value, D3 = decltype(d3)::value;
        if (!(lines & enemy)) return;
        const Bitboard victims = (rays::nearest<D0>(s, occupied) | rays::nearest<D1>(s, occupied) |
                                  rays::nearest<D2>(s, occupied) | rays::nearest<D3>(s, occupied)) &
                                 enemy;
        if (!victims) return;
        for (const int d : {D0, D1, D2, D3})
            if (const Bitboard v = victims & rays::RAY[s][d]) add(s, __builtin_ctzll(v) + 1, 0, 0, code);
    };
    const Bitboard rooks = white ? whiteRooks : blackRooks;
    for (Bitboard b = rooks | (white ? whiteQueens : blackQueens); b;) {
        const int s = firstBit(b);
        b &= clearMask[s];
        const int code = pieceAt(s);  // the rook or the queen
        slider(s, code, rays::STRAIGHT_LINES[s], rays::Dir<EAST>{}, rays::Dir<WEST>{}, rays::Dir<NORTH>{},
               rays::Dir<SOUTH>{});
    }

    const Bitboard bishops = white ? whiteBishops : blackBishops;
    for (Bitboard b = bishops | (white ? whiteQueens : blackQueens); b;) {
        const int s = firstBit(b);
        b &= clearMask[s];
        const int code = pieceAt(s);  // the bishop or the queen
        slider(s, code, rays::DIAGONAL_LINES[s], rays::Dir<NORTH_EAST>{}, rays::Dir<SOUTH_WEST>{},
               rays::Dir<NORTH_WEST>{}, rays::Dir<SOUTH_EAST>{});
    }
}

template <bool White>
[[gnu::always_inline]] inline void Position::nonCaptures(MoveList& list) const {
    constexpr bool white = White;
    const Side& me = white ? WHITE_SIDE : BLACK_SIDE;
    const Bitboard occupied = whiteOccupancy | blackOccupancy;
    const Bitboard empty = ~occupied;
    auto add = [&](int f, int t, int promo, int piece) { list.push(f, t, promo, 0, piece); };

    for (Bitboard b = white ? whiteKnights : blackKnights; b;) {
        const int n = firstBit(b);
        b &= clearMask[n];
        for (Bitboard targets = knightAttacks[n] & empty; targets;) {
            const int t = firstBit(targets);
            targets &= clearMask[t];
            add(n, t, 0, me.knight);
        }
    }

    const int k = white ? whiteKingSquare : blackKingSquare;
    for (Bitboard targets = kingAttacks[k] & empty; targets;) {
        const int t = firstBit(targets);
        targets &= clearMask[t];
        add(k, t, 0, me.king);
    }

    for (Bitboard b = white ? whitePawns : blackPawns; b;) {
        const int p = firstBit(b);
        b &= clearMask[p];
        const int one = white ? p + 8 : p - 8;
        if (!(empty & squareMask[one])) continue;
        if (one >= 9 && one <= 56) {
            add(p, one, 0, me.pawn);
            const bool home = white ? (p >= 9 && p <= 16) : (p >= 49 && p <= 56);
            const int two = white ? p + 16 : p - 16;
            if (home && (empty & squareMask[two])) add(p, two, 0, me.pawn);
        } else {
            add(p, one, me.queen, me.pawn);
            add(p, one, me.rook, me.pawn);
            add(p, one, me.knight, me.pawn);
            add(p, one, me.bishop, me.pawn);
        }
    }

    const Bitboard rooks = white ? whiteRooks : blackRooks;
    for (Bitboard b = rooks | (white ? whiteQueens : blackQueens); b;) {
        const int s = firstBit(b);
        b &= clearMask[s];
        const int code = pieceAt(s);  // the rook or the queen
        auto to = [&](int t) { add(s, t, 0, code); };
        emptyRun<EAST>(s, occupied, to);
        emptyRun<WEST>(s, occupied, to);
        emptyRun<NORTH>(s, occupied, to);
        emptyRun<SOUTH>(s, occupied, to);
    }
    const Bitboard bishops = white ? whiteBishops : blackBishops;
    for (Bitboard b = bishops | (white ? whiteQueens : blackQueens); b;) {
        const int s = firstBit(b);
        b &= clearMask[s];
        const int code = pieceAt(s);  // the bishop or the queen
        auto to = [&](int t) { add(s, t, 0, code); };
        emptyRun<NORTH_EAST>(s, occupied, to);
        emptyRun<SOUTH_WEST>(s, occupied, to);
        emptyRun<NORTH_WEST>(s, occupied, to);
        emptyRun<SOUTH_EAST>(s, occupied, to);
    }

    generateCastling(list);
}

void Position::generateCaptures(MoveList& list) const {
    if (sideToMove == WHITE)
        captures<true>(list);
    else
        captures<false>(list);
}

void Position::generateNonCaptures(MoveList& list) const {
    if (sideToMove == WHITE)
        nonCaptures<true>(list);
    else
        nonCaptures<false>(list);
}

void Position::generateCastling(MoveList& list) const {
    const uint8_t side = sideToMove == WHITE ? WHITE : BLACK;
    const Bitboard occupied = whiteOccupancy | blackOccupancy;
    const Bitboard king = side == WHITE ? whiteKing : blackKing;
    const Bitboard rooks = side == WHITE ? whiteRooks : blackRooks;
    // Castling: king and rook at home, the squares between empty, and neither
    // the king's square nor the squares it crosses or lands on attacked.
    for (const Castling& c : CASTLINGS[side]) {
        if (castling.has(c.right) && (king & squareMask[c.kingFrom]) && (rooks & squareMask[c.rookFrom]) &&
            !(occupied & c.between) && !isAttacked(side, c.kingFrom) && !isAttacked(side, c.rookTo) &&
            !isAttacked(side, c.kingTo))
            list.push(c.kingFrom, c.kingTo, 0, 0, side == WHITE ? WKING : BKING);
    }
}
