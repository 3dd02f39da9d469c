#pragma once

#include "base/CKivPoint.h"
#include "base/CKivStream.h"
#include "model/KivObjApi.h"

// A named paper size: x the width, y the height, in millimetres.
class KIV_OBJ_API CKivPaper {
public:
    CKivPaper() = default;
    CKivPaper(const CKivStream& name, const CKivPoint& size) : Name(name), Size(size) {}

    const CKivStream& GetName() const { return Name; }
    const CKivPoint& GetSize() const { return Size; }

    // A key of section "Paper", written "width,height,name". An empty value gives 0 and leaves
    // the paper as it was; else a number missing from the value keeps its coordinate, the name
    // is the whole rest, and 1 is returned.
    int Load_INI(const char* key);
    void Save_INI(const char* key) const;

private:
    CKivStream Name;  // CP932
    CKivPoint Size;
};
