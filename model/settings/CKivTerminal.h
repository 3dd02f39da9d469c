#pragma once

#include "base/CKivStream.h"
#include "model/KivObjApi.h"

// The name of a line-end kind; its position in CKivTerminalList is the kind (ARROW_NONE ...).
class KIV_OBJ_API CKivTerminal {
public:
    CKivTerminal() = default;
    explicit CKivTerminal(const CKivStream& name) : Name(name) {}

    const CKivStream& GetName() const { return Name; }

    // A key of section "Terminal": 0 and the name unchanged when the value is empty, else 1.
    int Load_INI(const char* key);
    void Save_INI(const char* key) const;

private:
    CKivStream Name;  // CP932
};
