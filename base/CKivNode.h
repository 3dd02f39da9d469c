#pragma once

#include <cstddef>

#include "base/KivSmallPool.h"

class CKivChainQueue;
class CKivVoidList;

// One link of a CKivVoidList. Its address is the position by which callers walk, insert and
// remove; it stays valid while the node is in its list. Only the list creates, links and frees
// nodes (and the queue of released chains links them), so callers cannot forge a position or
// corrupt a chain through one.
class CKivNode {
public:
    CKivNode(const CKivNode&) = delete;
    CKivNode& operator=(const CKivNode&) = delete;

private:
    friend class CKivVoidList;
    friend class CKivChainQueue;

    CKivNode(const CKivVoidList* list, CKivNode* before, CKivNode* after, void* item)
        : data(item), next(after), prev(before), owner(list) {}
    ~CKivNode() = default;
    // A drawing has several nodes per element: they come from the small-object pool.
    static void* operator new(std::size_t size) { return kiv::PoolNew(size); }
    static void operator delete(void* p, std::size_t size) noexcept { kiv::PoolDelete(p, size); }

    void* data;  // never read through or freed by the list
    CKivNode* next;  // null at the tail
    CKivNode* prev;  // null at the head
    // Lets every operation refuse a position of another list in constant time.
    const CKivVoidList* owner;
};
