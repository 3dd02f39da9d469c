#pragma once

#include <cstdint>

#include "base/CKivArrow.h"
#include "base/CKivLine.h"
#include "model/KivObjApi.h"
#include "model/elements/CKivObject.h"

// A straight segment with a line pattern and a line-end kind at each end: the start kind sits on
// the first point, the end kind on the second. Both ends are snap points; the one hit-test atom
// is a copy of the segment. Coordinates are paper millimetres.
class KIV_OBJ_API CKivObLine : public CKivObject {
public:
    CKivObLine(CKivInst* inst, CKivConfig* config);
    ~CKivObLine() override;

    double Distance(const CKivPoint& p) const override;
    CKivPoint MiddlePoint() const override;
    CKivPoint NearPoint(const CKivPoint& p) const override;
    CKivRect MakeBound() const override;
    void MakeAtom() override;
    // One line: segment, pattern, line-end kinds; then the trailing line. The pattern is kept as
    // read.
    int Xdf4Load(CKivFile& file) override;
    int Xdf4Save(CKivFile& file) const override;
    const char* GetName() const override { return Name(); }
    int GetPattern() const override { return pattern_; }
    void Move(const CKivPoint& d) override;
    void Magnify(const CKivPoint& base, const CKivPoint& factors) override;
    void Roll(const CKivPoint& centre, const CKivAngle& a) override;
    void Mirror(const CKivLine& axis) override;
    void CloneObject(CKivConfig* target, const CKivPoint& offset,
                     CKivList<CKivObject*>& out) const override;
    // Segment, pattern, line-end kinds, then the base record.
    void Serialize(CKivArchive& ar) override;
    // DRAW_LINE, then DRAW_ARROW with the drawing's arrow size, even without line ends.
    void DrawAtoms(KivDrawAtoms& out) const override;

    static const char* Name() { return "LINE"; }

    // The pattern is reduced modulo the number of installed patterns.
    void Set(const CKivLine& line, int pattern, const CKivArrow& arrow, int layer,
             const CKivStream& tag);
    const CKivLine& GetLine() const { return line_; }
    const CKivArrow& GetArrow() const { return arrow_; }

private:
    CKivLine line_;
    std::int32_t pattern_ = 0;
    CKivArrow arrow_;
};
