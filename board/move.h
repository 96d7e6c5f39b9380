// Move records and move lists.
//
// A Move carries the move and the undo information makeMove writes into it.
// A MoveList holds moves with their ordering scores. It behaves as a stack:
// push and add put a move at the head, pop takes the head, and
// bestToFront exchanges the head with better-scored later moves. The list
// keeps only what names a move (eight bytes a move, so that ordering moves
// little memory); pop and at hand out whole Moves. The moves live in an array
// inside the list (the head at the end), moving to the heap only for a list
// longer than any position's moves.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "board/castlingrights.h"
#include "board/types.h"

class Position;

class Move {
public:
    Move() : score(0), promotion(0), to(0), from(0), captured(0), epCapture(0) {}
    Move(int fromSq, int toSq, int promo, int ep, int pc)
        : score(0),
          promotion(static_cast<int8_t>(promo)),
          to(static_cast<int8_t>(toSq)),
          from(static_cast<int8_t>(fromSq)),
          captured(0),
          epCapture(static_cast<int8_t>(ep)),
          piece(static_cast<int8_t>(pc)) {}

    void reset() {
        score = 0;
        promotion = 0;
        to = 0;
        from = 0;
        captured = 0;
        epCapture = 0;
    }
    bool isEmpty() const { return from == 0 || to == 0; }
    // A king's step of two files: castling.
    bool isCastling() const { return (piece == WKING || piece == BKING) && (to - from == 2 || from - to == 2); }
    // Same squares and promotion: other names the same move.
    bool sameAs(const Move& other) const {
        return from == other.from && to == other.to && promotion == other.promotion;
    }
    // Coordinate notation: e2e4, a7a8q; empty text for an empty move.
    std::string toText() const;

    int16_t score;
    int8_t promotion;
    int8_t to;
    int8_t from;
    int8_t captured;
    int8_t epCapture;
    int8_t piece = 0;
    // The undo information; the keys and the clock stand in the order of the
    // position's own members, so that makeMove and unmakeMove copy them as one block.
    CastlingRights savedCastling;
    int8_t savedEpSquare = 0;
    uint32_t savedHashKey = 0;
    uint32_t savedPawnHashKey = 0;
    int32_t savedHalfmoveClock = 0;
};

// A move as a list keeps it: squares, promotion, en-passant square and man.
struct alignas(8) ListedMove {
    int8_t from, to, promotion, epCapture, piece;
    int8_t unused[3];

    ListedMove() = default;
    // Built as one 64-bit word, so that it is stored in one piece: a list
    // entry written byte by byte and read back whole stalls the processor.
    ListedMove(int f, int t, int promo, int ep, int pc) {
        if constexpr (std::endian::native == std::endian::little) {
            const uint64_t word = uint64_t{static_cast<uint8_t>(f)} | uint64_t{static_cast<uint8_t>(t)} << 8 |
                                  uint64_t{static_cast<uint8_t>(promo)} << 16 |
                                  uint64_t{static_cast<uint8_t>(ep)} << 24 | uint64_t{static_cast<uint8_t>(pc)} << 32;
            std::memcpy(this, &word, sizeof word);
        } else {
            from = static_cast<int8_t>(f);
            to = static_cast<int8_t>(t);
            promotion = static_cast<int8_t>(promo);
            epCapture = static_cast<int8_t>(ep);
            piece = static_cast<int8_t>(pc);
            unused[0] = unused[1] = unused[2] = 0;
        }
    }
    explicit ListedMove(const Move& m) : ListedMove(m.from, m.to, m.promotion, m.epCapture, m.piece) {}
    Move toMove() const { return Move(from, to, promotion, epCapture, piece); }
};

class MoveList {
public:
    MoveList() : scores(localScores), moves(localMoves) {}
    MoveList(MoveList&& other) noexcept;
    MoveList& operator=(MoveList&& other) noexcept;
    MoveList(const MoveList&) = delete;
    MoveList& operator=(const MoveList&) = delete;

    // Puts m at the head with score 0, or with the given score.
    void push(const Move& m) { add(0, m); }
    void add(int32_t score, const Move& m) {
        if (count == capacity) grow();
        scores[count] = score;
        moves[count] = ListedMove(m);
        ++count;
    }
    // Puts the move (from, to, promotion, en-passant square, man) at the
    // head with score 0, built in place.
    void push(int from, int to, int promotion, int ep, int piece) {
        if (count == capacity) grow();
        // Read once: the stores below could otherwise be taken to change them.
        const int n = count;
        scores[n] = 0;
        moves[n] = ListedMove(from, to, promotion, ep, piece);
        count = n + 1;
    }
    // Takes the head; the list must not be empty.
    Move pop() { return moves[--count].toMove(); }
    int16_t size() const { return static_cast<int16_t>(count); }
    bool isEmpty() const { return count < 1; }
    void clear() { count = 0; }

    // The k-th move from the head (k = 0 is the one pop takes next), and its score.
    Move at(int k) const { return moves[count - 1 - k].toMove(); }
    int32_t scoreAt(int k) const { return scores[count - 1 - k]; }

    // Move ordering: gives the moves from the k-th added on (k = 0 is the
    // first added) the scores score(listedMove) says; bring the best to
    // the front.
    template <class Score>
    void scoreFrom(int k, const Score& score) {
        const int n = count;
        for (int i = k; i < n; ++i) scores[i] = score(moves[i]);
    }
    // From the head's successor to the tail, every move scoring above the
    // best seen so far (which starts at 0, not at the head's score) changes
    // places with the head. The head's contents are carried along and
    // written back once.
    void bestToFront() {
        if (count < 2) return;
        const int head = count - 1;
        int32_t best = 0;
        int32_t carriedScore = scores[head];
        int carriedFrom = head;  // where the carried move now stands
        ListedMove carried = moves[head];
        for (int i = head - 1; i >= 0; --i) {
            if (scores[i] > best) {
                best = scores[i];
                const int32_t s = scores[i];
                scores[i] = carriedScore;
                carriedScore = s;
                const ListedMove m = moves[i];
                moves[i] = carried;
                carried = m;
                carriedFrom = i;
            }
        }
        if (carriedFrom == head) return;
        scores[head] = carriedScore;
        moves[head] = carried;
    }

    // The move bestToFront would bring to the head, without moving any: the
    // first in its scan with the highest score above 0, else the head.
    Move peekBest() const {
        const int head = count - 1;
        int found = head;
        int32_t best = 0;
        for (int i = head - 1; i >= 0; --i) {
            if (scores[i] > best) {
                best = scores[i];
                found = i;
            }
        }
        return moves[found].toMove();
    }

private:
    static constexpr int INLINE_MOVES = 128;

    void grow();
    void takeFrom(MoveList& other) noexcept;

    int32_t* scores;
    ListedMove* moves;
    int count = 0;
    int capacity = INLINE_MOVES;
    std::unique_ptr<int32_t[]> heapScores;
    std::unique_ptr<ListedMove[]> heapMoves;
    // Left uninitialised: only the first count entries are ever read.
    int32_t localScores[INLINE_MOVES];
    ListedMove localMoves[INLINE_MOVES];
};

// The moves of a game as they were made, with their undo information, the
// latest at the head (at(0), the one pop takes).
class MoveRecord {
public:
    void push(const Move& m) { moves.push_back(m); }
    Move pop() {
        const Move m = moves.back();
        moves.pop_back();
        return m;
    }
    int16_t size() const { return static_cast<int16_t>(moves.size()); }
    bool isEmpty() const { return moves.empty(); }
    void clear() { moves.clear(); }
    const Move& at(int k) const { return moves[moves.size() - 1 - k]; }

private:
    std::vector<Move> moves;
};
