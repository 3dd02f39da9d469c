#pragma once

#include "base/CKivVoidList.h"
#include "model/KivObjApi.h"

class CKivPattern;

// The line patterns, section "Pattern" of the profile.
// The list owns its entries (heap CKivPatterns); their positions, counted from 0, are the numbers
// drawings store.
class KIV_OBJ_API CKivPatternList : public CKivVoidList {
public:
    CKivPatternList() = default;
    CKivPatternList(const CKivPatternList& other);
    CKivPatternList& operator=(const CKivPatternList& other);
    ~CKivPatternList() override;

    // Entry i; null outside [0, GetCount()).
    const CKivPattern* GetEntry(int i) const;

    // Reads section "Pattern" in place of the entries held. The built-in patterns stand in for a
    // section without a usable "Count" (absent, 0, negative or absurd): elements take their
    // pattern number modulo the count, so the list is never empty. Every counted key makes an
    // entry, an absent or empty one a solid line without name, so numbers equal key numbers.
    void Load_INI();
    // Writes "Count" and the entries over the keys of the section; keys numbered beyond the
    // count stay, unread.
    void Save_INI() const;
};
