#pragma once

#include "base/CKivVoidList.h"
#include "model/KivObjApi.h"

class CKivMark;

// The names of the point-mark types, section "Mark" of the profile.
// The list owns its entries (heap CKivMarks); their positions, counted from 0, are the numbers
// drawings store.
class KIV_OBJ_API CKivMarkList : public CKivVoidList {
public:
    CKivMarkList() = default;
    CKivMarkList(const CKivMarkList& other);
    CKivMarkList& operator=(const CKivMarkList& other);
    ~CKivMarkList() override;

    // Entry i; null outside [0, GetCount()).
    const CKivMark* GetEntry(int i) const;

    // Reads section "Mark" in place of the entries held. The built-in marks stand in for a
    // section without a usable "Count" (absent, 0, negative or absurd) or without a named entry:
    // elements take their mark type modulo the count, so the list is never empty. An empty
    // entry is skipped and the entries behind it move up one number.
    void Load_INI();
    // Rebuilds section "Mark" from empty.
    void Save_INI() const;
};
