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
    bool allows(Position& p, Move& m) const {
        if (m.from == king) return !pos.isAttackedThrough(pos.sideToMove, m.to, kingless);
        if (m.epCapture != 0) {
            p.makeMove(&m);
            const bool illegal = p.leftInCheck();
            p.unmakeMove(&m);
            return !illegal;
        }
        const Bitboard to = squareMask[m.to];
        if (!(evasion & to)) return false;
        if (!(pinned & squareMask[m.from])) return true;
        for (int i = 0; i < pins; ++i)
            if (pinSquare[i] == m.from) return (pinLine[i] & to) != 0;
        return true;
    }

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

uint64_t countLegal(Position& pos, MoveList& list, const LegalityGuard& guard) {
    uint64_t n = 0;
    while (!list.isEmpty()) n += guard.allows(pos, list.pop());
    return n;
}

uint64_t searchList(Position& pos, MoveList& list, const LegalityGuard& guard, int depth) {
    uint64_t n = 0;
    while (!list.isEmpty()) {
        Move& m = list.pop();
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
    MoveList list;
    uint64_t n = 0;
    pos.generateCaptures(list, 0, Scoring::UNSCORED);
    n += depth == 1 ? countLegal(pos, list, guard) : searchList(pos, list, guard, depth);
    pos.generateNonCaptures(list, 0, Scoring::UNSCORED);
    n += depth == 1 ? countLegal(pos, list, guard) : searchList(pos, list, guard, depth);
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
