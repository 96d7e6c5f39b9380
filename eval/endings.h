// Endings the evaluation scores as dead draws.
#pragma once

class Position;

namespace eval {

// True for a handful of endings with four men or fewer that cannot be won:
// bare kings, a lone minor piece, minor against minor, two knights, a rook's
// pawn with the defending king in front of it, and bishop against pawn when
// the bishop guards the promotion square.
bool isDrawnEnding(const Position& p);

}  // namespace eval
