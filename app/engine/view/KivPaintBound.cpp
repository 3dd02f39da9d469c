#include "app/engine/view/KivPaintBound.h"

#include <algorithm>
#include <cmath>

#include "base/CKivArc.h"
#include "base/CKivCircle.h"
#include "base/CKivFont.h"
#include "base/CKivLine.h"
#include "base/CKivList.h"
#include "base/CKivPoint.h"
#include "model/elements/CKivDrawAtom.h"
#include "model/elements/CKivObject.h"

namespace {

bool Finite(const CKivRect& r) {
    return std::isfinite(r.p1.x) && std::isfinite(r.p1.y) && std::isfinite(r.p2.x) &&
           std::isfinite(r.p2.y);
}

// A union that takes a box at the origin of no size as a box like any other (CKivRect's own
// union reads that as "none").
class Extent {
public:
    void Add(const CKivRect& r) {
        const CKivRect ordered(r.p1, r.p2);
        if (!Finite(ordered)) return;
        if (!any_) {
            box_ = ordered;
            any_ = true;
            return;
        }
        box_ |= ordered;
    }
    void Add(const CKivPoint& p, double reach) {
        Add(CKivRect(p - CKivPoint(reach, reach), p + CKivPoint(reach, reach)));
    }
    bool Get(CKivRect& out) const {
        if (any_) out = box_;
        return any_;
    }

private:
    CKivRect box_;
    bool any_ = false;
};

void AddAtom(const CKivDrawAtom& atom, Extent& extent) {
    switch (atom.GetKind()) {
        case DRAW_LINE:
            if (const CKivLine* l = atom.GetLine()) extent.Add(CKivRect(l->p1, l->p2));
            break;
        case DRAW_ARROW:
            // Every line-end figure lies within its length plus its spread of the end it sits on.
            if (const CKivLine* l = atom.GetLine(); l && atom.GetArrowSize()) {
                const CKivPoint& size = *atom.GetArrowSize();
                const double reach = std::fabs(size.x) + std::fabs(size.y);
                extent.Add(l->p1, reach);
                extent.Add(l->p2, reach);
            }
            break;
        case DRAW_CIRCLE:
            if (const CKivCircle* c = atom.GetCircle()) extent.Add(c->GetBound());
            break;
        case DRAW_ARC:
            if (const CKivArc* a = atom.GetArc()) extent.Add(a->GetBound());
            break;
        case DRAW_TEXT:
            if (atom.GetPosition() && atom.GetText() && atom.GetFont()) {
                const CKivFont& font = *atom.GetFont();
                // A device font's glyph may be wider than its cell or reach above it: half a
                // character all round.
                const double reach =
                    std::max({std::fabs(font.width), std::fabs(font.height)}) / 2.0;
                const CKivRect box = font.GetBound(*atom.GetPosition(), *atom.GetText());
                extent.Add(CKivRect(box.p1 - CKivPoint(reach, reach),
                                    box.p2 + CKivPoint(reach, reach)));
            }
            break;
        case DRAW_MARK:
            if (const CKivPoint* p = atom.GetPosition()) extent.Add(*p, 0.0);
            break;
        case DRAW_OLE:
        case DRAW_RECT:
            if (const CKivRect* r = atom.GetRect()) extent.Add(*r);
            break;
    }
}

}  // namespace

bool KivPaintBound(const CKivObject& object, CKivRect& out) {
    Extent extent;
    extent.Add(object.GetBound());
    // One buffer for every element: the index asks this of each element it lists.
    static thread_local KivDrawAtoms atoms;
    atoms.clear();
    object.DrawAtoms(atoms);
    for (const CKivDrawAtom& atom : atoms) AddAtom(atom, extent);
    return extent.Get(out);
}
