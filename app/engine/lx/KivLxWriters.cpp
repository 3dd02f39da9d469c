// The element writers of the plug-in interface and the marker that closes an undo step.

#include "app/engine/lx/KivLx.h"

#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/engine/lx/KivLxCheck.h"
#include "app/engine/lx/KivLxGroupDepth.h"
#include "app/engine/lx/KivLxUnits.h"
#include "base/CKivArc.h"
#include "base/CKivCircle.h"
#include "base/CKivEllipse.h"
#include "base/CKivLine.h"
#include "base/CKivOval.h"
#include "base/CKivSpline.h"
#include "model/elements/CKivObArc.h"
#include "model/elements/CKivObCircle.h"
#include "model/elements/CKivObCompose.h"
#include "model/elements/CKivObEllipse.h"
#include "model/elements/CKivObHatchL.h"
#include "model/elements/CKivObLeader.h"
#include "model/elements/CKivObLine.h"
#include "model/elements/CKivObLoop.h"
#include "model/elements/CKivObMark.h"
#include "model/elements/CKivObOval.h"
#include "model/elements/CKivObSizeA.h"
#include "model/elements/CKivObSizeC.h"
#include "model/elements/CKivObSizeN.h"
#include "model/elements/CKivObSpline.h"
#include "model/elements/CKivObText.h"
#include "model/settings/CKivInst.h"

namespace {

using kiv::lx::PaperList;
using kiv::lx::ToPaper;

// Layer and line type of a new drawing element.
struct Attributes {
    // The two values a writer needs from the drawing's current settings; they are chosen together
    // by DrawingAttributes, so that an auxiliary element never gets the layer of one kind with the
    // line type of the other.
    int layer;
    int pattern;
};
// Any nonzero aux selects the auxiliary layer with its own pattern from the layer settings; the
// style's LinePattern counts only for ordinary elements.
Attributes DrawingAttributes(const CKivDoc& d, int aux) {
    if (aux != 0) return {d.Layer.WriteAux, d.Layer.WritePattern};
    return {d.Layer.WriteActive, d.Style.LinePattern};
}
// Dimensions and leaders go to the dimension layer when the drawing asks for it.
int DimensionLayer(const CKivDoc& d, int aux) {
    // The auxiliary request is tested first, so it wins even when WriteSizeFlag would send
    // dimensions to their own layer. With aux 0 and the flag 0, a dimension lands on the active
    // layer like any other element.
    if (aux != 0) return d.Layer.WriteAux;
    return d.Layer.WriteSizeFlag != 0 ? d.Layer.WriteSize : d.Layer.WriteActive;
}
// The caller only switches the setting on or off: any nonzero position gives the drawing's own
// SizePosition, not the number passed in.
int Centring(const CKivDoc& d, int position) { return position != 0 ? d.Size.SizePosition : 0; }

// Held until the history takes it, so that a failing Set leaks nothing.
template <class E>
std::unique_ptr<E> Make(CKivDoc& d) {
    // The element is tied to this drawing from the start. LX_dbset_compose later compares
    // GetConfig() with the drawing, so an element made for one drawing cannot be grouped in
    // another.
    return std::make_unique<E>(&d.GetInst(), &d);
}

// Into the history (which owns it from here and empties the redo list), then on display and
// drawn in every view: only what was newly displayed is drawn.
CKivObject* Commit(CKivDoc& d, std::unique_ptr<CKivObject> owned, bool display = true) {
    // Ownership is given up here because the history holds the raw pointer from the next call on;
    // keeping the unique_ptr as well would delete the element twice. The pointer returned is
    // therefore borrowed, and the caller must not free it.
    CKivObject* element = owned.release();
    d.HistoryAdd(element);
    d.SetModifiedFlag();
    // DisplayAppend fills the list with what it newly put on display, and only that list is drawn.
    // A group skips the step, as its members were displayed when they were written.
    if (display) {
        CKivList<CKivObject*> shown;
        d.DisplayAppend(element, shown);
        d.DrawList(shown);
    }
    return element;
}

// What closing a step gives in a drawing without history: a boundary of no drawing, so that a
// plug-in still tells a closed step from a refused handle, and no edit, group or undo takes it.
// It is never freed: a plug-in may keep it as long as any result.
CKivObject* NoStep() {
    // A function-local static is made once, on the first call, so every such answer is the same
    // pointer and costs no further allocation.
    static CKivObject* const none = new CKivObject(nullptr, nullptr, OB_STEP);
    return none;
}

// Common frame of the writers: the body gets the drawing as a reference, and the null handed over
// beside it is typed so that the result type is CKivObject* and not nullptr_t. Being noexcept, it
// ends the process rather than let an exception that got past KivLxRun unwind into a plug-in.
template <class Body>
CKivObject* Write(CKivDoc* doc, Body&& body) noexcept {
    return KivLxRun(doc, static_cast<CKivObject*>(nullptr), std::forward<Body>(body));
}

// Serves the spline, loop and fill writers. A closed curve becomes a CKivObLoop, which takes no
// arrow type; an open one becomes a CKivObSpline, which does.
CKivObject* WritePoints(CKivDoc* doc, CKivVoidList* points, int aux, bool closed, const char* tag) {
    return Write(doc, [&](CKivDoc& d) -> CKivObject* {
        if (points == nullptr) return nullptr;
        // The list inside holds bare pointers to copies that this object owns, so it has to stay
        // in scope while the spline is built from them. Null entries are skipped: three points and
        // a null give a curve through three points.
        const PaperList<CKivPoint> paper(d, *points);
        const CKivSpline spline(paper.Get());
        const Attributes a = DrawingAttributes(d, aux);
        if (closed) {
            auto e = Make<CKivObLoop>(d);
            e->Set(spline, a.pattern, a.layer, tag);
            return Commit(d, std::move(e));
        }
        auto e = Make<CKivObSpline>(d);
        e->Set(spline, a.pattern, d.Style.ArrowType, a.layer, tag);
        return Commit(d, std::move(e));
    });
}

}  // namespace

extern "C" {

// Only the layer half of the attributes is used; a mark has a mark type from the style in place of
// a line pattern.
CKivObject* LX_dbset_mark(CKivDoc* doc, CKivPoint* position, int aux) {
    return Write(doc, [&](CKivDoc& d) -> CKivObject* {
        if (position == nullptr) return nullptr;
        auto e = Make<CKivObMark>(d);
        e->Set(ToPaper(d, *position), d.Style.MarkType, DrawingAttributes(d, aux).layer,
               "tagMark");
        return Commit(d, std::move(e));
    });
}

// Both end points are converted with the grid origin. The caller's line is only read, so it may be
// reused for the next call in drawing units.
CKivObject* LX_dbset_line(CKivDoc* doc, CKivLine* line, int aux) {
    return Write(doc, [&](CKivDoc& d) -> CKivObject* {
        if (line == nullptr) return nullptr;
        const Attributes a = DrawingAttributes(d, aux);
        auto e = Make<CKivObLine>(d);
        e->Set(ToPaper(d, *line), a.pattern, d.Style.ArrowType, a.layer, "tagLine");
        return Commit(d, std::move(e));
    });
}

// The centre is converted as a point and the radius as a length. At scale 1/2 with the origin at
// paper (10, 20), centre (4, 0) with radius 6 becomes centre (12, 20) with radius 3; adding the
// origin to the radius would spoil it.
CKivObject* LX_dbset_circle(CKivDoc* doc, CKivCircle* circle, int aux) {
    return Write(doc, [&](CKivDoc& d) -> CKivObject* {
        if (circle == nullptr) return nullptr;
        const Attributes a = DrawingAttributes(d, aux);
        auto e = Make<CKivObCircle>(d);
        e->Set(ToPaper(d, *circle), a.pattern, a.layer, "tagCircle");
        return Commit(d, std::move(e));
    });
}

// Only the circle under the arc is converted; the rest of the arc is copied as given, since angles
// do not change with the scale.
CKivObject* LX_dbset_arc(CKivDoc* doc, CKivArc* arc, int aux) {
    return Write(doc, [&](CKivDoc& d) -> CKivObject* {
        if (arc == nullptr) return nullptr;
        const Attributes a = DrawingAttributes(d, aux);
        auto e = Make<CKivObArc>(d);
        e->Set(ToPaper(d, *arc), a.pattern, d.Style.ArrowType, a.layer, "tagArc");
        return Commit(d, std::move(e));
    });
}

// The two radii are converted one by one as lengths, although they are stored as a point, so the
// grid origin must not enter them.
CKivObject* LX_dbset_oval(CKivDoc* doc, CKivOval* oval, int aux) {
    return Write(doc, [&](CKivDoc& d) -> CKivObject* {
        if (oval == nullptr) return nullptr;
        const Attributes a = DrawingAttributes(d, aux);
        auto e = Make<CKivObOval>(d);
        e->Set(ToPaper(d, *oval), a.pattern, a.layer, "tagOval");
        return Commit(d, std::move(e));
    });
}

CKivObject* LX_dbset_ellipse(CKivDoc* doc, CKivEllipse* ellipse, int aux) {
    return Write(doc, [&](CKivDoc& d) -> CKivObject* {
        if (ellipse == nullptr) return nullptr;
        const Attributes a = DrawingAttributes(d, aux);
        // A copy is changed rather than the caller's ellipse. Only its oval is in drawing units;
        // what else the ellipse holds passes through unchanged.
        CKivEllipse paper(*ellipse);
        paper.oval = ToPaper(d, ellipse->oval);
        auto e = Make<CKivObEllipse>(d);
        e->Set(paper, a.pattern, d.Style.ArrowType, a.layer, "tagEllipse");
        return Commit(d, std::move(e));
    });
}

// However many lines come in, they make one element and so one history entry. Null entries in the
// list are left out.
CKivObject* LX_dbset_hatch_line(CKivDoc* doc, CKivVoidList* lines, int aux) {
    return Write(doc, [&](CKivDoc& d) -> CKivObject* {
        if (lines == nullptr) return nullptr;
        const PaperList<CKivLine> paper(d, *lines);
        const Attributes a = DrawingAttributes(d, aux);
        auto e = Make<CKivObHatchL>(d);
        e->Set(paper.Get(), a.pattern, a.layer, "tagHatchL");
        return Commit(d, std::move(e));
    });
}

CKivObject* LX_dbset_spline(CKivDoc* doc, CKivVoidList* points, int aux) {
    return WritePoints(doc, points, aux, false, "tagSpline");
}
CKivObject* LX_dbset_loop(CKivDoc* doc, CKivVoidList* points, int aux) {
    return WritePoints(doc, points, aux, true, "tagLoop");
}
// Builds the same kind of element as LX_dbset_loop; only the tag tells the two apart.
CKivObject* LX_dbset_fill(CKivDoc* doc, CKivVoidList* points, int aux) {
    return WritePoints(doc, points, aux, true, "tagFill");
}

// Text follows the layer rule of drawing elements, not that of dimensions, and takes its font from
// the text settings.
CKivObject* LX_dbset_text(CKivDoc* doc, CKivPoint* position, CKivStream* text, int aux) {
    return Write(doc, [&](CKivDoc& d) -> CKivObject* {
        if (position == nullptr || text == nullptr) return nullptr;
        auto e = Make<CKivObText>(d);
        e->Set(ToPaper(d, *position), *text, d.Text.TextFont, DrawingAttributes(d, aux).layer,
               "tagText");
        return Commit(d, std::move(e));
    });
}

CKivObject* LX_dbset_size_n(CKivDoc* doc, int kind, CKivLine* line, CKivPoint* pass,
                            CKivPoint* textPos, CKivStream* text, int prefix, int aux,
                            int position) {
    return Write(doc, [&](CKivDoc& d) -> CKivObject* {
        if (line == nullptr || pass == nullptr || textPos == nullptr || text == nullptr)
            return nullptr;
        // The mark is put before the caller's text in a new stream, so the text passed in stays as
        // it was.
        const CKivStream value = prefix != 0 ? d.Size.SizeNormal + *text : *text;
        auto e = Make<CKivObSizeN>(d);
        e->Set(kind, ToPaper(d, *line), ToPaper(d, *pass), ToPaper(d, *textPos), value,
               d.Number.NumberFont, d.Size.SizeStyle, Centring(d, position), 0,
               DimensionLayer(d, aux), "tagSizeN");
        return Commit(d, std::move(e));
    });
}

CKivObject* LX_dbset_size_c(CKivDoc* doc, int kind, CKivCircle* circle, CKivAngle* direction,
                            CKivPoint* textPos, CKivStream* text, int prefix, int aux,
                            int position) {
    return Write(doc, [&](CKivDoc& d) -> CKivObject* {
        if (circle == nullptr || direction == nullptr || textPos == nullptr || text == nullptr)
            return nullptr;
        CKivStream value = *text;
        // The mark depends on the kind: 3 gets the radius mark, 4 the diameter mark. With any
        // other kind the text stays bare, even when prefix is set.
        if (prefix != 0 && kind == 3) value = d.Size.SizeRadius + *text;
        if (prefix != 0 && kind == 4) value = d.Size.SizeDiameter + *text;
        auto e = Make<CKivObSizeC>(d);
        e->Set(kind, ToPaper(d, *circle), *direction, ToPaper(d, *textPos), value,
               d.Number.NumberFont, d.Size.SizeStyle, Centring(d, position), 0,
               DimensionLayer(d, aux), "tagSizeC");
        return Commit(d, std::move(e));
    });
}

CKivObject* LX_dbset_size_a(CKivDoc* doc, int kind, CKivArc* arc, CKivPoint* p1, CKivPoint* p2,
                            CKivPoint* textPos, CKivStream* text, int prefix, int aux,
                            int position) {
    return Write(doc, [&](CKivDoc& d) -> CKivObject* {
        if (arc == nullptr || p1 == nullptr || p2 == nullptr || textPos == nullptr ||
            text == nullptr)
            return nullptr;
        CKivStream value = *text;
        // Here the mark follows the text for kind 5 and goes before it for kind 6, in spite of the
        // parameter's name. Other kinds leave the text as given.
        if (prefix != 0 && kind == 5) value = *text + d.Size.SizeAngle;
        if (prefix != 0 && kind == 6) value = d.Size.SizeNormal + *text;
        auto e = Make<CKivObSizeA>(d);
        e->Set(kind, ToPaper(d, *arc), ToPaper(d, *p1), ToPaper(d, *p2), ToPaper(d, *textPos),
               value, d.Number.NumberFont, d.Size.SizeStyle, Centring(d, position), 0,
               DimensionLayer(d, aux), "tagSizeA");
        return Commit(d, std::move(e));
    });
}

CKivObject* LX_dbset_leader(CKivDoc* doc, CKivVoidList* points, CKivAngle* angle, int decoration,
                            CKivPoint* textPos, CKivStream* text, int aux) {
    return Write(doc, [&](CKivDoc& d) -> CKivObject* {
        if (points == nullptr || angle == nullptr || textPos == nullptr || text == nullptr)
            return nullptr;
        const PaperList<CKivPoint> paper(d, *points);
        auto e = Make<CKivObLeader>(d);
        // The points and the text position are converted, but the angle is passed on as given. A
        // leader mixes two groups of settings: the font comes from the text settings, the style
        // and layer from those of dimensions.
        e->Set(paper.Get(), *angle, decoration, ToPaper(d, *textPos), *text, d.Text.TextFont,
               d.Size.SizeStyle, 0, DimensionLayer(d, aux), "tagLeader");
        return Commit(d, std::move(e));
    });
}

// All or nothing: the whole list is checked before the group is made, so one unfit member returns
// null with no element changed and nothing recorded.
CKivObject* LX_dbset_compose(CKivDoc* doc, CKivList<CKivObject*>* members) {
    return Write(doc, [&](CKivDoc& d) -> CKivObject* {
        if (members == nullptr) return nullptr;
        // A member of another drawing, a deleted one, one already in a group, a step marker or
        // the same element twice would leave owners and undo records that no longer agree; a
        // group nested deeper than the drawing files allow could not be edited or saved.
        std::unordered_set<const CKivObject*> seen;
        for (CKivNode* p = members->GetHeadPosition(); p != nullptr;) {
            const CKivObject* m = members->GetNext(p);
            // The null test has to come first, as the others dereference the member. Inserting
            // into the set fails on a repeat, so the list {a, a} is refused at its second entry.
            // The depth test uses >= because the new group adds a level above its members: one
            // already at kMaxDepth would end up one too deep.
            if (m == nullptr || m->GetConfig() != &d || !m->IsAlive() ||
                m->GetOwner() != nullptr || m->GetId() == OB_STEP || !seen.insert(m).second ||
                kiv::lx::GroupDepth(*m) >= KivGroupDepthLimit::kMaxDepth)
                return nullptr;
        }
        auto group = Make<CKivObCompose>(d);
        group->Set(*members, "tagCompose");
        // Its members are on display already; the group is found through their owner.
        return Commit(d, std::move(group), false);
    });
}

// Two calls in a row return the same boundary: the second finds nothing to close, falls through to
// the history's tail and does not touch the modified flag.
CKivObject* LX_dbset_count(CKivDoc* doc) {
    return Write(doc, [](CKivDoc& d) -> CKivObject* {
        if (CKivObject* boundary = d.CloseStep(&d.GetInst())) {
            d.SetModifiedFlag();
            return boundary;
        }
        // Nothing written since the last boundary (an import that made no element, say): that
        // boundary is the step's.
        return d.HistoryCount() == 0 ? NoStep() : d.GetHistory().GetTail();
    });
}

}  // extern "C"
