#pragma once

#include "base/CKivArrow.h"
#include "base/CKivPoint.h"
#include "model/KivObjApi.h"

class CKivArchive;
class CKivFile;

// The Style section of a drawing: the attributes new elements are drawn with.
class KIV_OBJ_API CKivCfStyle {
public:
    int LinePattern = 0;  // position in the installation's line-pattern list
    int MarkType = 0;     // position in the installation's mark list
    CKivArrow ArrowType;  // start and end line-end kinds
    // Size of the line-end shapes, mm: x the length, y the spread. Elements read it whenever
    // they build their line ends.
    CKivPoint ArrowSize;

    CKivCfStyle() = default;
    CKivCfStyle(const CKivCfStyle&) = default;
    CKivCfStyle& operator=(const CKivCfStyle&) = default;
    virtual ~CKivCfStyle();
    // Line pattern, mark, line-end size, line ends.
    virtual void Serialize(CKivArchive& ar);
    // One line: line pattern, mark, line-end size, line ends. 1, or 0 when the line is missing.
    virtual int Xdf4Load(CKivFile& file);
    virtual int Xdf4Save(CKivFile& file) const;

    // Keys "LinePattern", "MarkType", "ArrowSize", "ArrowType".
    void Load(const char* section);
    void Save(const char* section) const;
};
