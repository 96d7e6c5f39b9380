// The SAN writer: the man's letter, as little of its origin as tells it
// apart from the other men of its kind that reach the same square (its
// file, else its rank, else both), the capture sign, the target, the
// promotion, and the check or mate sign.
#include "notation/san.h"

#include <memory>
#include <optional>

#include "board/position.h"

namespace {

char letterOf(int piece) {
    switch (isBlackPiece(piece) ? piece - 7 : piece) {
        case WKING:
            return 'K';
        case WQUEEN:
            return 'Q';
        case WROOK:
            return 'R';
        case WKNIGHT:
            return 'N';
        case WBISHOP:
            return 'B';
        default:
            return 'P';
    }
}

}  // namespace

std::string sanOf(Position& pos, const Move& given) {
    const int piece = pos.pieceAt(given.from);
    MoveList legal = pos.legalMoves();
    // The list's own copy carries what makeMove needs.
    std::unique_ptr<Move> move;
    bool fileShared = false, rankShared = false, otherReaches = false;
    for (int k = 0; k < legal.size(); ++k) {
        const Move m = legal.at(k);
        if (m.sameAs(given)) {
            move = std::make_unique<Move>(m);
        } else if (m.to == given.to && m.from != given.from && pos.pieceAt(m.from) == piece) {
            otherReaches = true;
            fileShared = fileShared || fileOf[m.from] == fileOf[given.from];
            rankShared = rankShared || rankOf[m.from] == rankOf[given.from];
        }
    }
    if (!move) return given.toText();  // not a legal move: no SAN to give

    std::string text;
    const bool pawn = isPawn(piece);
    const bool capture = pos.pieceAt(given.to) != EMPTY || (pawn && fileOf[given.from] != fileOf[given.to]);
    if (move->isCastling()) {
        text = given.to > given.from ? "O-O" : "O-O-O";
    } else if (pawn) {
        if (capture) {
            text += static_cast<char>('a' + fileOf[given.from] - 1);
            text += 'x';
        }
        text += squareName[given.to].data();
        if (given.promotion != EMPTY) {
            text += '=';
            text += letterOf(given.promotion);
        }
    } else {
        text += letterOf(piece);
        if (otherReaches) {
            if (!fileShared) {
                text += static_cast<char>('a' + fileOf[given.from] - 1);
            } else if (!rankShared) {
                text += static_cast<char>('1' + rankOf[given.from] - 1);
            } else {
                text += squareName[given.from].data();
            }
        }
        if (capture) text += 'x';
        text += squareName[given.to].data();
    }

    pos.makeMove(move.get());
    if (pos.inCheck()) text += pos.legalMoves().isEmpty() ? '#' : '+';
    pos.unmakeMove(move.get());
    return text;
}

std::vector<std::string> sanOfLine(const Position& start, const std::vector<Move>& line) {
    auto pos = std::make_unique<Position>(start);
    std::vector<std::string> words;
    for (const Move& given : line) {
        std::optional<Move> m = pos->legalMoveLike(given);
        if (!m) break;
        words.push_back(sanOf(*pos, *m));
        pos->makeMove(&*m);
    }
    return words;
}
