#pragma once

#include "base/CKivSize.h"
#include "base/CKivStream.h"
#include "model/KivObjApi.h"

class CKivArchive;
class CKivFile;

// The Size section of a drawing: the dimension style and how dimension values are written.
class KIV_OBJ_API CKivCfSize {
public:
    CKivSize SizeStyle;    // text gap, point gap, extension, overshoot (mm), line-end kind
    int SizePosition = 0;  // 1: values are placed at the middle of the dimension line
    // Texts put around dimension values (CP932). They live in the new-drawing defaults only:
    // neither the drawing file nor the archive carries them.
    CKivStream SizeRadius;    // before radius values
    CKivStream SizeDiameter;  // before diameter values
    CKivStream SizeAngle;     // after angle values
    CKivStream SizeNormal;    // before linear values

    CKivCfSize() = default;
    CKivCfSize(const CKivCfSize&) = default;
    CKivCfSize& operator=(const CKivCfSize&) = default;
    virtual ~CKivCfSize();
    // Style, position.
    virtual void Serialize(CKivArchive& ar);
    // One line: style, position. 1, or 0 when the line is missing.
    virtual int Xdf4Load(CKivFile& file);
    virtual int Xdf4Save(CKivFile& file) const;

    // Keys "Size", "SizePosition", "SizeRadius", "SizeDiameter", "SizeAngle", "SizeNormal".
    void Load(const char* section);
    void Save(const char* section) const;
};
