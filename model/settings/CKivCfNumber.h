#pragma once

#include "base/CKivFont.h"
#include "model/KivObjApi.h"

class CKivArchive;
class CKivFile;

// The Number section of a drawing: how dimension values are written.
class KIV_OBJ_API CKivCfNumber {
public:
    CKivFont NumberFont;   // text style of the values
    int NumberFigure = 2;  // decimal places
    int NumberPress = 1;   // 1: trailing zeros, then a bare decimal point, are dropped
    int NumberDivide = 1;  // 1: a comma between every three digits of the integer part

    CKivCfNumber() = default;
    CKivCfNumber(const CKivCfNumber&) = default;
    CKivCfNumber& operator=(const CKivCfNumber&) = default;
    virtual ~CKivCfNumber();
    // Font, figure, press, divide.
    virtual void Serialize(CKivArchive& ar);
    // Two lines: the font; figure, press, divide. 1, or 0 at the first missing line.
    virtual int Xdf4Load(CKivFile& file);
    virtual int Xdf4Save(CKivFile& file) const;

    // Keys "NumberFont" (default: the font the section holds), "NumberFigure", "NumberPress",
    // "NumberDivide".
    void Load(const char* section);
    void Save(const char* section) const;
};
