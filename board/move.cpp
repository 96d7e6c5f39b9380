// Move records and the storage of move lists.
#include "board/move.h"

#include <algorithm>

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

void MoveList::grow() {
    const int larger = capacity * 2;
    std::unique_ptr<Entry[]> bigger(new Entry[larger]);
    std::copy(items, items + count, bigger.get());
    heap = std::move(bigger);
    items = heap.get();
    capacity = larger;
}

void MoveList::takeFrom(MoveList& other) noexcept {
    count = other.count;
    if (other.heap) {
        heap = std::move(other.heap);
        items = heap.get();
        capacity = other.capacity;
    } else {
        heap.reset();
        items = local;
        capacity = INLINE_MOVES;
        std::copy(other.local, other.local + count, local);
    }
    other.items = other.local;
    other.count = 0;
    other.capacity = INLINE_MOVES;
}

MoveList::MoveList(MoveList&& other) noexcept : items(local) { takeFrom(other); }

MoveList& MoveList::operator=(MoveList&& other) noexcept {
    if (this != &other) takeFrom(other);
    return *this;
}
