#pragma once

#include "base/CKivAngle.h"
#include "base/CKivArrow.h"
#include "base/CKivCircle.h"
#include "base/CKivLine.h"
#include "base/CKivPoint.h"
#include "model/KivObjApi.h"
#include "model/elements/CKivObSize.h"

// The radius (SIZE_RADIUS) or diameter (SIZE_DIAMETER) dimension of a circle or an arc. The
// measured point P is the point of the circle at a direction seen from the centre C. A radius's
// dimension line runs from C to P and has one head, at P; a diameter's runs from the opposite
// point through C to P and has a head at each end. There are no extension lines. When the text
// does not stand over the dimension line, it is prolonged under it and the head moves outside.
// The dimension line is never reversed. A kind other than the two draws as SIZE_RADIUS.
class KIV_OBJ_API CKivObSizeC : public CKivObSize {
public:
    CKivObSizeC(CKivInst* inst, CKivConfig* config);
    ~CKivObSizeC() override;

    double Distance(const CKivPoint& p) const override;
    CKivRect MakeBound() const override;
    // Terminal points: a diameter's first end, then P; a radius's P alone.
    void MakeAtom() override;
    int Xdf4Load(CKivFile& file) override;
    int Xdf4Save(CKivFile& file) const override;
    const char* GetName() const override;
    int IsInside(const CKivRect& r) const override;
    int GetPattern() const override { return pattern_; }
    void Move(const CKivPoint& d) override;
    // The angle stays; the radius is scaled by the mean of the two factors.
    void Magnify(const CKivPoint& base, const CKivPoint& factors) override;
    void Roll(const CKivPoint& centre, const CKivAngle& a) override;
    void Mirror(const CKivLine& axis) override;
    void CloneObject(CKivConfig* target, const CKivPoint& offset,
                     CKivList<CKivObject*>& out) const override;
    void Serialize(CKivArchive& ar) override;
    void CalcPoints() override;
    // Three lines (zero-length pieces included), one arrow atom (two for a diameter), the text.
    void DrawAtoms(KivDrawAtoms& out) const override;

    static const char* Name() { return "SIZE_C"; }

    // Stores everything, the pattern modulo the installed line patterns, then SetObject.
    void Set(int type, const CKivCircle& circle, const CKivAngle& angle, const CKivPoint& pos,
             const CKivStream& str, const CKivFont& font, const CKivSize& size, int center,
             int pattern, int layer, const CKivStream& tag);

    const CKivCircle& GetCircle() const { return circle_; }
    const CKivAngle& GetAngle() const { return angle_; }

private:
    // The dimension line from its first end A to P, the prolongation beyond P, the prolongation
    // beyond A.
    static constexpr int kLines = 3;

    bool IsDiameter() const { return type_ == SIZE_DIAMETER; }

    CKivCircle circle_;
    CKivAngle angle_;  // of P, seen from the centre

    CKivLine lines_[kLines];
    CKivArrow arrow1_;  // at P
    CKivArrow arrow2_;  // at A, diameter only
};
