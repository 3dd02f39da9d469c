/*
 * Keeps untyped pointers in a doubly linked chain of heap nodes and lets a detached chain be freed
 * later in slices. Each node records its list, so a caller's position is checked against that
 * owner before it is followed. Insertions go through NewNode and single removals through RemoveAt,
 * which keep head_, tail_ and count_ in step. ReleaseChain detaches the nodes by their tail;
 * CKivChainQueue::Push queues that tail, and repeated FreeFront calls pass the front chain to
 * FreeChain until it is gone.
 */
#include "base/CKivVoidList.h"

#include <cstdint>

#include "base/CKivNode.h"

CKivVoidList::~CKivVoidList() {
    RemoveAll();
}

// Reads through the pointer, so position must be null or a node still allocated, not one kept
// after its removal.
int CKivVoidList::Owns(const CKivNode* position) const {
    return position && position->owner == this;
}

void* CKivVoidList::GetHead() const {
    return head_ ? head_->data : nullptr;
}

void* CKivVoidList::GetTail() const {
    return tail_ ? tail_->data : nullptr;
}

void* CKivVoidList::GetAt(CKivNode* position) const {
    return Owns(position) ? position->data : nullptr;
}

// position has moved on by the time the data is returned, so the caller may remove the entry just
// handed out and continue, but not the entry position now names.
void* CKivVoidList::GetNext(CKivNode*& position) const {
    if (!Owns(position)) {
        position = nullptr;  // ends the caller's walk
        return nullptr;
    }
    void* data = position->data;
    position = position->next;
    return data;
}

void* CKivVoidList::GetPrev(CKivNode*& position) const {
    if (!Owns(position)) {
        position = nullptr;
        return nullptr;
    }
    void* data = position->data;
    position = position->prev;
    return data;
}

CKivNode* CKivVoidList::GetNextPosition(CKivNode* position) const {
    return Owns(position) ? position->next : nullptr;
}

CKivNode* CKivVoidList::GetPrevPosition(CKivNode* position) const {
    return Owns(position) ? position->prev : nullptr;
}

CKivNode* CKivVoidList::operator[](int n) const {
    if (n < 0 || n >= count_) return nullptr;
    CKivNode* node = head_;
    while (n-- > 0) node = node->next;
    return node;
}

// Passing the last match as after resumes behind it, so repeated calls find duplicates one by one.
CKivNode* CKivVoidList::FindData(const void* data, CKivNode* after) const {
    if (after && !Owns(after)) return nullptr;
    for (CKivNode* node = after ? after->next : head_; node; node = node->next)
        if (node->data == data) return node;
    return nullptr;
}

// A null prev makes the node the head and a null next the tail; on an empty list it becomes both.
// The node is allocated before a link changes, so if new throws the list is as it was.
CKivNode* CKivVoidList::NewNode(CKivNode* prev, CKivNode* next, void* data) {
    CKivNode* node = new CKivNode(this, prev, next, data);
    (prev ? prev->next : head_) = node;
    (next ? next->prev : tail_) = node;
    ++count_;
    return node;
}

CKivNode* CKivVoidList::AddHead(void* data) {
    return NewNode(nullptr, head_, data);
}

CKivNode* CKivVoidList::AddTail(void* data) {
    return NewNode(tail_, nullptr, data);
}

CKivNode* CKivVoidList::InsertBefore(CKivNode* position, void* data) {
    if (!position) return AddHead(data);
    if (!Owns(position)) return nullptr;
    return NewNode(position->prev, position, data);
}

CKivNode* CKivVoidList::InsertAfter(CKivNode* position, void* data) {
    if (!position) return AddTail(data);
    if (!Owns(position)) return nullptr;
    return NewNode(position, position->next, data);
}

void CKivVoidList::AddHead(const CKivVoidList* other) {
    if (!other) return;
    // Counted, so that adding a list to itself takes only the entries it had at the start.
    CKivNode* node = other->tail_;
    // Walking back from the tail while pushing in front keeps the order: [a, b] added to itself
    // grows to [b, a, b], then [a, b, a, b], where the count of 2 ends it.
    for (int n = other->count_; n > 0; --n, node = node->prev) AddHead(node->data);
}

void CKivVoidList::AddTail(const CKivVoidList* other) {
    if (!other) return;
    CKivNode* node = other->head_;
    for (int n = other->count_; n > 0; --n, node = node->next) AddTail(node->data);
}

void* CKivVoidList::RemoveAt(CKivNode* position) {
    if (!Owns(position)) return nullptr;
    (position->prev ? position->prev->next : head_) = position->next;
    (position->next ? position->next->prev : tail_) = position->prev;
    --count_;
    void* data = position->data;
    delete position;
    return data;
}

void* CKivVoidList::RemoveHead() {
    return RemoveAt(head_);
}

void* CKivVoidList::RemoveTail() {
    return RemoveAt(tail_);
}

void CKivVoidList::RemoveAll() {
    while (tail_) {
        CKivNode* prev = tail_->prev;
        delete tail_;
        tail_ = prev;
    }
    head_ = nullptr;
    count_ = 0;
}

CKivNode* CKivVoidList::ReleaseChain() {
    CKivNode* chain = tail_;
    head_ = tail_ = nullptr;
    count_ = 0;
    return chain;
}

CKivNode* CKivVoidList::FreeChain(CKivNode* tail, int count, void (*each)(void*)) {
    for (; tail != nullptr && count > 0; --count) {
        // Read before the node is deleted. With five nodes and a count of 2, the third is
        // returned; its next still names a freed node until FreeFront overwrites it.
        CKivNode* prev = tail->prev;
        if (each != nullptr) each(tail->data);
        delete tail;
        tail = prev;
    }
    return tail;
}

namespace {

// A queued chain's tail holds, as its next node, the next chain's tail with the chain's own mark
// in the lowest bit: nodes are aligned to more than a byte.
constexpr std::uintptr_t kMarked = 1;

}  // namespace

void CKivChainQueue::Push(CKivNode* tail, bool marked) noexcept {
    if (tail == nullptr) return;
    tail->next = reinterpret_cast<CKivNode*>(marked ? kMarked : 0);
    if (back_ != nullptr) {
        // The old back chain's mark sits in the same field as the link, so it is carried over; a
        // bare address would clear it and that chain's data would never reach each.
        const std::uintptr_t mark = reinterpret_cast<std::uintptr_t>(back_->next) & kMarked;
        back_->next = reinterpret_cast<CKivNode*>(reinterpret_cast<std::uintptr_t>(tail) | mark);
    } else {
        front_ = tail;
    }
    back_ = tail;
}

void CKivChainQueue::FreeFront(int count, void (*each)(void*)) {
    if (front_ == nullptr) return;
    // Out of the queue while it is freed, so that chains pushed meanwhile link to the queue and
    // never to a node being freed.
    CKivNode* const tail = front_;
    const std::uintptr_t link = reinterpret_cast<std::uintptr_t>(tail->next);
    front_ = reinterpret_cast<CKivNode*>(link & ~kMarked);
    if (front_ == nullptr) back_ = nullptr;
    tail->next = nullptr;
    CKivNode* const rest =
        CKivVoidList::FreeChain(tail, count, (link & kMarked) != 0 ? each : nullptr);
    if (rest == nullptr) return;
    // What is left of it goes back in front, ahead of whatever came meanwhile.
    rest->next = reinterpret_cast<CKivNode*>(reinterpret_cast<std::uintptr_t>(front_) |
                                             (link & kMarked));
    // Nothing else is queued, so the remainder is the back too; otherwise back_ already names a
    // later chain and stays.
    if (front_ == nullptr) back_ = rest;
    front_ = rest;
}
