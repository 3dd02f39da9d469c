#pragma once

#include <string_view>

#include "base/CKivStream.h"
#include "model/KivObjApi.h"

// An element's tag. Tags repeat across a drawing (a kind of part, what a layer of work is for),
// so each distinct text is kept once and shared by every tag that holds it: a tag costs one
// pointer, and none for the empty text most elements carry.
class KIV_OBJ_API KivSharedTag {
public:
    KivSharedTag() = default;
    KivSharedTag(const KivSharedTag& other);
    KivSharedTag& operator=(const KivSharedTag& other);
    ~KivSharedTag();

    const CKivStream& Get() const;
    void Set(std::string_view text);
    void Set(const CKivStream& text) { Set(std::string_view(text.Str())); }

    // How many distinct texts the tags share at present; for tests.
    static std::size_t SharedCount();

    struct Entry;

private:
    Entry* entry_ = nullptr;
};
