// Book keys, the move encoding and the entry layout of the Polyglot format.
#include "book/polyglot.h"

#include "board/move.h"
#include "board/position.h"
#include "book/polyglotkeys.h"

namespace {

constexpr int CASTLE_KEYS = 768;
constexpr int EN_PASSANT_KEYS = 772;
constexpr int TURN_KEY = 780;

// The format's kind of a man: 2 * (pawn 0, knight 1, bishop 2, rook 3, queen 4,
// king 5) + 1 for White; -1 for an empty square.
int bookKind(int piece) {
    static constexpr int TYPE_OF_WHITE_CODE[7] = {-1, 5, 4, 3, 1, 2, 0};  // index: code 0..6
    if (isWhitePiece(piece)) return 2 * TYPE_OF_WHITE_CODE[piece] + 1;
    if (isBlackPiece(piece)) return 2 * TYPE_OF_WHITE_CODE[piece - 7];
    return -1;
}

// Row and file 0..7 of a square 1..64.
int rowOf(int s) { return rankOf[s] - 1; }
int colOf(int s) { return fileOf[s] - 1; }

// Promotion codes of the format: 1 knight, 2 bishop, 3 rook, 4 queen.
int promotionCode(int piece) {
    switch (isBlackPiece(piece) ? piece - 7 : piece) {
        case WKNIGHT:
            return 1;
        case WBISHOP:
            return 2;
        case WROOK:
            return 3;
        case WQUEEN:
            return 4;
        default:
            return 0;
    }
}

}  // namespace

uint64_t polyglotKey(const Position& pos) {
    uint64_t key = 0;
    for (int s = 1; s <= 64; ++s)
        if (const int kind = bookKind(pos.pieceAt(s)); kind >= 0) key ^= POLYGLOT_RANDOM[64 * kind + s - 1];

    // A right counts only while its king and rook stand at home.
    const bool whiteKingHome = pos.pieceAt(5) == WKING, blackKingHome = pos.pieceAt(61) == BKING;
    if (pos.castling.whiteShort() && whiteKingHome && pos.pieceAt(8) == WROOK) key ^= POLYGLOT_RANDOM[CASTLE_KEYS];
    if (pos.castling.whiteLong() && whiteKingHome && pos.pieceAt(1) == WROOK) key ^= POLYGLOT_RANDOM[CASTLE_KEYS + 1];
    if (pos.castling.blackShort() && blackKingHome && pos.pieceAt(64) == BROOK) key ^= POLYGLOT_RANDOM[CASTLE_KEYS + 2];
    if (pos.castling.blackLong() && blackKingHome && pos.pieceAt(57) == BROOK) key ^= POLYGLOT_RANDOM[CASTLE_KEYS + 3];

    // The engine keeps the square of the pawn that has just advanced two
    // squares; the file counts when a pawn of the side to move stands beside it.
    if (const int e = pos.epSquare; e >= 1 && e <= 64) {
        const int ownPawn = pos.sideToMove == WHITE ? WPAWN : BPAWN;
        const bool left = fileOf[e] > 1 && pos.pieceAt(e - 1) == ownPawn;
        const bool right = fileOf[e] < 8 && pos.pieceAt(e + 1) == ownPawn;
        if (left || right) key ^= POLYGLOT_RANDOM[EN_PASSANT_KEYS + colOf(e)];
    }

    if (pos.sideToMove == WHITE) key ^= POLYGLOT_RANDOM[TURN_KEY];
    return key;
}

uint16_t encodeBookMove(const Move& m, const Position& pos) {
    int to = m.to;
    // Castling is written as the king taking its own rook.
    const int piece = pos.pieceAt(m.from);
    if ((piece == WKING && m.from == E1) || (piece == BKING && m.from == E8)) {
        if (m.to == m.from + 2) to = m.from + 3;
        if (m.to == m.from - 2) to = m.from - 4;
    }
    return static_cast<uint16_t>(colOf(to) | rowOf(to) << 3 | colOf(m.from) << 6 | rowOf(m.from) << 9 |
                                 promotionCode(m.promotion) << 12);
}

BookMoveSquares decodeBookMove(uint16_t move, const Position& pos) {
    BookMoveSquares d;
    d.to = makeSquare((move & 7) + 1, ((move >> 3) & 7) + 1);
    d.from = makeSquare(((move >> 6) & 7) + 1, ((move >> 9) & 7) + 1);
    static constexpr int WHITE_PROMOTION[8] = {0, WKNIGHT, WBISHOP, WROOK, WQUEEN, 0, 0, 0};
    if (const int white = WHITE_PROMOTION[(move >> 12) & 7]; white != 0)
        d.promotion = pos.sideToMove == WHITE ? white : white + 7;
    const int piece = pos.pieceAt(d.from);
    if ((piece == WKING && d.from == E1 && (d.to == H1 || d.to == A1)) ||
        (piece == BKING && d.from == E8 && (d.to == H8 || d.to == A8)))
        d.to = d.to > d.from ? d.from + 2 : d.from - 2;
    return d;
}

std::string bookMoveText(uint16_t move) {
    static constexpr char PROMOTION_LETTER[8] = {0, 'n', 'b', 'r', 'q', '?', '?', '?'};
    std::string text;
    text += static_cast<char>('a' + ((move >> 6) & 7));
    text += static_cast<char>('1' + ((move >> 9) & 7));
    text += static_cast<char>('a' + (move & 7));
    text += static_cast<char>('1' + ((move >> 3) & 7));
    if (const char p = PROMOTION_LETTER[(move >> 12) & 7]) text += p;
    return text;
}

std::array<unsigned char, BOOK_ENTRY_BYTES> entryBytes(const BookEntry& e) {
    std::array<unsigned char, BOOK_ENTRY_BYTES> b{};
    for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(e.key >> (56 - 8 * i));
    b[8] = static_cast<unsigned char>(e.move >> 8);
    b[9] = static_cast<unsigned char>(e.move);
    b[10] = static_cast<unsigned char>(e.weight >> 8);
    b[11] = static_cast<unsigned char>(e.weight);
    for (int i = 0; i < 4; ++i) b[12 + i] = static_cast<unsigned char>(e.learn >> (24 - 8 * i));
    return b;
}

BookEntry entryFromBytes(const unsigned char* b) {
    BookEntry e;
    for (int i = 0; i < 8; ++i) e.key = e.key << 8 | b[i];
    e.move = static_cast<uint16_t>(b[8] << 8 | b[9]);
    e.weight = static_cast<uint16_t>(b[10] << 8 | b[11]);
    for (int i = 0; i < 4; ++i) e.learn = e.learn << 8 | b[12 + i];
    return e;
}
