#pragma once

#include <cstdint>

#include "base/CKivArrow.h"
#include "base/CKivEllipse.h"
#include "model/KivObjApi.h"
#include "model/elements/CKivObject.h"
#include "model/elements/KivLineChain.h"

// An elliptic arc that may end in a line end at either end. Its atoms are the polyline of the
// arc over the oval's polygon with the installation's circle division; its terminal points are
// the start and the end of that polyline. The line ends are drawn on the first and the last
// chord. Coordinates are paper millimetres.
class KIV_OBJ_API CKivObEllipse : public CKivObject {
public:
    CKivObEllipse(CKivInst* inst, CKivConfig* config);
    ~CKivObEllipse() override;

    double Distance(const CKivPoint& p) const override;
    // Halfway along the polyline; the start point when the polyline has no length.
    CKivPoint MiddlePoint() const override;
    CKivPoint CenterPoint() const override;
    CKivPoint NearPoint(const CKivPoint& p) const override;
    CKivRect MakeBound() const override;
    void MakeAtom() override;
    // One line: the arc (cx, cy, rx, ry, rotation, start, end), the pattern and the line ends;
    // then the trailing line.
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
    // The arc and the pattern, then the common part. The record has no place for the line ends:
    // a loaded element keeps the ones it had.
    void Serialize(CKivArchive& ar) override;
    // The line-end shafts, from the polyline of the current definition.
    void CalcPoints() override;
    void DrawAtoms(KivDrawAtoms& out) const override;

    static const char* Name() { return "ELLIPSE"; }

    // The pattern is reduced modulo the installed patterns; a loaded one is kept as read.
    void Set(const CKivEllipse& ellipse, int pattern, const CKivArrow& arrow, int layer,
             const CKivStream& tag);
    const CKivEllipse& GetEllipse() const { return ellipse_; }
    const CKivArrow& GetArrow() const { return arrow_; }

private:
    CKivEllipse ellipse_;
    std::int32_t pattern_ = 0;
    CKivArrow arrow_;
    // Derived: never stored.
    KivArrowShaft startShaft_;
    KivArrowShaft endShaft_;
};
