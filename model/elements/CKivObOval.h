#pragma once

#include <cstdint>

#include "base/CKivOval.h"
#include "model/KivObjApi.h"
#include "model/elements/CKivObject.h"

// A closed rotated ellipse. Its atoms are the chords of the oval's polygon with the
// installation's circle division; it has no terminal points. Coordinates are paper millimetres.
class KIV_OBJ_API CKivObOval : public CKivObject {
public:
    CKivObOval(CKivInst* inst, CKivConfig* config);
    ~CKivObOval() override;

    double Distance(const CKivPoint& p) const override;
    CKivPoint CenterPoint() const override;
    CKivPoint NearPoint(const CKivPoint& p) const override;
    CKivRect MakeBound() const override;
    void MakeAtom() override;
    // One line: the oval (cx, cy, rx, ry, rotation) and the pattern; then the trailing line.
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
    // The oval and the pattern, then the common part.
    void Serialize(CKivArchive& ar) override;
    void DrawAtoms(KivDrawAtoms& out) const override;

    static const char* Name() { return "OVAL"; }

    // The pattern is reduced modulo the installed patterns; a loaded one is kept as read.
    void Set(const CKivOval& oval, int pattern, int layer, const CKivStream& tag);
    const CKivOval& GetOval() const { return oval_; }

private:
    CKivOval oval_;
    std::int32_t pattern_ = 0;
};
