#pragma once

#include "base/CKivFont.h"
#include "base/CKivPoint.h"
#include "base/CKivStream.h"
#include "model/KivObjApi.h"
#include "model/elements/CKivObject.h"

// A text placed in the drawing: a placing point, the text (CP932; a line break is backslash and
// "n") and a text style, which gives the character sizes, the direction and which point of the
// text block the placing point is. It has no hit-test atoms and no snap points: bound, distance
// and window test come from the style's metrics. Coordinates are paper millimetres.
class KIV_OBJ_API CKivObText : public CKivObject {
public:
    CKivObText(CKivInst* inst, CKivConfig* config);
    ~CKivObText() override;

    // 0 inside the text block or on its border, else the distance to its nearest edge.
    double Distance(const CKivPoint& p) const override;
    CKivPoint BasePoint() const override { return pos_; }
    // The axis-parallel box around the placed text.
    CKivRect MakeBound() const override;
    void MakeAtom() override;
    // Position and style on one line, the text on the next, then the trailing line. Blanks and
    // commas at the two ends of the text do not survive the file.
    int Xdf4Load(CKivFile& file) override;
    int Xdf4Save(CKivFile& file) const override;
    const char* GetName() const override { return Name(); }
    int IsInside(const CKivRect& r) const override;
    void Move(const CKivPoint& d) override;
    void Magnify(const CKivPoint& base, const CKivPoint& factors) override;
    void Roll(const CKivPoint& centre, const CKivAngle& a) override;
    void Mirror(const CKivLine& axis) override;
    void CloneObject(CKivConfig* target, const CKivPoint& offset,
                     CKivList<CKivObject*>& out) const override;
    // Position, style, text, then the base record.
    void Serialize(CKivArchive& ar) override;
    // One DRAW_TEXT.
    void DrawAtoms(KivDrawAtoms& out) const override;

    static const char* Name() { return "TEXT"; }

    void Set(const CKivPoint& pos, const CKivStream& text, const CKivFont& font, int layer,
             const CKivStream& tag);
    const CKivPoint& GetPos() const { return pos_; }
    const CKivStream& GetStr() const { return text_; }
    const CKivFont& GetFont() const { return font_; }

private:
    CKivPoint pos_;
    CKivStream text_;
    CKivFont font_;
};
