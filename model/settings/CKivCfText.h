#pragma once

#include "base/CKivFont.h"
#include "model/KivObjApi.h"

class CKivArchive;
class CKivFile;

// The Text section of a drawing: the text style of new texts.
class KIV_OBJ_API CKivCfText {
public:
    CKivFont TextFont;

    CKivCfText() = default;
    CKivCfText(const CKivCfText&) = default;
    CKivCfText& operator=(const CKivCfText&) = default;
    virtual ~CKivCfText();
    virtual void Serialize(CKivArchive& ar);
    // One line: the font. 1, or 0 when the line is missing.
    virtual int Xdf4Load(CKivFile& file);
    virtual int Xdf4Save(CKivFile& file) const;

    // Key "TextFont"; its default is the font the section holds.
    void Load(const char* section);
    void Save(const char* section) const;
};
