// Move records and move lists.
//
// A Move carries the move and the undo information makeMove writes into it.
// A MoveList holds moves by value with their ordering scores. It behaves as
// a stack: push and addScored put a move at the head, pop takes the head,
// and bestToFront exchanges the head with better-scored later moves. The
// moves live in an array inside the list (the head at the end), moving to
// the heap only for a list longer than any position's moves, such as the
// record of a long game.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>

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
    uint8_t savedCastleBlackShort = 0;
    uint8_t savedCastleBlackLong = 0;
    uint8_t savedCastleWhiteShort = 0;
    uint8_t savedCastleWhiteLong = 0;
    uint32_t savedHashKey = 0;
    uint32_t savedPawnHashKey = 0;
    int8_t savedEpSquare = 0;
    int32_t savedHalfmoveClock = 0;
};

// Whether a generated list gets the search's ordering scores. Lists for the
// front end and perft go without: scoring reads the search's killers and
// history, which the search thread may be writing.
enum class Scoring { UNSCORED, SCORED };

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
        ::new (static_cast<void*>(moves + count)) Move(m);
        ++count;
    }
    // Puts the move (from, to, promotion, en-passant square, man) at the
    // head with score 0, built in place.
    void push(int from, int to, int promotion, int ep, int piece) {
        if (count == capacity) grow();
        // Read once: the stores below could otherwise be taken to change them.
        const int n = count;
        Move* const slot = moves + n;
        scores[n] = 0;
        ::new (static_cast<void*>(slot)) Move(from, to, promotion, ep, piece);
        count = n + 1;
    }
    // Takes the head; the list must not be empty. The move taken stays in
    // place, readable and writable (makeMove writes its undo information
    // into it), until the next move is added to the list.
    Move& pop() { return moves[--count]; }
    int16_t size() const { return static_cast<int16_t>(count); }
    bool isEmpty() const { return count < 1; }
    void clear() { count = 0; }

    // The k-th move from the head (k = 0 is the one pop takes next), and its score.
    const Move& at(int k) const { return moves[count - 1 - k]; }
    int32_t scoreAt(int k) const { return scores[count - 1 - k]; }

    // Move ordering: insert with its ordering score, or score the moves
    // from the k-th added on (k = 0 is the first added) as addScored would
    // have scored them; bring the best to the front.
    void addScored(const Move& m, int ply, const Position& position);
    void scoreFrom(int k, int ply, const Position& position);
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
        Move carried = moves[head];
        for (int i = head - 1; i >= 0; --i) {
            if (scores[i] > best) {
                best = scores[i];
                const int32_t s = scores[i];
                scores[i] = carriedScore;
                carriedScore = s;
                const Move m = moves[i];
                moves[i] = carried;
                carried = m;
                carriedFrom = i;
            }
        }
        if (carriedFrom == head) return;
        scores[head] = carriedScore;
        moves[head] = carried;
    }

private:
    static constexpr int INLINE_MOVES = 128;

    void grow();
    void takeFrom(MoveList& other) noexcept;

    int32_t* scores;
    Move* moves;
    int count = 0;
    int capacity = INLINE_MOVES;
    std::unique_ptr<int32_t[]> heapScores;
    std::unique_ptr<Move[]> heapMoves;
    // Left uninitialised: only the first count entries are ever read.
    int32_t localScores[INLINE_MOVES];
    union {
        Move localMoves[INLINE_MOVES];
    };
};
