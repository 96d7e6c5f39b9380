// The out-of-line part of making moves: the rare ones.
#include "board/castling.h"
#include "board/position.h"

namespace makemove {
[[gnu::noinline]] void placeRarely(Position& pos, int s, int p) { pos.setSquare(s, p); }

namespace {
// Called for castling moves only (a king's step of two files).
const Castling* castlingOf(int kingFrom, int kingTo, int king) {
    for (const Castling& c : CASTLINGS[king == WKING ? WHITE : BLACK])
        if (kingFrom == c.kingFrom && kingTo == c.kingTo) return &c;
    return nullptr;
}
}  // namespace

void castleRook(Position& pos, int kingFrom, int kingTo, int king) {
    const Castling* c = castlingOf(kingFrom, kingTo, king);
    if (!c) return;
    const int rook = king == WKING ? WROOK : BROOK;
    pos.toggleKey(c->rookTo, rook);
    pos.toggleKey(c->rookFrom, rook);
    pos.setSquare(c->rookFrom, EMPTY);
    pos.setSquare(c->rookTo, rook);
}

void uncastleRook(Position& pos, int kingFrom, int kingTo, int king) {
    const Castling* c = castlingOf(kingFrom, kingTo, king);
    if (!c) return;
    pos.setSquare(c->rookFrom, king == WKING ? WROOK : BROOK);
    pos.setSquare(c->rookTo, EMPTY);
}
}  // namespace makemove
