#pragma once

#include "base/CKivList.h"
#include "model/KivObjApi.h"
#include "model/elements/CKivObject.h"

class CKivLine;

// A hatching: independent straight hatch lines drawn with one line pattern and handled as one
// element. The hatching command computes the lines; the element only keeps them. It has no
// hit-test atoms and no snap points: picking, window selection and the bound come from the lines
// themselves. Coordinates are paper millimetres.
class KIV_OBJ_API CKivObHatchL : public CKivObject {
public:
    CKivObHatchL(CKivInst* inst, CKivConfig* config);
    // Deletes the lines.
    ~CKivObHatchL() override;

    // Smallest distance to a line; 1.0e8 without lines.
    double Distance(const CKivPoint& p) const override;
    // The union of the lines' boxes; the null box without lines.
    CKivRect MakeBound() const override;
    // Count and pattern, one line per hatch line, then the trailing line. A line that cannot be
    // read leaves the element without lines and gives 0.
    int Xdf4Load(CKivFile& file) override;
    int Xdf4Save(CKivFile& file) const override;
    const char* GetName() const override { return Name(); }
    // The bound's answer, or AREA_CROSS when a line meets a box that does not hold the bound.
    int IsInside(const CKivRect& r) const override;
    int GetPattern() const override { return pattern_; }
    void Move(const CKivPoint& d) override;
    void Magnify(const CKivPoint& base, const CKivPoint& factors) override;
    void Roll(const CKivPoint& centre, const CKivAngle& a) override;
    void Mirror(const CKivLine& axis) override;
    void CloneObject(CKivConfig* target, const CKivPoint& offset,
                     CKivList<CKivObject*>& out) const override;
    // Count, pattern, the lines, then the base record. A load replaces the lines.
    void Serialize(CKivArchive& ar) override;
    // One DRAW_LINE per hatch line, in order.
    void DrawAtoms(KivDrawAtoms& out) const override;

    static const char* Name() { return "HATCH_L"; }

    // Appends copies of the lines (the caller keeps its own), takes the pattern modulo the
    // installed patterns, and ends with SetObject. Meant for a new, empty element.
    void Set(const CKivList<CKivLine*>& lines, int pattern, int layer, const CKivStream& tag);
    const CKivList<CKivLine*>& GetLineList() const { return lines_; }

private:
    void DeleteLines();

    CKivList<CKivLine*> lines_;  // owned
    int pattern_ = 0;
};
