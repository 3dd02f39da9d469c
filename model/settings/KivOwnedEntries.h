#pragma once

#include "base/CKivNode.h"
#include "base/CKivVoidList.h"

// Lists whose entries are heap objects of one type owned by the holder of the list. Internal to
// tavObj.
namespace kiv::settings {

template <typename T>
const T* EntryAt(const CKivVoidList& list, int i) {
    CKivNode* position = list[i];
    return position ? static_cast<const T*>(list.GetAt(position)) : nullptr;
}

// Deletes every entry from the tail back and frees the nodes.
template <typename T>
void DeleteEntries(CKivVoidList& list) {
    while (list.GetCount() > 0) delete static_cast<T*>(list.RemoveTail());
}

// Appends a copy of every entry of `from`, in its order.
template <typename T>
void AppendCopies(CKivVoidList& to, const CKivVoidList& from) {
    for (CKivNode* position = from.GetHeadPosition(); position;)
        to.AddTail(new T(*static_cast<const T*>(from.GetNext(position))));
}

// Makes `to` hold copies of the entries of `from`; assigning a list to itself changes nothing.
template <typename T>
void AssignCopies(CKivVoidList& to, const CKivVoidList& from) {
    if (&to == &from) return;
    DeleteEntries<T>(to);
    AppendCopies<T>(to, from);
}

}  // namespace kiv::settings
