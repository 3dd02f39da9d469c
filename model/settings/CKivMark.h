#pragma once

#include "base/CKivStream.h"
#include "model/KivObjApi.h"

// The name of a point-mark type; its position in CKivMarkList is the type's number.
class KIV_OBJ_API CKivMark {
public:
    CKivMark() = default;
    explicit CKivMark(const CKivStream& name) : Name(name) {}

    const CKivStream& GetName() const { return Name; }

private:
    CKivStream Name;  // CP932
};
