#include "board/perft.h"

#include "board/move.h"
#include "board/position.h"

namespace {
bool leavesKingAttacked(const Position& pos) {
    return pos.sideToMove == 0 ? pos.isAttacked(1, pos.whiteKingSquare) : pos.isAttacked(0, pos.blackKingSquare);
}

uint64_t countList(Position& pos, MoveList* list, int depth) {
    uint64_t n = 0;
    for (MoveNode* node = list->head; node; node = node->next) {
        pos.makeMove(node->move);
        if (!leavesKingAttacked(pos)) n += depth <= 1 ? 1 : perft(pos, depth - 1);
        pos.unmakeMove(node->move);
    }
    return n;
}
}  // namespace

uint64_t perft(Position& pos, int depth) {
    if (depth <= 0) return 1;
    MoveList* captures = pos.generateCaptures(0);
    uint64_t n = countList(pos, captures, depth);
    delete captures;
    MoveList* quiet = pos.generateNonCaptures(0);
    n += countList(pos, quiet, depth);
    delete quiet;
    return n;
}

std::vector<std::pair<std::string, uint64_t>> divide(Position& pos, int depth) {
    std::vector<std::pair<std::string, uint64_t>> result;
    MoveList* legal = pos.legalMoves(0);
    for (MoveNode* node = legal->head; node; node = node->next) {
        pos.makeMove(node->move);
        result.emplace_back(node->move->toText(), perft(pos, depth - 1));
        pos.unmakeMove(node->move);
    }
    delete legal;
    return result;
}
