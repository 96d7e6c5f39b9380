#include "board/perft.h"

#include "board/move.h"
#include "board/position.h"

namespace {
uint64_t countList(Position& pos, MoveList& list, int depth) {
    uint64_t n = 0;
    while (!list.isEmpty()) {
        Move& m = list.pop();
        pos.makeMove(&m);
        if (!pos.leftInCheck()) n += depth <= 1 ? 1 : perft(pos, depth - 1);
        pos.unmakeMove(&m);
    }
    return n;
}
}  // namespace

uint64_t perft(Position& pos, int depth) {
    if (depth <= 0) return 1;
    MoveList list;
    pos.generateCaptures(list, 0, Scoring::UNSCORED);
    uint64_t n = countList(pos, list, depth);
    pos.generateNonCaptures(list, 0, Scoring::UNSCORED);
    n += countList(pos, list, depth);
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
