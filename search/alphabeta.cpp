// The alpha-beta search below the root: a principal-variation search with
// fail-hard bounds, repetition and fifty-move draws, transposition-table
// cut-offs, null move, internal iterative deepening, and killer and history
// updates. Scores are 16-bit centipawns from the side to move's view; a side
// mated at ply p scores p - MATE_SCORE.
#include <algorithm>

#include "board/move.h"
#include "board/position.h"
#include "board/repetition.h"
#include "eval/evaluate.h"
#include "search/hashtables.h"
#include "search/ordering.h"
#include "search/searchstate.h"
#include "search/searchsupport.h"

namespace {

constexpr int16_t BOUND_LIMIT = 2000;  // bound entries never carry mate scores

inline int16_t neg(int16_t value) { return static_cast<int16_t>(-value); }

}  // namespace

int16_t SearchState::alphaBeta(PlyEntry* ss, int16_t alpha, int16_t beta, uint8_t searchSide, bool afterNullMove) {
    Position& pos = *position;
    const int ply = ss->ply;
    const int16_t alphaReceived = alpha;
    const int16_t betaReceived = beta;
    if (ply > selDepth) selDepth = static_cast<int8_t>(ply);

    // Step 1. Repetition: the node's own key already stood twice within the
    // reversible part of the line. A null-move search skips the draw checks,
    // since its positions never occurred, and so does the root: whatever the
    // game's draw rules say of it, the engine is asked for a move, and only a
    // search of its moves finds one (a mate, a capture that starts a new
    // count) that is worth more than the draw.
    if (ply > 0 && !nullMoveActive) {
        if (standsForThirdTime(repKeys, repCount, int64_t{pos.halfmoveClock} + 2)) return 0;
        // Step 2. Fifty-move rule: a draw, unless the move that reached the
        // hundredth half-move mated, as mate comes first in the rules too.
        if (pos.halfmoveClock >= 100) {
            if (pos.inCheck() && pos.legalMoves().isEmpty()) return static_cast<int16_t>(ply - MATE_SCORE);
            return 0;
        }
    }

    // Step 3. Probe the table. Near the root it only supplies the hash move,
    // so the moves played and shown always come from a real search.
    ordering.hashMove = MoveSquares{};
    const int remaining = depth - ply;
    if (const auto e = tables.probe(pos, searchSide)) {
        const MoveSquares entryMove{e->moveFrom, e->moveTo};
        if (ply <= 1 || e->remainingDepth < remaining) {
            ordering.hashMove = entryMove;
        } else {
            switch (e->boundType) {
                case BOUND_EXACT: {
                    // Mate scores are kept relative to ply 1; bring them to this ply.
                    int16_t value = e->value;
                    if (value >= MATE_BOUND || value <= -MATE_BOUND) {
                        value = static_cast<int16_t>(value > 0 ? value + 1 - ply : value + ply - 1);
                    }
                    return value;
                }
                case BOUND_LOWER:
                    if (e->value > alpha) {
                        alpha = e->value;
                        if (alpha >= beta) return beta;
                    }
                    ordering.hashMove = entryMove;
                    break;
                case BOUND_UPPER:
                    if (e->value < beta) {
                        beta = e->value;
                        if (alpha >= beta) return beta;
                    }
                    ordering.hashMove = entryMove;
                    break;
                default:
                    // A null move failed low here before: (255, 255) matches no
                    // move and keeps internal iterative deepening from running.
                    ordering.hashMove = MoveSquares{255, 255};
                    break;
            }
        }
    }

    // Step 4. In check?
    const uint8_t side = pos.sideToMove;
    const bool inCheck = pos.inCheck();
    const uint8_t childSide = searchSide == WHITE ? BLACK : WHITE;

    // Step 5. Null move: let the opponent move twice, two plies shallower.
    // Not at the first two plies, not twice in a row, not in check, and not
    // with few men, where zugzwang is common.
    const int ownMen = side ? pos.whitePieceCount : pos.blackPieceCount;
    if (ply >= 2 && !afterNullMove && !inCheck && ownMen > 5) {
        const int8_t savedEp = pos.epSquare;
        pos.epSquare = 0;
        pos.sideToMove = side == WHITE ? BLACK : WHITE;
        nullMoveActive = true;
        PlyEntry* const reply = ss + 2;
        const int16_t value = reply->ply < depth ? neg(alphaBeta(reply, neg(beta), neg(alpha), childSide, true))
                                                 : neg(quiesce(reply, neg(beta), neg(alpha), childSide));
        nullMoveActive = false;
        pos.epSquare = savedEp;
        pos.sideToMove = side;
        // A stopped null-move search returned 0 without searching: that is
        // no bound, so nothing is stored and the node gives up as well.
        if (stopped()) return 0;
        if (value >= beta) {
            if (reply->ply < depth) {
                tables.store(pos, static_cast<int8_t>(remaining), std::min(value, BOUND_LIMIT), searchSide, 0, 0,
                             BOUND_LOWER);
            }
            return beta;
        }
        tables.store(pos, static_cast<int8_t>(remaining), beta, searchSide, 0, 0, BOUND_NULL_FAILED);
    }

    // Step 6. Internal iterative deepening: without a hash move, a search
    // three plies shallower finds a first move to try.
    ordering.iidMove = MoveSquares{};
    if (ordering.hashMove.isNone() && remaining > 3) {
        PlyEntry* const shallower = ss + 3;
        alphaBeta(shallower, alpha, beta, searchSide, false);
        ordering.iidMove = MoveSquares::of(pv[shallower->ply][shallower->ply]);
    }

    // Step 7. Captures first; quiet moves are generated only when the
    // captures are used up without a cut-off.
    MoveList list;
    generateScoredCaptures(list, pos, ordering, ss->killers);
    bool capturesPhase = true;
    if (list.isEmpty()) {
        generateScoredNonCaptures(list, pos, ordering, ss->killers);
        capturesPhase = false;
    }

    // Step 8. The move loop. The first move gets the full window, later ones
    // a null window around alpha (the scout bound), searched again when
    // they succeed.
    int16_t scoutBeta = betaReceived;
    bool legalFound = false;
    int rootMovesSearched = 0;
    for (;;) {
        if (list.isEmpty()) {
            if (!capturesPhase) break;
            generateScoredNonCaptures(list, pos, ordering, ss->killers);
            capturesPhase = false;
            continue;
        }
        list.bestToFront();
        Move m = list.pop();
        if (ply == 0 && !rootLeftOut.empty() && leftOutAtRoot(m)) continue;

        // At the horizon, a move leaving the mover so far below alpha that
        // the quiescence search would stand pat at once on material alone
        // (and return -alpha) needs no making: only its legality and its
        // node count, and the reply's clearing of the hash move.
        if (ply + 1 >= depth && m.epCapture == 0 && !m.isCastling() && eval::replyStandsOnMaterial(pos, m, alpha)) {
            if (!pos.keepsKingSafe(m)) continue;
            legalFound = true;
            ordering.hashMove = MoveSquares{};
            ++nodes;
            if (stopIfDue()) return 0;
            continue;
        }

        // Ask for the slot the reply reads first: an alpha-beta reply probes
        // the table (asked before the move is made, since finding a slot of a
        // large table takes the processor long), a quiescence reply starts
        // with the evaluation.
        if (ply + 1 < depth) {
            tables.prefetch(pos.keyAfter(m));
            // And the next move's, which has the whole of this move's search to come.
            if (legalFound && !list.isEmpty()) tables.prefetch(pos.keyAfter(list.peekBest()));
        }
        pos.makeMove(&m);
        if (ply + 1 >= depth) tables.prefetchPawn(pos.pawnHashKey);
        repKeys[repCount++] = pos.hashKey;

        if (pos.leftInCheck()) {
            pos.unmakeMove(&m);
            --repCount;
            continue;
        }

        legalFound = true;
        if (ply == 0) reachedRootMove(m, ++rootMovesSearched);
        PlyEntry* const child = ss + 1;
        int16_t value;
        if (child->ply >= depth) {
            value = neg(quiesce(child, neg(beta), neg(alpha), childSide));
        } else {
            value = neg(alphaBeta(child, neg(scoutBeta), neg(alpha), childSide, false));
            if (value >= scoutBeta && scoutBeta < beta)
                value = neg(alphaBeta(child, neg(beta), neg(alpha), childSide, false));
        }
        ++nodes;
        pos.unmakeMove(&m);
        --repCount;

        if (stopIfDue()) return 0;

        if (value > alpha) {
            alpha = value;
            if (!nullMoveActive) ++ordering.history[m.from][m.to];
            scoutBeta = static_cast<int16_t>(value + 1);
            if (ply == 0) rootMoveFound = true;
            storePvMove(m, ply);
            if (value >= beta) {
                alpha = beta;
                break;
            }
        }
    }

    // Step 9. No legal move: mate or stalemate.
    if (!legalFound) return inCheck ? static_cast<int16_t>(ply - MATE_SCORE) : 0;

    // Step 10. Killers and the table, except inside a null-move search and
    // at a root that leaves moves out (searchmoves, or the lines already
    // found for several lines): its value is not the position's own.
    if (nullMoveActive || (ply == 0 && !rootLeftOut.empty())) return alpha;

    // The best move (an empty one when every move failed low) becomes the
    // ply's newest killer and the entry's move.
    const MoveSquares best = MoveSquares::of(pv[ply][ply]);
    addKiller(ss, best);

    if (alpha >= beta) {
        tables.store(pos, static_cast<int8_t>(remaining), std::min(beta, BOUND_LIMIT), searchSide, best.from, best.to,
                     BOUND_LOWER);
    } else if (alpha <= alphaReceived) {
        tables.store(pos, static_cast<int8_t>(remaining), std::max(alphaReceived, static_cast<int16_t>(-BOUND_LIMIT)),
                     searchSide, best.from, best.to, BOUND_UPPER);
    } else if (alpha >= MATE_BOUND) {
        // Mate scores are stored relative to ply 1, good for the whole iteration.
        tables.store(pos, depth, static_cast<int16_t>(alpha + ply - 1), searchSide, best.from, best.to, BOUND_EXACT);
    } else if (alpha <= -MATE_BOUND) {
        tables.store(pos, depth, static_cast<int16_t>(alpha - ply + 1), searchSide, best.from, best.to, BOUND_EXACT);
    } else {
        tables.store(pos, static_cast<int8_t>(remaining), alpha, searchSide, best.from, best.to, BOUND_EXACT);
    }
    return alpha;
}

void SearchState::addKiller(PlyEntry* ss, const MoveSquares& best) {
    Killers& k = ss->killers;
    k[2] = k[1];
    k[1] = k[0];
    k[0] = best;
}
