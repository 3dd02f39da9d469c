#pragma once

#include "base/CKivVoidList.h"
#include "model/KivObjApi.h"

class CKivTerminal;

// The names of the line-end kinds ARROW_NONE to ARROW_FILLED_HALF, section "Terminal" of the
// profile.
// The list owns its entries (heap CKivTerminals); their positions, counted from 0, are the numbers
// drawings store.
class KIV_OBJ_API CKivTerminalList : public CKivVoidList {
public:
    CKivTerminalList() = default;
    CKivTerminalList(const CKivTerminalList& other);
    CKivTerminalList& operator=(const CKivTerminalList& other);
    ~CKivTerminalList() override;

    // Entry i; null outside [0, GetCount()).
    const CKivTerminal* GetEntry(int i) const;

    // Reads section "Terminal" in place of the entries held. The built-in names stand in for a
    // section without a usable "Count" (absent, 0, negative or absurd); an empty entry is skipped
    // and the entries behind it move up one number. Every kind that is drawn has a name, so a
    // shorter list is completed with the built-in names of the kinds it lacks.
    void Load_INI();
    // Writes "Count" and the entries over the keys of the section; keys numbered beyond the
    // count stay, unread.
    void Save_INI() const;
};
