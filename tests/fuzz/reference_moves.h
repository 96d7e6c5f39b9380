// A plain square-by-square move generator for the fuzz targets to check the
// engine's against: it shares no code with the engine, follows the rules of
// chess directly, and counts the leaves of the legal-move tree (perft).
//
// It reads a playable position (board/sanity.h): one king a side, no pawn on
// the first or last rank, an en-passant square that names the pawn which has
// just advanced two squares (the engine's convention).
#pragma once

#include <cstdint>
#include <cstdlib>

#include "board/position.h"

// The fuzzer learns nothing from the branches of this checker; leaving them
// uninstrumented keeps it fast.
#if defined(__clang__)
#define REFERENCE_CODE __attribute__((no_sanitize("coverage")))
#else
#define REFERENCE_CODE
#endif

namespace fuzz {

// Counts the legal-move tree by copying the board for each move instead of taking moves back. The
// constructor takes men, side to move, castling rights and en-passant square from a Position;
// perft drives forEachLegal, which builds moves square by square and hands them to tryMove. There
// the move is played on a copy, and the visitor gets that copy unless the mover's king stands
// attacked on it. Squares run from 1 (a1) to 64 (h8), which leaves 0 free to mean none.
class ReferenceBoard {
public:
    REFERENCE_CODE explicit ReferenceBoard(const Position& pos) {
        for (int s = 1; s <= 64; ++s) men[s] = pos.pieceAt(s);
        white = pos.sideToMove == WHITE;
        rights[0] = pos.castling.whiteShort();
        rights[1] = pos.castling.whiteLong();
        rights[2] = pos.castling.blackShort();
        rights[3] = pos.castling.blackLong();
        ep = pos.epSquare;
        for (int s = 1; s <= 64; ++s) {
            if (men[s] == WKING) kings[1] = static_cast<int8_t>(s);
            if (men[s] == BKING) kings[0] = static_cast<int8_t>(s);
        }
    }

    // Depth 1 adds one for each legal move without recursing, and depth 0 or less counts the
    // position itself as a single leaf.
    REFERENCE_CODE uint64_t perft(int depth) const {
        if (depth <= 0) return 1;
        uint64_t leaves = 0;
        forEachLegal([&](const ReferenceBoard& next) { leaves += depth == 1 ? 1 : next.perft(depth - 1); });
        return leaves;
    }

private:
    // Files and ranks count from 0: square 29 gives file 4 and rank 3, which is e4, and square(4,
    // 3) leads back with 4 + 24 + 1 = 29.
    static int file(int s) { return (s - 1) % 8; }
    static int rank(int s) { return (s - 1) / 8; }
    static bool onBoard(int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; }
    // Makes no range test, so steps that may leave the board ask onBoard first: file 8 on rank 0
    // would give 9, which is a2.
    static int square(int f, int r) { return f + 8 * r + 1; }
    static bool isWhiteMan(int p) { return p >= 1 && p <= 6; }
    static bool isBlackMan(int p) { return p >= 8 && p <= 13; }
    bool own(int p) const { return white ? isWhiteMan(p) : isBlackMan(p); }
    bool enemy(int p) const { return white ? isBlackMan(p) : isWhiteMan(p); }
    // Black's codes lie 7 above White's, so the rules are written once with White's codes and
    // shifted here.
    int code(int whiteCode) const { return white ? whiteCode : whiteCode + 7; }

    // True when a man of the given colour attacks s.
    REFERENCE_CODE bool attackedBy(bool byWhite, int s) const {
        const int f = file(s), r = rank(s);
        const int offset = byWhite ? 0 : 7;
        // Pawns are looked for backwards from s: for e4, white ones on d3 and f3, black ones on d5
        // and f5.
        const int pawnRank = byWhite ? r - 1 : r + 1;
        for (int df : {-1, 1})
            if (onBoard(f + df, pawnRank) && men[square(f + df, pawnRank)] == WPAWN + offset) return true;
        static const int knight[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
        for (const auto& d : knight)
            if (onBoard(f + d[0], r + d[1]) && men[square(f + d[0], r + d[1])] == WKNIGHT + offset) return true;
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                if (!df && !dr) continue;
                if (onBoard(f + df, r + dr) && men[square(f + df, r + dr)] == WKING + offset) return true;
                const bool straight = !df || !dr;
                // The first man met on a ray decides: a queen, or the slider that fits the line,
                // attacks s, and anything else shields it.
                for (int nf = f + df, nr = r + dr; onBoard(nf, nr); nf += df, nr += dr) {
                    const int p = men[square(nf, nr)];
                    if (p == EMPTY) continue;
                    if (p == WQUEEN + offset || p == (straight ? WROOK : WBISHOP) + offset) return true;
                    break;
                }
            }
        return false;
    }

    // Plays from-to on a copy; the mover's king must not be left attacked.
    template <class Visit>
    REFERENCE_CODE void tryMove(int from, int to, int promotion, int epCaptured, Visit& visit) const {
        // The tests below read men, the board before the move, and write to next, so a rook that
        // leaves or is taken is still seen on its corner.
        ReferenceBoard next = *this;
        const int p = men[from];
        next.men[to] = static_cast<int8_t>(promotion ? promotion : p);
        next.men[from] = EMPTY;
        if (epCaptured) next.men[epCaptured] = EMPTY;
        if (p == WKING || p == BKING) {
            if (std::abs(file(to) - file(from)) == 2) {  // castling moves the rook too
                // A king otherwise moves one file at most, so two files mean castling. From e1 (5)
                // to g1 (7) the rook goes 8 to 6, and to c1 (3) it goes 1 to 4.
                const int rookFrom = file(to) == 6 ? from + 3 : from - 4;
                const int rookTo = file(to) == 6 ? from + 1 : from - 1;
                next.men[rookTo] = next.men[rookFrom];
                next.men[rookFrom] = EMPTY;
            }
            next.rights[white ? 0 : 2] = next.rights[white ? 1 : 3] = 0;
            next.kings[white] = static_cast<int8_t>(to);
        }
        // Rights go with a rook leaving or taken on its corner.
        const int corners[4] = {8, 1, 64, 57};
        // Both ends of the move count: a white rook taking a rook from h1 to h8 (8 to 64) clears
        // rights[0] and rights[2] together.
        for (int i = 0; i < 4; ++i)
            if ((from == corners[i] || to == corners[i]) && men[corners[i]] == (i < 2 ? WROOK : BROOK))
                next.rights[i] = 0;
        // An en-passant chance lasts one move, so it is cleared before a two-square advance, a
        // difference of 16, sets it again.
        next.ep = 0;
        if ((p == WPAWN || p == BPAWN) && std::abs(to - from) == 16) next.ep = static_cast<int8_t>(to);
        next.white = !white;
        // The king's square was updated above, so king moves are judged at their target. An
        // en-passant capture is tested with both pawns already gone from their squares, which
        // catches a check opened along the rank.
        if (!next.attackedBy(next.white, next.kings[white])) visit(next);
    }

    template <class Visit>
    REFERENCE_CODE void forEachLegal(Visit visit) const {
        for (int s = 1; s <= 64; ++s) {
            const int p = men[s];
            if (!own(p)) continue;
            const int kind = white ? p : p - 7;
            const int f = file(s), r = rank(s);
            if (kind == WPAWN) {
                const int dir = white ? 1 : -1;
                const int lastRank = white ? 7 : 0;
                const int startRank = white ? 1 : 6;
                auto pawnTo = [&](int to) {
                    if (rank(to) == lastRank) {
                        // Each promotion piece is a move of its own, so one pawn step adds four to
                        // the count.
                        for (int q : {WQUEEN, WROOK, WKNIGHT, WBISHOP}) tryMove(s, to, code(q), 0, visit);
                    } else {
                        tryMove(s, to, 0, 0, visit);
                    }
                };
                // No board test is needed here, because no pawn stands on the first or last rank.
                const int one = square(f, r + dir);
                if (men[one] == EMPTY) {
                    pawnTo(one);
                    if (r == startRank && men[square(f, r + 2 * dir)] == EMPTY)
                        tryMove(s, square(f, r + 2 * dir), 0, 0, visit);
                }
                for (int df : {-1, 1}) {
                    if (!onBoard(f + df, r + dir)) continue;
                    const int to = square(f + df, r + dir);
                    if (enemy(men[to])) pawnTo(to);
                    // ep is the square of the pawn to be taken, beside the capturer, while to lies
                    // behind it. With a white pawn on e5 (37) and ep d5 (36), to is d6 (44).
                    if (ep && ep == square(f + df, r)) tryMove(s, to, 0, ep, visit);
                }
            } else {
                static const int knight[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                                 {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
                static const int lines[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
                const bool slides = kind == WQUEEN || kind == WROOK || kind == WBISHOP;
                const int(*dirs)[2] = kind == WKNIGHT ? knight : lines;
                // Rooks use the first four lines, bishops the last four, queen and king all eight;
                // a knight has its own table. King and knight stop after one step.
                for (int i = 0; i < 8; ++i) {
                    if (kind == WROOK && i >= 4) break;
                    if (kind == WBISHOP && i < 4) continue;
                    for (int nf = f + dirs[i][0], nr = r + dirs[i][1]; onBoard(nf, nr);
                         nf += dirs[i][0], nr += dirs[i][1]) {
                        const int to = square(nf, nr);
                        if (own(men[to])) break;
                        tryMove(s, to, 0, 0, visit);
                        if (men[to] != EMPTY || !slides) break;
                    }
                }
                if (kind == WKING) castle(s, visit);
            }
        }
    }

    template <class Visit>
    REFERENCE_CODE void castle(int king, Visit& visit) const {
        const int home = white ? 5 : 61;
        if (king != home) return;
        const bool byWhite = !white;
        const int rook = code(WROOK);
        // The king may not castle out of, through or into check. On the long side the b-file
        // square must be empty but may be attacked, since the king does not cross it.
        if (rights[white ? 0 : 2] && men[home + 3] == rook && men[home + 1] == EMPTY && men[home + 2] == EMPTY &&
            !attackedBy(byWhite, home) && !attackedBy(byWhite, home + 1) && !attackedBy(byWhite, home + 2))
            tryMove(home, home + 2, 0, 0, visit);
        if (rights[white ? 1 : 3] && men[home - 4] == rook && men[home - 1] == EMPTY && men[home - 2] == EMPTY &&
            men[home - 3] == EMPTY && !attackedBy(byWhite, home) && !attackedBy(byWhite, home - 1) &&
            !attackedBy(byWhite, home - 2))
            tryMove(home, home - 2, 0, 0, visit);
    }

    // Index 0 is unused, so that square numbers index the array directly.
    int8_t men[65] = {};
    bool white = true;
    uint8_t rights[4] = {};
    int8_t ep = 0;
    int8_t kings[2] = {};  // [1] White's, [0] Black's
};

}  // namespace fuzz
