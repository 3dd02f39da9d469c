#pragma once

#include <cstdint>

#include "base/CKivArrow.h"
#include "base/CKivSpline.h"
#include "model/KivObjApi.h"
#include "model/elements/CKivObject.h"
#include "model/elements/KivLineChain.h"

// An open smooth curve through its control points that may end in a line end at either end. Its
// atoms are the segments of the spline's open curve; its terminal points are the control points.
// The line ends are drawn on the first and the last segment. Coordinates are paper millimetres.
class KIV_OBJ_API CKivObSpline : public CKivObject {
public:
    CKivObSpline(CKivInst* inst, CKivConfig* config);
    ~CKivObSpline() override;

    double Distance(const CKivPoint& p) const override;
    // Halfway along the curve; the first control point when the curve has no length.
    CKivPoint MiddlePoint() const override;
    CKivPoint NearPoint(const CKivPoint& p) const override;
    CKivRect MakeBound() const override;
    void MakeAtom() override;
    // A line of the point count, the pattern and the line ends, one line per control point, then
    // the trailing line.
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
    // The point count, the pattern, the line ends and the points, then the common part.
    void Serialize(CKivArchive& ar) override;
    // The line-end shafts, from the curve of the current control points.
    void CalcPoints() override;
    void DrawAtoms(KivDrawAtoms& out) const override;

    static const char* Name() { return "SPLINE"; }

    // The control points become copies of the spline's; the pattern is reduced modulo the
    // installed patterns (a loaded one is kept as read).
    void Set(const CKivSpline& spline, int pattern, const CKivArrow& arrow, int layer,
             const CKivStream& tag);
    const CKivSpline& GetSpline() const { return spline_; }
    const CKivArrow& GetArrow() const { return arrow_; }

private:
    CKivSpline spline_;
    std::int32_t pattern_ = 0;
    CKivArrow arrow_;
    // Derived: never stored.
    KivArrowShaft startShaft_;
    KivArrowShaft endShaft_;
};
