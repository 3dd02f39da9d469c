#pragma once

#include "base/CKivList.h"

namespace kiv::plugin {

// A list of heap objects that belong to whoever holds the list: what the interface's readers
// and curve makers fill (points, lines, atoms), or a plug-in's own table. The objects are
// deleted with the list. T is the type the pointers point to.
template <class T>
class OwnedList : public CKivList<T*> {
public:
    OwnedList() = default;
    OwnedList(const OwnedList&) = delete;
    OwnedList& operator=(const OwnedList&) = delete;
    ~OwnedList() { DeleteAll(); }

    // Deletes the objects and empties the list.
    void DeleteAll() {
        for (CKivNode* p = this->GetHeadPosition(); p != nullptr;) delete this->GetNext(p);
        this->RemoveAll();
    }
};

}  // namespace kiv::plugin
