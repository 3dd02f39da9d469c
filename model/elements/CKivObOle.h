#pragma once

#include <cstdint>

#include "base/CKivRect.h"
#include "model/KivObjApi.h"
#include "model/elements/CKivObject.h"

class CKivOleItem;  // the program's embedded-object item; the model never looks inside

// An embedded object: an axis-parallel frame in which the program shows one of its items. The
// element keeps only the item's 32-bit id, which the program gives it and which both files
// store; the item itself is found through the drawing (CKivConfig::FindOleItem) whenever it is
// needed. The frame's edges are the hit-test atoms and its corners the snap points; it is picked
// only from inside the frame. It neither turns nor reflects. Paper millimetres.
class KIV_OBJ_API CKivObOle : public CKivObject {
public:
    CKivObOle(CKivInst* inst, CKivConfig* config);
    ~CKivObOle() override;

    // 0 inside the frame or on its border, else -1 (not pickable).
    double Distance(const CKivPoint& p) const override;
    CKivRect MakeBound() const override { return frame_; }
    void MakeAtom() override;
    // One line: frame, item id; then the trailing line.
    int Xdf4Load(CKivFile& file) override;
    int Xdf4Save(CKivFile& file) const override;
    const char* GetName() const override { return Name(); }
    void Move(const CKivPoint& d) override;
    void Magnify(const CKivPoint& base, const CKivPoint& factors) override;
    // Nothing at all: an embedded item is always shown upright.
    void Roll(const CKivPoint& centre, const CKivAngle& a) override;
    void Mirror(const CKivLine& axis) override;
    // The copy shows the same item id until the program gives it a clone of its own.
    void CloneObject(CKivConfig* target, const CKivPoint& offset,
                     CKivList<CKivObject*>& out) const override;
    // Frame, item id, then the base record.
    void Serialize(CKivArchive& ar) override;
    // DRAW_OLE when the drawing knows an item by the id; then DRAW_RECT of the frame, always.
    void DrawAtoms(KivDrawAtoms& out) const override;

    static const char* Name() { return "OLE"; }

    // The item id is not touched.
    void Set(const CKivRect& frame, int layer, const CKivStream& tag);
    // 0 is no item.
    void SetItemId(std::uint32_t id) { item_ = id; }
    std::uint32_t GetItemId() const { return item_; }
    // The program's item saved under the id; null for id 0, without a drawing, or when the
    // drawing knows no item by it (a file naming an item the document lost).
    CKivOleItem* GetOleItem() const;
    const CKivRect& GetRect() const { return frame_; }

private:
    std::uint32_t item_ = 0;
    CKivRect frame_;
};
