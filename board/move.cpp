// Move records, move lists, and the per-thread free lists they come from.
#include "board/move.h"

#include <new>

// Under AddressSanitizer every block goes straight back to the heap, so that
// a move used after it was deleted is reported instead of read from the list.
#if defined(__SANITIZE_ADDRESS__)
#define TOLVANE_HEAP_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVANE_HEAP_BLOCKS 1
#endif
#endif

namespace {
#ifdef TOLVANE_HEAP_BLOCKS
constexpr bool heapBlocks = true;
#else
constexpr bool heapBlocks = false;
#endif

// A free list of fixed-size blocks for one thread. Blocks freed on a thread
// join that thread's list; a thread's list is returned to the heap when the
// thread ends.
template <std::size_t Size>
class FreeList {
public:
    ~FreeList() {
        while (head) {
            Block* next = head->next;
            ::operator delete(head);
            head = next;
        }
    }
    void* take() {
        if constexpr (heapBlocks) return ::operator new(Size);
        if (head) {
            Block* b = head;
            head = b->next;
            return b;
        }
        return ::operator new(Size < sizeof(Block) ? sizeof(Block) : Size);
    }
    void give(void* p) noexcept {
        if constexpr (heapBlocks) {
            ::operator delete(p);
            return;
        }
        Block* b = static_cast<Block*>(p);
        b->next = head;
        head = b;
    }

private:
    struct Block {
        Block* next;
    };
    Block* head = nullptr;
};

FreeList<sizeof(Move)>& moveBlocks() {
    thread_local FreeList<sizeof(Move)> list;
    return list;
}
FreeList<sizeof(MoveNode)>& nodeBlocks() {
    thread_local FreeList<sizeof(MoveNode)> list;
    return list;
}
FreeList<sizeof(MoveList)>& listBlocks() {
    thread_local FreeList<sizeof(MoveList)> list;
    return list;
}
}  // namespace

void* MoveList::operator new(std::size_t size) {
    return size == sizeof(MoveList) ? listBlocks().take() : ::operator new(size);
}
void MoveList::operator delete(void* p) noexcept {
    if (p) listBlocks().give(p);
}
void* Move::operator new(std::size_t size) { return size == sizeof(Move) ? moveBlocks().take() : ::operator new(size); }
void Move::operator delete(void* p) noexcept {
    if (p) moveBlocks().give(p);
}
void* MoveNode::operator new(std::size_t size) {
    return size == sizeof(MoveNode) ? nodeBlocks().take() : ::operator new(size);
}
void MoveNode::operator delete(void* p) noexcept {
    if (p) nodeBlocks().give(p);
}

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

MoveList::~MoveList() {
    MoveNode* n = head;
    while (n) {
        MoveNode* next = n->next;
        delete n->move;
        delete n;
        n = next;
    }
}

void MoveList::push(Move* m) {
    head = new MoveNode{0, m, head};
    ++count;
}

Move* MoveList::pop() {
    if (count < 1 || head == nullptr) return nullptr;
    MoveNode* n = head;
    Move* m = n->move;
    head = n->next;
    delete n;
    --count;
    return m;
}
