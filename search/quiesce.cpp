// Quiescence search: captures only, below the horizon of the alpha-beta
// search, with the static evaluation as the stand-pat floor.
//
// No table, no repetition or fifty-move checks, no check detection and no
// history or killer updates; the principal-variation table, the node count,
// the clock and the stop flags are kept exactly as in alphaBeta.
#include "board/move.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "search/hashtables.h"
#include "search/ordering.h"
#include "search/searchstate.h"
#include "search/searchsupport.h"

int16_t SearchState::quiesce(PlyEntry* ss, int16_t alpha, int16_t beta, uint8_t searchSide) {
    Position& pos = *position;
    const int ply = ss->ply;
    if (ply > selDepth) selDepth = static_cast<int8_t>(ply);

    // Captures generated here get no hash-move bonus.
    ordering.hashMove = MoveSquares{};

    // Stand pat: the side to move may decline every capture.
    const int16_t standPat = eval::evaluate(pos, tables.pawns, alpha, beta);
    if (standPat >= alpha) {
        alpha = standPat;
        if (standPat >= beta) return beta;
    }

    // The killer and PV tables end at ply 31; check that before generating,
    // since scoring a move reads the killers of its ply.
    if (ply > MAX_PLY - 1) return standPat;
    MoveList list;
    generateScoredCaptures(list, pos, ordering, ss->killers);
    if (list.isEmpty()) return standPat;

    const uint8_t childSide = searchSide == WHITE ? BLACK : WHITE;
    while (!list.isEmpty()) {
        list.bestToFront();
        Move m = list.pop();

        // A capture that leaves the mover so far below alpha that the reply
        // stands pat on material alone: the reply would return -alpha at
        // once, so the move needs no making, only its legality and its node.
        if (m.epCapture == 0 && eval::replyStandsOnMaterial(pos, m, alpha)) {
            if (!pos.keepsKingSafe(m)) continue;
            ++nodes;
            if (stopIfDue()) return 0;
            continue;
        }

        pos.makeMove(&m);
        tables.prefetchPawn(pos.pawnHashKey);  // the reply's evaluation reads it

        // The mover's own king must not be left attacked.
        if (pos.leftInCheck()) {
            pos.unmakeMove(&m);
            continue;
        }

        const int16_t value = static_cast<int16_t>(
            -quiesce(ss + 1, static_cast<int16_t>(-beta), static_cast<int16_t>(-alpha), childSide));
        ++nodes;
        pos.unmakeMove(&m);

        if (stopIfDue()) return 0;

        if (value > alpha) {
            alpha = value;
            storePvMove(m, ply);
            if (value >= beta) return beta;
        }
    }
    return alpha;
}
