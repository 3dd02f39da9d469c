#pragma once

#include "base/CKivPoint.h"
#include "base/CKivStream.h"
#include "model/KivObjApi.h"
#include "model/settings/CKivScale.h"

class CKivArchive;
class CKivFile;

// The Paper section of a drawing: paper size, drawing scale and the unit of real coordinates.
class KIV_OBJ_API CKivCfPaper {
public:
    CKivScale Scale;
    int Unit = 0;         // 0: real coordinates in millimetres ("mm"); any other: metres ("M")
    CKivPoint PaperSize;  // width and height, mm

    CKivCfPaper() = default;
    CKivCfPaper(const CKivCfPaper&) = default;
    CKivCfPaper& operator=(const CKivCfPaper&) = default;
    virtual ~CKivCfPaper();
    // Size, scale, unit.
    virtual void Serialize(CKivArchive& ar);
    // Two lines: the size; the scale ("1,100"), unit. 1, or 0 at the first missing line.
    virtual int Xdf4Load(CKivFile& file);
    virtual int Xdf4Save(CKivFile& file) const;

    // Keys "Paper", "Scale", "Unit".
    void Load(const char* section);
    void Save(const char* section) const;

    // Real units per millimetre: 1000 for metres, else 1.
    double GetUnitScale() const { return Unit != 0 ? 1000.0 : 1.0; }
    CKivStream GetUnitText() const { return Unit != 0 ? "M" : "mm"; }
    // 1 (landscape) when the width is not below the height, else 0 (portrait).
    int GetOrient() const { return PaperSize.x >= PaperSize.y ? 1 : 0; }
    // 0 makes the paper portrait, 1 landscape, by exchanging width and height; a paper that
    // already has the orientation, and any other value, leave it as it is.
    void SetOrient(int orientation);
};
