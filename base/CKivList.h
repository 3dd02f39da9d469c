#pragma once

#include <type_traits>

#include "base/CKivVoidList.h"

// The typed face of CKivVoidList for a pointer type T. It adds no data and, like the untyped list,
// never deletes what the pointers point to.
template <typename T>
class CKivList : public CKivVoidList {
    static_assert(std::is_pointer_v<T>, "CKivList holds pointers");

public:
    T GetHead() const { return Cast(CKivVoidList::GetHead()); }
    T GetTail() const { return Cast(CKivVoidList::GetTail()); }
    T GetAt(CKivNode* position) const { return Cast(CKivVoidList::GetAt(position)); }
    T GetNext(CKivNode*& position) const { return Cast(CKivVoidList::GetNext(position)); }
    T GetPrev(CKivNode*& position) const { return Cast(CKivVoidList::GetPrev(position)); }
    CKivNode* FindData(T data, CKivNode* after = nullptr) const {
        return CKivVoidList::FindData(Raw(data), after);
    }

    CKivNode* AddHead(T data) { return CKivVoidList::AddHead(Raw(data)); }
    CKivNode* AddTail(T data) { return CKivVoidList::AddTail(Raw(data)); }
    CKivNode* InsertBefore(CKivNode* position, T data) {
        return CKivVoidList::InsertBefore(position, Raw(data));
    }
    CKivNode* InsertAfter(CKivNode* position, T data) {
        return CKivVoidList::InsertAfter(position, Raw(data));
    }
    void AddHead(const CKivList* other) { CKivVoidList::AddHead(other); }
    void AddTail(const CKivList* other) { CKivVoidList::AddTail(other); }

    T RemoveAt(CKivNode* position) { return Cast(CKivVoidList::RemoveAt(position)); }
    T RemoveHead() { return Cast(CKivVoidList::RemoveHead()); }
    T RemoveTail() { return Cast(CKivVoidList::RemoveTail()); }

private:
    // T may point to const; the list stores it untyped and hands back exactly what it was given.
    static void* Raw(T data) {
        return const_cast<void*>(static_cast<const volatile void*>(data));
    }
    static T Cast(void* data) { return static_cast<T>(data); }
};
