#pragma once

#include "base/CKivArrow.h"
#include "base/CKivLine.h"
#include "base/CKivPoint.h"
#include "model/KivObjApi.h"
#include "model/elements/CKivObSize.h"

class CKivAngle;

// The linear dimension: the distance between the ends M1 and M2 of a measured segment,
// horizontally (SIZE_HORIZONTAL), vertically (SIZE_VERTICAL) or along the segment
// (SIZE_ALIGNED). Its dimension line passes through the pass point; extension lines lead from
// the measured points to its ends. When the text does not stand over the dimension line, the line
// is prolonged under it and the arrow heads move outside, pointing inwards.
//
// The stored dimension line runs upwards, or from left to right when it is level; each
// prolongation piece continues it in its own direction. A kind other than the three draws as
// SIZE_ALIGNED.
class KIV_OBJ_API CKivObSizeN : public CKivObSize {
public:
    CKivObSizeN(CKivInst* inst, CKivConfig* config);
    ~CKivObSizeN() override;

    double Distance(const CKivPoint& p) const override;
    CKivRect MakeBound() const override;
    // Terminal points: M1, M2, the start and the end of the dimension line.
    void MakeAtom() override;
    int Xdf4Load(CKivFile& file) override;
    int Xdf4Save(CKivFile& file) const override;
    const char* GetName() const override;
    int IsInside(const CKivRect& r) const override;
    int GetPattern() const override { return pattern_; }
    // The kind never changes: a horizontal dimension stays horizontal after a turn and measures
    // the turned segment along x.
    void Move(const CKivPoint& d) override;
    void Magnify(const CKivPoint& base, const CKivPoint& factors) override;
    void Roll(const CKivPoint& centre, const CKivAngle& a) override;
    void Mirror(const CKivLine& axis) override;
    void CloneObject(CKivConfig* target, const CKivPoint& offset,
                     CKivList<CKivObject*>& out) const override;
    void Serialize(CKivArchive& ar) override;
    void CalcPoints() override;
    // Five lines (zero-length pieces included), one or two arrow atoms, the text.
    void DrawAtoms(KivDrawAtoms& out) const override;

    static const char* Name() { return "SIZE_N"; }

    // Stores everything, the pattern modulo the installed line patterns, then SetObject.
    void Set(int type, const CKivLine& line, const CKivPoint& pass, const CKivPoint& pos,
             const CKivStream& str, const CKivFont& font, const CKivSize& size, int center,
             int pattern, int layer, const CKivStream& tag);

    const CKivLine& GetLine() const { return line_; }
    const CKivPoint& GetPass() const { return pass_; }

private:
    // The dimension line, the extension lines at M1 and M2, the prolongation pieces at the end
    // belonging to M1 and at the end belonging to M2.
    static constexpr int kLines = 5;

    CKivLine line_;  // M1 to M2
    CKivPoint pass_;

    CKivLine lines_[kLines];
    CKivArrow arrow1_;
    CKivArrow arrow2_;
};
