// Move records and move lists.
//
// A Move carries the move and the undo information makeMove writes into it.
// A MoveList is a singly linked list of scored nodes that owns its moves:
// destroying the list deletes the moves still in it, pop hands a move over.
// Moves and nodes come from per-thread free lists, so the heap is touched
// only while the lists grow.
#pragma once

#include <cstddef>
#include <cstdint>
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
    // Coordinate notation: e2e4, a7a8q; empty text for an empty move.
    std::string toText() const;

    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;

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

struct MoveNode {
    int32_t score;
    Move* move;
    MoveNode* next;

    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;
};

class MoveList {
public:
    MoveList() = default;
    ~MoveList();
    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;
    MoveList(const MoveList&) = delete;
    MoveList& operator=(const MoveList&) = delete;

    void push(Move* m);
    Move* pop();
    int16_t size() const { return count; }
    bool isEmpty() const { return count < 1; }

    // Move ordering: insert with its ordering score; bring the best to the front.
    void addScored(Move* m, int ply, const Position& position);
    void bestToFront();

    MoveNode* head = nullptr;
    int16_t count = 0;
};
