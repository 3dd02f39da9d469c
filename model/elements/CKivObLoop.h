#pragma once

#include <cstdint>

#include "base/CKivSpline.h"
#include "model/KivObjApi.h"
#include "model/elements/CKivObject.h"

// A closed smooth curve through its control points. Its atoms are the segments of the spline's
// closed curve; its terminal points are the control points. The program also fills loops tagged
// "tagFill" as areas; the element is the same. Coordinates are paper millimetres.
class KIV_OBJ_API CKivObLoop : public CKivObject {
public:
    CKivObLoop(CKivInst* inst, CKivConfig* config);
    ~CKivObLoop() override;

    double Distance(const CKivPoint& p) const override;
    CKivPoint NearPoint(const CKivPoint& p) const override;
    CKivRect MakeBound() const override;
    void MakeAtom() override;
    // A line of the point count and the pattern, one line per control point, then the trailing
    // line.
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
    // The point count, the pattern and the points, then the common part.
    void Serialize(CKivArchive& ar) override;
    void DrawAtoms(KivDrawAtoms& out) const override;

    static const char* Name() { return "LOOP"; }

    // The control points become copies of the spline's; the pattern is reduced modulo the
    // installed patterns (a loaded one is kept as read).
    void Set(const CKivSpline& spline, int pattern, int layer, const CKivStream& tag);
    const CKivSpline& GetSpline() const { return spline_; }

private:
    CKivSpline spline_;
    std::int32_t pattern_ = 0;
};
