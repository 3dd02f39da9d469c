#pragma once

#include <cstdint>

#include "base/CKivPoint.h"
#include "model/KivObjApi.h"
#include "model/elements/CKivObject.h"

// A point mark: a position and a mark type, the number of a figure in the installed mark list.
// The position is its one snap point; it has no hit-test atoms and no line pattern. Paper
// millimetres.
class KIV_OBJ_API CKivObMark : public CKivObject {
public:
    CKivObMark(CKivInst* inst, CKivConfig* config);
    ~CKivObMark() override;

    // The distance to the position.
    double Distance(const CKivPoint& p) const override;
    // The box of the position alone.
    CKivRect MakeBound() const override;
    void MakeAtom() override;
    // One line: position, type; then the trailing line. The type is kept as read.
    int Xdf4Load(CKivFile& file) override;
    int Xdf4Save(CKivFile& file) const override;
    const char* GetName() const override { return Name(); }
    void Move(const CKivPoint& d) override;
    void Magnify(const CKivPoint& base, const CKivPoint& factors) override;
    void Roll(const CKivPoint& centre, const CKivAngle& a) override;
    void Mirror(const CKivLine& axis) override;
    void CloneObject(CKivConfig* target, const CKivPoint& offset,
                     CKivList<CKivObject*>& out) const override;
    // Position, type, then the base record.
    void Serialize(CKivArchive& ar) override;
    // One DRAW_MARK.
    void DrawAtoms(KivDrawAtoms& out) const override;

    static const char* Name() { return "MARK"; }

    // The type is reduced modulo the number of installed marks; without installation settings
    // or with no mark installed it stays as given.
    void Set(const CKivPoint& position, int type, int layer, const CKivStream& tag);
    const CKivPoint& GetPosition() const { return position_; }
    int GetType() const { return type_; }

private:
    CKivPoint position_;
    std::int32_t type_ = 0;
};
