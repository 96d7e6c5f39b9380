// Moves typed by the user or sent by the interface: coordinate notation
// (e2e4, e7e8q, castling as the king's move), the castling words, and a short
// algebraic notation with piece letters, captures, disambiguation and
// promotions. Exactly one legal move must fit the text.
#include <memory>
#include <string>
#include <vector>

#include "board/sanity.h"
#include "notation/moveinput.h"
#include "notation/notation.h"

namespace {

// Character i of the text, or NUL beyond its end.
char at(const std::string& text, std::size_t i) { return i < text.size() ? text[i] : '\0'; }

// How the short form names the origin of the move.
enum class Origin { None, FirstOnFile, FirstOnRank, EverySquare, Square };

struct ShortForm {
    Origin origin = Origin::None;
    int piece = EMPTY;  // own piece code
    char line = 0;      // file or rank character for FirstOnFile / FirstOnRank
    int from = 0;       // for Origin::Square
    int target = 0;
};

// Reads the short algebraic form; origin None when the text fits no form.
ShortForm parseShortForm(const std::string& text, uint8_t side) {
    const char c0 = at(text, 0), c1 = at(text, 1), c2 = at(text, 2), c3 = at(text, 3);
    const char c4 = at(text, 4), c5 = at(text, 5);
    const int colourOffset = side == WHITE ? 0 : 7;
    ShortForm form;
    auto setForm = [&](Origin origin, int piece, char line, int targetSquare) {
        form.origin = origin;
        form.piece = piece + colourOffset;
        form.line = line;
        form.target = targetSquare;
    };

    if (isFileChar(c0) && isRankChar(c1)) {  // e4
        setForm(Origin::FirstOnFile, WPAWN, c0, squareFromText(c0, c1));
    } else if (isFileChar(c0) && c1 == 'x') {  // exd5
        setForm(Origin::FirstOnFile, WPAWN, c0, squareFromText(c2, c3));
    } else if (c0 == 'P' && isRankChar(c2)) {  // Pe4
        setForm(Origin::FirstOnFile, WPAWN, c1, squareFromText(c1, c2));
    } else if (c0 == 'P' && c2 == 'x') {  // Pexd5
        setForm(Origin::FirstOnFile, WPAWN, c1, squareFromText(c3, c4));
    } else if (const int piece = pieceOfLetter(c0); piece != EMPTY && piece != WPAWN) {
        if (c1 == 'x') {  // Nxe5
            setForm(Origin::EverySquare, piece, 0, squareFromText(c2, c3));
        } else if (isRankChar(c1)) {  // N1d2, N1xd2
            setForm(Origin::FirstOnRank, piece, c1, c2 == 'x' ? squareFromText(c3, c4) : squareFromText(c2, c3));
        } else if (isFileChar(c1) && isRankChar(c2)) {
            if (text.size() == 3 || c3 == '+' || c3 == '#') {  // Ne5, Ne5+
                setForm(Origin::EverySquare, piece, 0, squareFromText(c1, c2));
            } else if (isFileChar(c3)) {  // Ng1f3
                setForm(Origin::Square, piece, 0, squareFromText(c3, c4));
                form.from = squareFromText(c1, c2);
            } else if (c3 == 'x') {  // Ng1xf3
                setForm(Origin::Square, piece, 0, squareFromText(c4, c5));
                form.from = squareFromText(c1, c2);
            }
        } else if (isFileChar(c1) && (isFileChar(c2) || c2 == 'x')) {  // Nbd7, Nbxd7
            setForm(Origin::FirstOnFile, piece, c1, c2 == 'x' ? squareFromText(c3, c4) : squareFromText(c2, c3));
        }
    }
    return form;
}

// The legal moves of the position, in list order.
std::vector<Move> legalMoveVector(Position& pos) {
    MoveList list = pos.legalMoves();
    std::vector<Move> moves;
    while (!list.isEmpty()) moves.push_back(list.pop());
    return moves;
}

// Promotion piece code of the side to move named by the letter (either case);
// 0 for none.
int promotionOfLetter(char c, uint8_t side) {
    const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    const int piece = pieceOfLetter(upper);
    if (piece == EMPTY || piece == WKING || piece == WPAWN) return EMPTY;
    return side == WHITE ? piece : piece + 7;
}

// The text without the marks after the move: check and mate signs, "!" and
// "?", and an en-passant mark, glued on or written apart ("exd6 e.p.").
std::string withoutMarks(std::string text) {
    for (;;) {
        if (!text.empty() && (text.back() == '+' || text.back() == '#' || text.back() == '!' || text.back() == '?')) {
            text.pop_back();
        } else if (text.ends_with("e.p.") && text.size() > 4) {
            text.resize(text.size() - 4);
            while (!text.empty() && text.back() == ' ') text.pop_back();
        } else if (text.ends_with(" ep")) {
            text.resize(text.size() - 3);
            while (!text.empty() && text.back() == ' ') text.pop_back();
        } else {
            return text;
        }
    }
}

}  // namespace

std::unique_ptr<Move> findRecordedMove(Position& pos, const std::string& word) {
    std::string text = withoutMarks(word);
    const uint8_t side = pos.sideToMove;
    if (text == "O-O" || text == "0-0" || text == "o-o") text = side == WHITE ? "e1g1" : "e8g8";
    if (text == "O-O-O" || text == "0-0-0" || text == "o-o-o") text = side == WHITE ? "e1c1" : "e8c8";
    if (!isPlayablePosition(pos, nullptr)) return nullptr;

    // Long algebraic notation writes a dash between the squares ("Ng1-f3"),
    // or an "x" for a capture: "Ng1xf3", and for a pawn "e4xd5".
    std::erase(text, '-');
    if (text.size() >= 5 && isFileChar(text[0]) && isRankChar(text[1]) && text[2] == 'x' && isFileChar(text[3]) &&
        isRankChar(text[4]))
        text.erase(2, 1);

    // A promotion: "e8=Q", "e8Q", "exd8=N", "e7e8q".
    int promotion = EMPTY;
    if (text.size() >= 3 && (isFileChar(text[0]) || text[0] == 'P') && promotionOfLetter(text.back(), side) != EMPTY) {
        promotion = promotionOfLetter(text.back(), side);
        text.pop_back();
        if (text.back() == '=') text.pop_back();
        if (!isRankChar(at(text, text.size() - 1))) return nullptr;
    }

    auto moves = legalMoveVector(pos);
    const bool coordinate = pieceOfLetter(at(text, 0)) == EMPTY && at(text, 1) != 'x' && text.size() >= 4;
    const Move* found = nullptr;
    int matches = 0;
    if (coordinate) {
        if (text.size() != 4) return nullptr;
        for (const Move& m : moves)
            if (squareName[m.from].data() + std::string(squareName[m.to].data()) == text && m.promotion == promotion) {
                found = &m;
                ++matches;
            }
    } else {
        // The short form names the man and its target; the square, file or
        // rank it gives narrows the men that may move.
        const ShortForm form = parseShortForm(text, side);
        if (form.origin == Origin::None || form.target == 0 || !text.ends_with(squareName[form.target].data()))
            return nullptr;
        for (const Move& m : moves) {
            const int from = m.from;
            bool fits = pos.pieceAt(from) == form.piece && m.to == form.target && m.promotion == promotion;
            if (form.origin == Origin::FirstOnFile) fits = fits && fileOf[from] == form.line - 'a' + 1;
            if (form.origin == Origin::FirstOnRank) fits = fits && rankOf[from] == form.line - '1' + 1;
            if (form.origin == Origin::Square) fits = fits && from == form.from;
            if (fits) {
                found = &m;
                ++matches;
            }
        }
    }
    if (matches != 1) return nullptr;
    return std::make_unique<Move>(*found);
}

std::string castlingAsKingMove(const std::string& text, uint8_t side) {
    if (text == "0-0" || text == "o-o" || text == "O-O") return side == WHITE ? "e1g1" : "e8g8";
    if (text == "0-0-0" || text == "o-o-o" || text == "O-O-O") return side == WHITE ? "e1c1" : "e8c8";
    return text;
}

std::unique_ptr<Move> findTypedMove(Position& position, const std::string& word) {
    const std::string text = castlingAsKingMove(word, position.sideToMove);

    // A typed move is read as strictly as a recorded one: exactly one legal
    // move must fit the text, so an ambiguous or impossible text is refused
    // rather than answered with some other move.
    return findRecordedMove(position, text);
}
