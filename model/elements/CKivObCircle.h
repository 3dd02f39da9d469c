#pragma once

#include <cstdint>

#include "base/CKivCircle.h"
#include "model/KivObjApi.h"
#include "model/elements/CKivObject.h"

// A full circle with a line pattern. It has no snap points of its own (the centre is offered
// through CenterPoint); the one hit-test atom is a copy of the circle. Paper millimetres.
class KIV_OBJ_API CKivObCircle : public CKivObject {
public:
    CKivObCircle(CKivInst* inst, CKivConfig* config);
    ~CKivObCircle() override;

    double Distance(const CKivPoint& p) const override;
    CKivPoint CenterPoint() const override { return circle_.centre; }
    CKivPoint NearPoint(const CKivPoint& p) const override;
    CKivRect MakeBound() const override;
    void MakeAtom() override;
    // One line: circle, pattern; then the trailing line. The pattern is kept as read.
    int Xdf4Load(CKivFile& file) override;
    int Xdf4Save(CKivFile& file) const override;
    const char* GetName() const override { return Name(); }
    int GetPattern() const override { return pattern_; }
    void Move(const CKivPoint& d) override;
    // The centre scales per axis, the radius by the mean of the two factors.
    void Magnify(const CKivPoint& base, const CKivPoint& factors) override;
    void Roll(const CKivPoint& centre, const CKivAngle& a) override;
    void Mirror(const CKivLine& axis) override;
    void CloneObject(CKivConfig* target, const CKivPoint& offset,
                     CKivList<CKivObject*>& out) const override;
    // Circle, pattern, then the base record.
    void Serialize(CKivArchive& ar) override;
    // One DRAW_CIRCLE.
    void DrawAtoms(KivDrawAtoms& out) const override;

    static const char* Name() { return "CIRCLE"; }

    // The pattern is reduced modulo the number of installed patterns.
    void Set(const CKivCircle& circle, int pattern, int layer, const CKivStream& tag);
    const CKivCircle& GetCircle() const { return circle_; }

private:
    CKivCircle circle_;
    std::int32_t pattern_ = 0;
};
