#pragma once

#include <cstdint>
#include <memory>

#include "base/CKivArc.h"
#include "base/CKivArrow.h"
#include "base/CKivLine.h"
#include "model/KivObjApi.h"
#include "model/elements/CKivObject.h"

// A counter-clockwise arc with a line pattern and a line-end kind at its start and at its end.
// Its ends are snap points; the one hit-test atom is a copy of the arc. For each end that has a
// line end, CalcPoints derives a shaft tangent to the arc there, so the head opens along the
// arc. Paper millimetres.
class KIV_OBJ_API CKivObArc : public CKivObject {
public:
    CKivObArc(CKivInst* inst, CKivConfig* config);
    ~CKivObArc() override;

    double Distance(const CKivPoint& p) const override;
    // The point at half the sweep.
    CKivPoint MiddlePoint() const override;
    CKivPoint CenterPoint() const override { return arc_.circle.centre; }
    CKivPoint NearPoint(const CKivPoint& p) const override;
    CKivRect MakeBound() const override;
    void MakeAtom() override;
    // One line: arc (angles in degrees), pattern, line-end kinds; then the trailing line. The
    // pattern is kept as read; the shafts are not stored.
    int Xdf4Load(CKivFile& file) override;
    int Xdf4Save(CKivFile& file) const override;
    const char* GetName() const override { return Name(); }
    int GetPattern() const override { return pattern_; }
    void Move(const CKivPoint& d) override;
    // The angles stay; the carrier scales as a circle does.
    void Magnify(const CKivPoint& base, const CKivPoint& factors) override;
    void Roll(const CKivPoint& centre, const CKivAngle& a) override;
    // The arc stays counter-clockwise, so the image of the old end becomes the start. The kinds
    // stay as they are: the start kind is drawn at the new start.
    void Mirror(const CKivLine& axis) override;
    void CloneObject(CKivConfig* target, const CKivPoint& offset,
                     CKivList<CKivObject*>& out) const override;
    // Arc, pattern, line-end kinds, then the base record.
    void Serialize(CKivArchive& ar) override;
    // The shafts of the ends that have a line end.
    void CalcPoints() override;
    // DRAW_ARC, then a DRAW_ARROW for each end that has a line end.
    void DrawAtoms(KivDrawAtoms& out) const override;

    static const char* Name() { return "ARC"; }

    // The pattern is reduced modulo the number of installed patterns.
    void Set(const CKivArc& arc, int pattern, const CKivArrow& arrow, int layer,
             const CKivStream& tag);
    const CKivArc& GetArc() const { return arc_; }
    // The arc's start and end points as the last bound was made from them: every change of the
    // arc makes its bound again, so they are the arc's own SP and EP, without a sine each.
    const CKivPoint& GetStartPoint() const { return startPoint_; }
    const CKivPoint& GetEndPoint() const { return endPoint_; }
    const CKivArrow& GetArrow() const { return arrow_; }
    // Valid while the kind of that end is not ARROW_NONE: from the end point, one radius long,
    // along the arc.
    const CKivLine& GetStartShaft() const;
    const CKivLine& GetEndShaft() const;

private:
    CKivArc arc_;
    // Kept by MakeBound, which every change of the arc calls; read on each repaint.
    mutable CKivPoint startPoint_;
    mutable CKivPoint endPoint_;
    std::int32_t pattern_ = 0;
    CKivArrow arrow_;
    // Each head carries its end's kind as the start kind of its own shaft. Made when an end
    // first has a line end, and kept from then on (the draw atoms point into it): most arcs of
    // a drawing have none, and an arc without them fits four cache lines.
    struct Shafts {
        CKivLine startShaft;
        CKivArrow startHead;
        CKivLine endShaft;
        CKivArrow endHead;
    };
    std::unique_ptr<Shafts> shafts_;
};
