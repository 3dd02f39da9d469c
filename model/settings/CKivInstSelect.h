#pragma once

#include "base/CKivList.h"
#include "base/CKivNarrow.h"
#include "base/CKivStream.h"
#include "model/KivObjApi.h"

// The selection filter of the installation and the tags its page offers, section "Select" of
// the profile.
class KIV_OBJ_API CKivInstSelect {
public:
    CKivNarrow Filter;
    CKivList<CKivStream*> Tags;  // heap texts (CP932), owned: made and freed with new and delete

    // Mode NARROW_ALL, every type, no tags.
    CKivInstSelect() = default;
    CKivInstSelect(const CKivInstSelect& other);
    CKivInstSelect& operator=(const CKivInstSelect& other);
    ~CKivInstSelect();

    // "TagCount" tags are read, an absent one as an empty tag; a count below 1 or beyond any
    // real list gives no tags.
    void Load_INI();
    // Rebuilds the section from empty.
    void Save_INI() const;
};
