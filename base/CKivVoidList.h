#pragma once

#include "base/KivBaseApi.h"

class CKivNode;

// A doubly linked list of untyped pointers. The list owns its nodes and never the data: whoever
// puts heap objects in deletes them (usually walking the list, then RemoveAll). Positions are node
// addresses and stay valid whatever else is inserted or removed.
//
// A null position, or a position of another list, is refused by every operation: reads give null,
// RemoveAt changes nothing, InsertBefore and InsertAfter insert at the head or tail for null and
// refuse (null, nothing inserted) a foreign position.
class KIV_BASE_API CKivVoidList {
public:
    CKivVoidList() = default;
    // Two lists would own one chain of nodes; duplicate the pointers with AddTail(&other) instead.
    CKivVoidList(const CKivVoidList&) = delete;
    CKivVoidList& operator=(const CKivVoidList&) = delete;
    virtual ~CKivVoidList();

    int GetCount() const { return count_; }
    CKivNode* GetHeadPosition() const { return head_; }
    CKivNode* GetTailPosition() const { return tail_; }
    // Null on an empty list.
    void* GetHead() const;
    void* GetTail() const;
    void* GetAt(CKivNode* position) const;
    // The data at position; position moves on (null past the end).
    void* GetNext(CKivNode*& position) const;
    void* GetPrev(CKivNode*& position) const;
    CKivNode* GetNextPosition(CKivNode* position) const;
    CKivNode* GetPrevPosition(CKivNode* position) const;
    // The n-th position from the head, counted from 0; null outside [0, count).
    CKivNode* operator[](int n) const;
    // The first position after `after` (from the head when it is null) holding that very pointer.
    CKivNode* FindData(const void* data, CKivNode* after = nullptr) const;
    // 1 when position is a node of this list.
    int Owns(const CKivNode* position) const;

    // Each returns the new position.
    CKivNode* AddHead(void* data);
    CKivNode* AddTail(void* data);
    CKivNode* InsertBefore(CKivNode* position, void* data);
    CKivNode* InsertAfter(CKivNode* position, void* data);
    // The other list's pointers, in their order, in front of or behind this list's; the other
    // list is unchanged. The entries present at the call are taken once each, also from this list.
    void AddHead(const CKivVoidList* other);
    void AddTail(const CKivVoidList* other);

    // Each frees a node and hands its data back; null (and nothing removed) when there is none.
    void* RemoveAt(CKivNode* position);
    void* RemoveHead();
    void* RemoveTail();
    // Frees every node; the data are untouched.
    void RemoveAll();

    // Hands the whole chain of nodes over by its tail and leaves the list empty, at no cost
    // however long the list: so that a long list can be let go of later, a slice at a time. The
    // chain answers to no list from here; only FreeChain takes it.
    CKivNode* ReleaseChain();
    // Frees up to `count` nodes of a released chain from its tail towards its head, handing the
    // data of each to `each` first when it is given. Returns the new tail: null once all gone.
    static CKivNode* FreeChain(CKivNode* tail, int count, void (*each)(void*));

private:
    CKivNode* NewNode(CKivNode* prev, CKivNode* next, void* data);

    CKivNode* head_ = nullptr;
    CKivNode* tail_ = nullptr;
    int count_ = 0;
};

// Released chains (CKivVoidList::ReleaseChain) waiting to be freed, oldest first. Queueing one
// allocates nothing: the chains are linked through their tail nodes, whose link to a next node
// is unused while they are the tail, so that a list can be let go of from a destructor even when
// memory has run out. Each chain carries a mark, for whoever frees it to tell two kinds apart.
class KIV_BASE_API CKivChainQueue {
public:
    CKivChainQueue() = default;
    CKivChainQueue(const CKivChainQueue&) = delete;
    CKivChainQueue& operator=(const CKivChainQueue&) = delete;

    bool Empty() const { return front_ == nullptr; }
    // Puts a released chain at the back; null does nothing.
    void Push(CKivNode* tail, bool marked) noexcept;
    // FreeChain on the front chain, with `each` when it is marked; the chain leaves the queue
    // once it is all freed. `each` may push more chains.
    void FreeFront(int count, void (*each)(void*));

private:
    CKivNode* front_ = nullptr;
    CKivNode* back_ = nullptr;
};
