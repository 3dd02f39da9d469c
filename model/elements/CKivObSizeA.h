#pragma once

#include "base/CKivArc.h"
#include "base/CKivArrow.h"
#include "base/CKivLine.h"
#include "base/CKivPoint.h"
#include "model/KivObjApi.h"
#include "model/elements/CKivObSize.h"

class CKivAngle;

// The angular dimension: an angle (SIZE_ANGLE) or a length along an arc (SIZE_ARC_LENGTH), drawn
// alike. The dimension arc runs counter-clockwise from its start to its end; the measured points
// belong to its start and to its end, and extension lines lead from them to the arc's ends.
// The heads sit at the arc's ends on tangent shafts. The text stands on the tangent of the arc's
// circle at the text position, outside the circle, reading from left to right; when it does not
// stand over the arc, the arc is prolonged towards it and the heads move outside.
class KIV_OBJ_API CKivObSizeA : public CKivObSize {
public:
    CKivObSizeA(CKivInst* inst, CKivConfig* config);
    ~CKivObSizeA() override;

    double Distance(const CKivPoint& p) const override;
    CKivRect MakeBound() const override;
    // Terminal points: the start and the end point of the dimension arc.
    void MakeAtom() override;
    int Xdf4Load(CKivFile& file) override;
    int Xdf4Save(CKivFile& file) const override;
    const char* GetName() const override;
    int IsInside(const CKivRect& r) const override;
    int GetPattern() const override { return pattern_; }
    void Move(const CKivPoint& d) override;
    // The arc's angles stay; its radius is scaled by the mean of the two factors.
    void Magnify(const CKivPoint& base, const CKivPoint& factors) override;
    void Roll(const CKivPoint& centre, const CKivAngle& a) override;
    // The arc still runs counter-clockwise, and the measured points are exchanged so that the
    // start point still belongs to the arc's start.
    void Mirror(const CKivLine& axis) override;
    void CloneObject(CKivConfig* target, const CKivPoint& offset,
                     CKivList<CKivObject*>& out) const override;
    void Serialize(CKivArchive& ar) override;
    void CalcPoints() override;
    // Three arcs (empty prolongations included), two extension lines, two arrow atoms, the text.
    void DrawAtoms(KivDrawAtoms& out) const override;

    static const char* Name() { return "SIZE_A"; }

    // Stores everything, the pattern modulo the installed line patterns, then SetObject.
    void Set(int type, const CKivArc& arc, const CKivPoint& start, const CKivPoint& end,
             const CKivPoint& pos, const CKivStream& str, const CKivFont& font,
             const CKivSize& size, int center, int pattern, int layer, const CKivStream& tag);

    const CKivArc& GetArc() const { return arc_; }
    const CKivPoint& GetStart() const { return start_; }
    const CKivPoint& GetEnd() const { return end_; }

private:
    // The dimension arc, the prolongation before its start, the prolongation after its end.
    static constexpr int kArcs = 3;
    // The extension lines at the start and at the end point.
    static constexpr int kLines = 2;

    CKivArc arc_;
    CKivPoint start_;  // measured point of the arc's start
    CKivPoint end_;    // measured point of the arc's end

    CKivArc arcs_[kArcs];
    CKivLine lines_[kLines];
    CKivPoint arcStart_;
    CKivPoint arcEnd_;
    CKivLine shaft1_;  // at arcStart_
    CKivLine shaft2_;  // at arcEnd_
    CKivArrow arrow_;
};
