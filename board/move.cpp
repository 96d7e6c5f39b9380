// Move records and the storage of move lists.
#include "board/move.h"

#include <algorithm>

// Spells moves as text and manages where a MoveList keeps its entries. The scores and moves
// pointers aim either at the list's own arrays or at its heap blocks, so growing or moving a list
// must re-aim both together.
std::string Move::toText() const {
    if (from == 0) return std::string();
    std::string text;
    text.reserve(5);
    text += squareName[from][0];
    text += squareName[from][1];
    text += squareName[to][0];
    text += squareName[to][1];
    switch (promotion) {
        case WQUEEN:
        case BQUEEN:
            text += 'q';
            break;
        case WROOK:
        case BROOK:
            text += 'r';
            break;
        case WKNIGHT:
        case BKNIGHT:
            text += 'n';
            break;
        case WBISHOP:
        case BBISHOP:
            text += 'b';
            break;
        default:
            break;
    }
    return text;
}

// Runs when count reaches capacity, so 128 entries become 256. Both blocks are allocated before
// any member changes: a failed allocation leaves the list as it was.
void MoveList::grow() {
    const int larger = capacity * 2;
    std::unique_ptr<int32_t[]> moreScores(new int32_t[larger]);
    std::unique_ptr<ListedMove[]> moreMoves(new ListedMove[larger]);
    std::copy(scores, scores + count, moreScores.get());
    std::copy(moves, moves + count, moreMoves.get());
    // Frees any earlier heap block, which scores and moves may still point into, hence the copying
    // first.
    heapScores = std::move(moreScores);
    heapMoves = std::move(moreMoves);
    scores = heapScores.get();
    moves = heapMoves.get();
    capacity = larger;
}

void MoveList::takeFrom(MoveList& other) noexcept {
    count = other.count;
    if (other.heapMoves) {
        heapScores = std::move(other.heapScores);
        heapMoves = std::move(other.heapMoves);
        scores = heapScores.get();
        moves = heapMoves.get();
        capacity = other.capacity;
    } else {
        // Inline entries cannot change owner, so they are copied, and only the first count, the
        // rest being uninitialised.
        heapScores.reset();
        heapMoves.reset();
        scores = localScores;
        moves = localMoves;
        capacity = INLINE_MOVES;
        std::copy(other.localScores, other.localScores + count, localScores);
        std::copy(other.localMoves, other.localMoves + count, localMoves);
    }
    // Leaves other empty but usable, no longer pointing at blocks this list now owns.
    other.scores = other.localScores;
    other.moves = other.localMoves;
    other.count = 0;
    other.capacity = INLINE_MOVES;
}

MoveList::MoveList(MoveList&& other) noexcept : scores(localScores), moves(localMoves) { takeFrom(other); }

// Without the self-check, takeFrom would end by setting the list's own count to 0.
MoveList& MoveList::operator=(MoveList&& other) noexcept {
    if (this != &other) takeFrom(other);
    return *this;
}
