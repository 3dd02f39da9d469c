// Rubber bands: the temporary shapes a plug-in draws while it waits for an input.
//
// Each function builds one element on the stack, draws it through the view the engine names in
// the record, and drops it again: it never enters the history or a display list. The engine has
// already set the exclusive-or pen, so a shape drawn twice vanishes; the functions must therefore
// draw exactly the same atoms for the same arguments every time.

#include "app/engine/lx/KivLx.h"

#include <cmath>

#include "app/engine/document/CKivDoc.h"
#include "app/engine/command/KivPluginProtocol.h"
#include "app/engine/lx/KivLxUnits.h"
#include "app/engine/lx/KivLxCheck.h"
#include "app/engine/view/CKivRenderer.h"
#include "base/CKivAngle.h"
#include "base/CKivArrow.h"
#include "base/CKivFont.h"
#include "base/CKivRect.h"
#include "base/CKivSize.h"
#include "base/CKivSpline.h"
#include "base/CKivStream.h"
#include "model/elements/CKivObArc.h"
#include "model/elements/CKivObCircle.h"
#include "model/elements/CKivObEllipse.h"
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

namespace {

using kiv::lx::PaperList;
using kiv::lx::ToPaper;

// Temporary elements are on no layer, solid, without line ends or tag.
constexpr int kNoLayer = -1;
constexpr int kSolid = 0;
const CKivStream kNoTag;

// Radii below this make an oval nothing worth drawing.
constexpr double kDegenerateRadius = 1e-8;

// Runs body(view, document) only inside Ex_Rubber: elsewhere the record names no view. Nothing
// thrown (short of memory) may reach the plug-in.
template <class Body>
void Rubber(RubberData* rubber, Body&& body) noexcept {
    // The callbacks passed in capture the entry point's parameters by reference. That is sound
    // because body runs here, before the entry point returns, and is not stored.
    try {
        // With any of the three missing, nothing is drawn and the plug-in gets no error. The
        // bodies receive references, so they need not test the view or the document again.
        if (rubber == nullptr || rubber->view == nullptr || rubber->document == nullptr) return;
        body(*rubber->view, *rubber->document);
    } catch (...) {
        // By the time this runs, unwinding has already destroyed the temporary element and any
        // converted point list of the body.
        KivLxCaught();
    }
}

// A temporary element of the drawing, made as the drawing's own elements are.
template <class E>
E Temporary(CKivDoc& d) {
    // The element is built straight into the caller's variable. It has no shape yet: each caller
    // must follow with Set, and with DrawObject after that.
    return E(&d.GetInst(), &d);
}

// Expects paper coordinates, so callers convert first. This lets LX_rubber_infinity and
// LX_rubber_rect work out their lines on paper and hand them over without a second conversion.
void DrawLine(CKivRenderer& view, CKivDoc& d, const CKivLine& paper) {
    auto e = Temporary<CKivObLine>(d);
    e.Set(paper, kSolid, CKivArrow(), kNoLayer, kNoTag);
    view.DrawObject(&e);
}

// Both radii must be tiny for the shape to be dropped: radii 5 and 0 still draw, 0 and 1e-9 do
// not. fabs makes a negative radius count by its size, so -5 is not degenerate.
bool Degenerate(const CKivOval& oval) {
    return std::fabs(oval.radii.x) < kDegenerateRadius &&
           std::fabs(oval.radii.y) < kDegenerateRadius;
}

// Shared by LX_rubber_spline and LX_rubber_loop. The points are converted to paper, a spline is
// made from them, and closed picks the element class that draws it.
void DrawSpline(RubberData* rubber, CKivVoidList* points, bool closed) {
    Rubber(rubber, [&](CKivRenderer& view, CKivDoc& d) {
        if (points == nullptr) return;
        // Declared before the spline made from it, so the converted points are destroyed after the
        // spline and the element are gone. The caller's list is only the source.
        const PaperList<CKivPoint> paper(d, *points);
        const CKivSpline spline(paper.Get());
        // The two classes take different Set arguments: the open curve has ends and so needs a
        // CKivArrow, the loop has none.
        if (closed) {
            auto e = Temporary<CKivObLoop>(d);
            e.Set(spline, kSolid, kNoLayer, kNoTag);
            view.DrawObject(&e);
        } else {
            auto e = Temporary<CKivObSpline>(d);
            e.Set(spline, kSolid, CKivArrow(), kNoLayer, kNoTag);
            view.DrawObject(&e);
        }
    });
}

}  // namespace

extern "C" {

void LX_rubber_mark(RubberData* rubber, CKivPoint* position, int kind) {
    Rubber(rubber, [&](CKivRenderer& view, CKivDoc& d) {
        if (position == nullptr) return;
        auto e = Temporary<CKivObMark>(d);
        // Only the position is converted; kind goes to the element as given, with no range check
        // here.
        e.Set(ToPaper(d, *position), kind, kNoLayer, kNoTag);
        view.DrawObject(&e);
    });
}

void LX_rubber_line(RubberData* rubber, CKivLine* line) {
    Rubber(rubber, [&](CKivRenderer& view, CKivDoc& d) {
        if (line != nullptr) DrawLine(view, d, ToPaper(d, *line));
    });
}

void LX_rubber_infinity(RubberData* rubber, CKivLine* line) {
    Rubber(rubber, [&](CKivRenderer& view, CKivDoc& d) {
        if (line == nullptr) return;
        // Converted before it is lengthened, so the huge factor below is applied to paper values
        // and the far ends are not put through the conversion.
        const CKivLine paper = ToPaper(d, *line);
        // Far beyond any view both ways; the renderer clips it in double precision.
        const CKivPoint far = (paper.p2 - paper.p1) * 1e10;
        // Ends (0,0) and (10,0) on paper give far = (1e11,0), so the line runs from (-1e11,0) to
        // about (1e11,0). If both ends coincide, far is zero and the line stays a single point.
        DrawLine(view, d, CKivLine(paper.p1 - far, paper.p2 + far));
    });
}

void LX_rubber_circle(RubberData* rubber, CKivCircle* circle) {
    Rubber(rubber, [&](CKivRenderer& view, CKivDoc& d) {
        if (circle == nullptr) return;
        auto e = Temporary<CKivObCircle>(d);
        e.Set(ToPaper(d, *circle), kSolid, kNoLayer, kNoTag);
        view.DrawObject(&e);
    });
}

void LX_rubber_arc(RubberData* rubber, CKivArc* arc) {
    Rubber(rubber, [&](CKivRenderer& view, CKivDoc& d) {
        if (arc == nullptr) return;
        auto e = Temporary<CKivObArc>(d);
        e.Set(ToPaper(d, *arc), kSolid, CKivArrow(), kNoLayer, kNoTag);
        view.DrawObject(&e);
    });
}

void LX_rubber_oval(RubberData* rubber, CKivOval* oval) {
    Rubber(rubber, [&](CKivRenderer& view, CKivDoc& d) {
        // The null test has to come first, since Degenerate reads the oval. The radii are compared
        // as the plug-in gave them, before conversion to paper.
        if (oval == nullptr || Degenerate(*oval)) return;
        auto e = Temporary<CKivObOval>(d);
        e.Set(ToPaper(d, *oval), kSolid, kNoLayer, kNoTag);
        view.DrawObject(&e);
    });
}

void LX_rubber_ellipse(RubberData* rubber, CKivEllipse* ellipse) {
    Rubber(rubber, [&](CKivRenderer& view, CKivDoc& d) {
        // Only the radii of the underlying oval are tested; the other values of the ellipse do not
        // affect whether it is drawn.
        if (ellipse == nullptr || Degenerate(ellipse->oval)) return;
        auto e = Temporary<CKivObEllipse>(d);
        e.Set(ToPaper(d, *ellipse), kSolid, CKivArrow(), kNoLayer, kNoTag);
        view.DrawObject(&e);
    });
}

void LX_rubber_rect(RubberData* rubber, CKivRect* rect) {
    Rubber(rubber, [&](CKivRenderer& view, CKivDoc& d) {
        if (rect == nullptr) return;
        const CKivRect paper(ToPaper(d, rect->p1), ToPaper(d, rect->p2));  // normalised
        // Always from the minimum corner round, so that corners given in any order draw the
        // same sides and a second call erases the first.
        const CKivLine sides[] = {{paper.p1, paper.P21()},
                                  {paper.P21(), paper.p2},
                                  {paper.p2, paper.P12()},
                                  {paper.P12(), paper.p1}};
        // Each side starts where the one before ended, and the last returns to p1. They are
        // already in paper coordinates, so ToPaper must not be applied again.
        for (const CKivLine& side : sides) DrawLine(view, d, side);
    });
}

void LX_rubber_lines(RubberData* rubber, CKivLine* lines, int count) {
    Rubber(rubber, [&](CKivRenderer& view, CKivDoc& d) {
        if (lines == nullptr) return;
        // A count of zero or less draws nothing. The array must hold at least count lines, as its
        // length cannot be checked here.
        for (int i = 0; i < count; ++i) DrawLine(view, d, ToPaper(d, lines[i]));
    });
}

void LX_rubber_line_list(RubberData* rubber, CKivVoidList* lines) {
    Rubber(rubber, [&](CKivRenderer& view, CKivDoc& d) {
        if (lines == nullptr) return;
        // GetNext returns the entry at p and moves p on, which is why the loop has no step of its
        // own. Nothing is removed, so list and lines stay the caller's.
        for (CKivNode* p = lines->GetHeadPosition(); p != nullptr;) {
            // The list stores untyped pointers and the cast checks nothing, so every entry must be
            // a CKivLine or null; null entries are skipped.
            if (const auto* line = static_cast<const CKivLine*>(lines->GetNext(p)))
                DrawLine(view, d, ToPaper(d, *line));
        }
    });
}

void LX_rubber_spline(RubberData* rubber, CKivVoidList* points) {
    DrawSpline(rubber, points, false);
}

// The same points give a different curve here than in LX_rubber_spline, so a shape must be erased
// through the function that drew it.
void LX_rubber_loop(RubberData* rubber, CKivVoidList* points) {
    DrawSpline(rubber, points, true);
}

void LX_rubber_size_n(RubberData* rubber, int kind, CKivLine* line, CKivPoint* pass,
                      CKivPoint* textPos, CKivSize* style, CKivFont* font, CKivStream* text,
                      int position) {
    Rubber(rubber, [&](CKivRenderer& view, CKivDoc& d) {
        // Unlike the outputs of the LX_dbget readers, none of these pointers is optional: each is
        // dereferenced below, so one null drops the whole shape.
        if (line == nullptr || pass == nullptr || textPos == nullptr || style == nullptr ||
            font == nullptr || text == nullptr)
            return;
        auto e = Temporary<CKivObSizeN>(d);
        // Set takes text, font, style, the reverse of this function's parameter order. The
        // geometry is converted to paper, while font and style are passed on as given.
        e.Set(kind, ToPaper(d, *line), ToPaper(d, *pass), ToPaper(d, *textPos), *text, *font,
              *style, position, kSolid, kNoLayer, kNoTag);
        view.DrawObject(&e);
    });
}

void LX_rubber_size_c(RubberData* rubber, int kind, CKivCircle* circle, CKivAngle* direction,
                      CKivPoint* textPos, CKivSize* style, CKivFont* font, CKivStream* text,
                      int position) {
    Rubber(rubber, [&](CKivRenderer& view, CKivDoc& d) {
        if (circle == nullptr || direction == nullptr || textPos == nullptr ||
            style == nullptr || font == nullptr || text == nullptr)
            return;
        auto e = Temporary<CKivObSizeC>(d);
        // The direction is an angle and goes through unconverted; only the circle and the text
        // position change to paper.
        e.Set(kind, ToPaper(d, *circle), *direction, ToPaper(d, *textPos), *text, *font, *style,
              position, kSolid, kNoLayer, kNoTag);
        view.DrawObject(&e);
    });
}

void LX_rubber_size_a(RubberData* rubber, int kind, CKivArc* arc, CKivPoint* p1, CKivPoint* p2,
                      CKivPoint* textPos, CKivSize* style, CKivFont* font, CKivStream* text,
                      int position) {
    Rubber(rubber, [&](CKivRenderer& view, CKivDoc& d) {
        if (arc == nullptr || p1 == nullptr || p2 == nullptr || textPos == nullptr ||
            style == nullptr || font == nullptr || text == nullptr)
            return;
        auto e = Temporary<CKivObSizeA>(d);
        // p1 and p2 are converted as points of their own, independently of the arc; nothing here
        // checks that they lie on it.
        e.Set(kind, ToPaper(d, *arc), ToPaper(d, *p1), ToPaper(d, *p2), ToPaper(d, *textPos),
              *text, *font, *style, position, kSolid, kNoLayer, kNoTag);
        view.DrawObject(&e);
    });
}

void LX_rubber_leader(RubberData* rubber, CKivVoidList* points, CKivAngle* angle, int decoration,
                      CKivPoint* textPos, CKivSize* style, CKivFont* font, CKivStream* text) {
    Rubber(rubber, [&](CKivRenderer& view, CKivDoc& d) {
        if (points == nullptr || angle == nullptr || textPos == nullptr || style == nullptr ||
            font == nullptr || text == nullptr)
            return;
        // Named rather than made inside the Set call, so the converted points last until the
        // leader has been drawn.
        const PaperList<CKivPoint> paper(d, *points);
        auto e = Temporary<CKivObLeader>(d);
        e.Set(paper.Get(), *angle, decoration, ToPaper(d, *textPos), *text, *font, *style,
              kSolid, kNoLayer, kNoTag);
        view.DrawObject(&e);
    });
}

void LX_rubber_text(RubberData* rubber, CKivPoint* position, CKivFont* font, CKivStream* text) {
    Rubber(rubber, [&](CKivRenderer& view, CKivDoc& d) {
        if (position == nullptr || font == nullptr || text == nullptr) return;
        auto e = Temporary<CKivObText>(d);
        // Text comes before font here, the other way round from the parameters.
        e.Set(ToPaper(d, *position), *text, *font, kNoLayer, kNoTag);
        view.DrawObject(&e);
    });
}

}  // extern "C"
