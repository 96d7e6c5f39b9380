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

inline int16_t neg(int16_t v) { return static_cast<int16_t>(-v); }

}  // namespace

int16_t SearchState::alphaBeta(int16_t alpha, int16_t beta, uint8_t searchSide, uint8_t afterNullMove) {
    Position& pos = *position;
    const int16_t alpha0 = alpha;
    const int16_t betaReceived = beta;
    if (ply > selDepth) selDepth = ply;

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
    hashMoveFrom = 0;
    hashMoveTo = 0;
    const int remaining = depth - ply;
    if (const auto e = theHashTables->probe(pos, searchSide)) {
        if (ply <= 1 || e->remainingDepth < remaining) {
            hashMoveFrom = e->moveFrom;
            hashMoveTo = e->moveTo;
        } else {
            switch (e->boundType) {
                case BOUND_EXACT: {
                    // Mate scores are kept relative to ply 1; bring them to this ply.
                    int16_t v = e->value;
                    if (v >= MATE_BOUND || v <= -MATE_BOUND) {
                        v = static_cast<int16_t>(v > 0 ? v + 1 - ply : v + ply - 1);
                    }
                    return v;
                }
                case BOUND_LOWER:
                    if (e->value > alpha) {
                        alpha = e->value;
                        if (alpha >= beta) return beta;
                    }
                    hashMoveFrom = e->moveFrom;
                    hashMoveTo = e->moveTo;
                    break;
                case BOUND_UPPER:
                    if (e->value < beta) {
                        beta = e->value;
                        if (alpha >= beta) return beta;
                    }
                    hashMoveFrom = e->moveFrom;
                    hashMoveTo = e->moveTo;
                    break;
                default:
                    // A null move failed low here before: (255, 255) matches no
                    // move and keeps internal iterative deepening from running.
                    hashMoveFrom = 255;
                    hashMoveTo = 255;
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
        ply = static_cast<int8_t>(ply + 2);
        pos.sideToMove = side == WHITE ? BLACK : WHITE;
        nullMoveActive = 1;
        int16_t v;
        if (ply < depth) {
            v = neg(alphaBeta(neg(beta), neg(alpha), childSide, 1));
        } else {
            v = neg(quiesce(neg(beta), neg(alpha), childSide));
        }
        nullMoveActive = 0;
        pos.epSquare = savedEp;
        pos.sideToMove = side;
        ply = static_cast<int8_t>(ply - 2);
        // A stopped null-move search returned 0 without searching: that is
        // no bound, so nothing is stored and the node gives up as well.
        if (stop.load(std::memory_order_relaxed)) return 0;
        if (v >= beta) {
            if (ply + 2 < depth) {
                theHashTables->store(pos, static_cast<int8_t>(depth - ply), std::min(v, BOUND_LIMIT), searchSide, 0, 0,
                                     BOUND_LOWER);
            }
            return beta;
        }
        theHashTables->store(pos, static_cast<int8_t>(depth - ply), beta, searchSide, 0, 0, BOUND_NULL_FAILED);
    }

    // Step 6. Internal iterative deepening: without a hash move, a search
    // three plies shallower finds a first move to try.
    iidMoveFrom = 0;
    iidMoveTo = 0;
    if (hashMoveFrom == 0 && depth - ply > 3) {
        ply = static_cast<int8_t>(ply + 3);
        alphaBeta(alpha, beta, searchSide, 0);
        ply = static_cast<int8_t>(ply - 3);
        iidMoveFrom = static_cast<uint8_t>(pv[ply + 3][ply + 3].from);
        iidMoveTo = static_cast<uint8_t>(pv[ply + 3][ply + 3].to);
    }

    // Step 7. Captures first; quiet moves are generated only when the
    // captures are used up without a cut-off.
    MoveList list;
    generateScoredCaptures(list, pos, *this, ply);
    bool capturesPhase = true;
    if (list.isEmpty()) {
        generateScoredNonCaptures(list, pos, *this, ply);
        capturesPhase = false;
    }

    // Step 8. The move loop. The first move gets the full window, later ones
    // a null window around alpha (the scout bound b), searched again when
    // they succeed.
    int16_t b = betaReceived;
    bool legalFound = false;
    int rootMovesSearched = 0;
    for (;;) {
        if (list.isEmpty()) {
            if (!capturesPhase) break;
            generateScoredNonCaptures(list, pos, *this, ply);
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
            hashMoveFrom = 0;
            hashMoveTo = 0;
            ++nodes;
            if (searchMustEnd()) return 0;
            continue;
        }

        pos.makeMove(&m);
        // Ask for the slot the reply reads first: an alpha-beta reply probes
        // the table, a quiescence reply starts with the evaluation.
        if (ply + 1 < depth)
            theHashTables->prefetch(pos.hashKey);
        else
            theHashTables->prefetchPawn(pos.pawnHashKey);
        repKeys[repCount++] = pos.hashKey;

        if (pos.leftInCheck()) {
            pos.unmakeMove(&m);
            --repCount;
            continue;
        }

        legalFound = true;
        if (ply == 0) reachedRootMove(m, ++rootMovesSearched);
        ++ply;
        int16_t v;
        if (ply >= depth) {
            v = neg(quiesce(neg(beta), neg(alpha), childSide));
        } else {
            v = neg(alphaBeta(neg(b), neg(alpha), childSide, 0));
            if (v >= b && b < beta) v = neg(alphaBeta(neg(beta), neg(alpha), childSide, 0));
        }
        ++nodes;
        --ply;
        pos.unmakeMove(&m);
        --repCount;

        if (searchMustEnd()) return 0;

        if (v > alpha) {
            alpha = v;
            if (!nullMoveActive) ++history[m.from][m.to];
            b = static_cast<int16_t>(v + 1);
            if (ply == 0) rootMoveFound = 1;
            storePvMove(m);
            if (v >= beta) {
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

    killer3From[ply] = killer2From[ply];
    killer3To[ply] = killer2To[ply];
    killer2From[ply] = killer1From[ply];
    killer2To[ply] = killer1To[ply];
    const uint8_t bestFrom = static_cast<uint8_t>(pv[ply][ply].from);
    const uint8_t bestTo = static_cast<uint8_t>(pv[ply][ply].to);
    killer1From[ply] = bestFrom;
    killer1To[ply] = bestTo;

    if (alpha >= beta) {
        theHashTables->store(pos, static_cast<int8_t>(remaining), std::min(beta, BOUND_LIMIT), searchSide, bestFrom,
                             bestTo, BOUND_LOWER);
    } else if (alpha <= alpha0) {
        theHashTables->store(pos, static_cast<int8_t>(remaining), std::max(alpha0, static_cast<int16_t>(-BOUND_LIMIT)),
                             searchSide, bestFrom, bestTo, BOUND_UPPER);
    } else if (alpha >= MATE_BOUND) {
        // Mate scores are stored relative to ply 1, good for the whole iteration.
        theHashTables->store(pos, depth, static_cast<int16_t>(alpha + ply - 1), searchSide, bestFrom, bestTo,
                             BOUND_EXACT);
    } else if (alpha <= -MATE_BOUND) {
        theHashTables->store(pos, depth, static_cast<int16_t>(alpha - ply + 1), searchSide, bestFrom, bestTo,
                             BOUND_EXACT);
    } else {
        theHashTables->store(pos, static_cast<int8_t>(remaining), alpha, searchSide, bestFrom, bestTo, BOUND_EXACT);
    }
    return alpha;
}
