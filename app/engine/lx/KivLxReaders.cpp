// The element readers of the plug-in interface and the walk over a drawing's live elements.

#include "app/engine/lx/KivLx.h"

#include <cstddef>

#include "app/engine/lx/KivLxCheck.h"
#include "base/CKivArc.h"
#include "base/CKivArrow.h"
#include "base/CKivCircle.h"
#include "base/CKivEllipse.h"
#include "base/CKivFont.h"
#include "base/CKivLine.h"
#include "base/CKivOval.h"
#include "base/CKivRect.h"
#include "base/CKivSize.h"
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
#include "model/elements/CKivObOle.h"
#include "model/elements/CKivObOval.h"
#include "model/elements/CKivObSizeA.h"
#include "model/elements/CKivObSizeC.h"
#include "model/elements/CKivObSizeN.h"
#include "model/elements/CKivObSpline.h"
#include "model/elements/CKivObText.h"
#include "model/settings/CKivConfig.h"

namespace {

// Paper millimetres of the element's own drawing to its drawing units: points with the grid
// origin, lengths without it. An element without a drawing keeps its paper values.
class Real {
public:
    explicit Real(const CKivObject& element) : config_(element.GetConfig()) {}

    CKivPoint operator()(const CKivPoint& p) const {
        return config_ != nullptr ? config_->ChangePoint(KIV_PAPER_TO_REAL, p) : p;
    }
    double operator()(double length) const {
        return config_ != nullptr ? config_->ChangeDouble(KIV_PAPER_TO_REAL, length) : length;
    }
    CKivLine operator()(const CKivLine& l) const { return CKivLine((*this)(l.p1), (*this)(l.p2)); }
    CKivCircle operator()(const CKivCircle& c) const {
        return CKivCircle((*this)(c.centre), (*this)(c.radius));
    }
    CKivArc operator()(const CKivArc& a) const {
        CKivArc out(a);
        out.circle = (*this)(a.circle);
        return out;
    }
    CKivOval operator()(const CKivOval& o) const {
        CKivOval out(o);
        out.centre = (*this)(o.centre);
        out.radii = CKivPoint((*this)(o.radii.x), (*this)(o.radii.y));
        return out;
    }

private:
    const CKivConfig* config_;
};

// The element as the kind a reader expects, or null: a wrong kind must not be read as another
// class's fields.
template <class E>
const E* As(const CKivObject* element) {
    return dynamic_cast<const E*>(element);
}

template <class T>
void Put(T* out, const T& value) {
    if (out != nullptr) *out = value;
}

// Appends converted heap copies of the points; the caller owns them.
void AppendPoints(const Real& real, const CKivList<CKivPoint*>& points, CKivVoidList& out) {
    for (CKivNode* p = points.GetHeadPosition(); p != nullptr;) {
        const CKivPoint* point = points.GetNext(p);
        if (point != nullptr) out.AddTail(new CKivPoint(real(*point)));
    }
}

// The fields every dimension reader copies alike.
void PutDimension(const CKivObSize& e, const Real& real, int* kind, CKivPoint* textPos,
                  CKivFont* font, int* position, CKivStream* text, CKivSize* style) {
    Put(kind, e.GetType());
    Put(textPos, real(e.GetPos()));
    Put(font, e.GetFont());
    Put(position, e.GetCenter());
    Put(text, e.GetStr());
    Put(style, e.GetSize());
}

// Readers change nothing: a failure part-way (short of memory) only leaves the outputs
// half-filled, and must not cross into the plug-in. Memory that ran out is noted all the same:
// the engine ends the command rather than let it go on with half an answer.
template <class Body>
void Read(Body&& body) noexcept {
    try {
        body();
    } catch (...) {
        KivLxCaught();
    }
}

}  // namespace

// How many tags a plug-in may hold at once (see LX_dbget_tag).
constexpr std::size_t kTagCopies = 16;

extern "C" {

std::uint32_t LX_dbget_id(CKivObject* element) {
    return element != nullptr ? element->GetId() : 0;
}

int LX_dbget_layer(CKivObject* element) { return element != nullptr ? element->GetLayer() : -1; }

CKivStream* LX_dbget_tag(CKivObject* element) {
    if (element == nullptr) return KivLxDefault<CKivStream, 3>();
    // Elements with one tag share its text, so the plug-in reads a copy, which stays until it has
    // asked for that many more; renaming goes through LX_dbset_tag.
    static CKivStream copies[kTagCopies];
    static std::size_t next = 0;
    CKivStream& copy = copies[next++ % kTagCopies];
    copy = element->GetTag();
    return &copy;
}

int LX_dbget_mark(CKivObject* mark, CKivPoint* position, int* kind) {
    const auto* e = As<CKivObMark>(mark);
    if (e == nullptr) return -1;
    Put(position, Real(*e)(e->GetPosition()));
    Put(kind, e->GetType());
    return e->GetType();
}

void LX_dbget_line(CKivObject* line, CKivLine* out, int* pattern, CKivArrow* ends) {
    const auto* e = As<CKivObLine>(line);
    if (e == nullptr) return;
    Put(pattern, e->GetPattern());
    Put(ends, e->GetArrow());
    Put(out, Real(*e)(e->GetLine()));
}

void LX_dbget_arc(CKivObject* arc, CKivArc* out, int* pattern, CKivArrow* ends) {
    const auto* e = As<CKivObArc>(arc);
    if (e == nullptr) return;
    Put(pattern, e->GetPattern());
    Put(ends, e->GetArrow());
    Put(out, Real(*e)(e->GetArc()));
}

void LX_dbget_circle(CKivObject* circle, CKivCircle* out, int* pattern) {
    const auto* e = As<CKivObCircle>(circle);
    if (e == nullptr) return;
    Put(pattern, e->GetPattern());
    Put(out, Real(*e)(e->GetCircle()));
}

void LX_dbget_ellipse(CKivObject* ellipse, CKivEllipse* out, int* pattern, CKivArrow* ends) {
    const auto* e = As<CKivObEllipse>(ellipse);
    if (e == nullptr) return;
    Put(pattern, e->GetPattern());
    Put(ends, e->GetArrow());
    if (out != nullptr) {
        *out = e->GetEllipse();
        out->oval = Real(*e)(e->GetEllipse().oval);
    }
}

void LX_dbget_oval(CKivObject* oval, CKivOval* out, int* pattern) {
    const auto* e = As<CKivObOval>(oval);
    if (e == nullptr) return;
    Put(pattern, e->GetPattern());
    Put(out, Real(*e)(e->GetOval()));
}

void LX_dbget_text(CKivObject* text, CKivPoint* position, CKivFont* font, CKivStream* out) {
    Read([&] {
        const auto* e = As<CKivObText>(text);
        if (e == nullptr) return;
        Put(position, Real(*e)(e->GetPos()));
        Put(font, e->GetFont());
        Put(out, e->GetStr());
    });
}

int LX_dbget_leader(CKivObject* leader, CKivVoidList* points, CKivAngle* angle, int* decoration,
                    CKivPoint* textPos, CKivFont* font, CKivStream* text, CKivSize* style,
                    int* pattern) {
    const auto* e = As<CKivObLeader>(leader);
    if (e == nullptr) return -1;
    Read([&] {
        const Real real(*e);
        if (points != nullptr) {
            // The list is the caller's and holds points it owns: they give way to the leader's.
            while (points->GetCount() > 0) delete static_cast<CKivPoint*>(points->RemoveHead());
            AppendPoints(real, e->GetList(), *points);
        }
        Put(angle, e->GetAngle());
        Put(decoration, e->GetDeco());
        Put(textPos, real(e->GetPos()));
        Put(font, e->GetFont());
        Put(text, e->GetStr());
        Put(style, e->GetSize());
        Put(pattern, e->GetPattern());
    });
    return e->GetPattern();
}

void LX_dbget_ole(CKivObject* ole, CKivRect* rect, int* item) {
    const auto* e = As<CKivObOle>(ole);
    if (e == nullptr) return;
    if (rect != nullptr) {
        // The constructor puts the minimum corner first, whatever the stored order.
        const Real real(*e);
        *rect = CKivRect(real(e->GetRect().p1), real(e->GetRect().p2));
    }
    Put(item, static_cast<int>(e->GetItemId()));
}

void LX_dbget_hatch_l(CKivObject* hatch, CKivVoidList* lines, int* pattern) {
    const auto* e = As<CKivObHatchL>(hatch);
    if (e == nullptr) return;
    Put(pattern, e->GetPattern());
    if (lines == nullptr) return;
    Read([&] {
        const Real real(*e);
        const CKivList<CKivLine*>& own = e->GetLineList();
        for (CKivNode* p = own.GetHeadPosition(); p != nullptr;) {
            const CKivLine* line = own.GetNext(p);
            if (line != nullptr) lines->AddTail(new CKivLine(real(*line)));
        }
    });
}

void LX_dbget_spline(CKivObject* spline, CKivVoidList* points, int* pattern, CKivArrow* ends) {
    const auto* e = As<CKivObSpline>(spline);
    if (e == nullptr) return;
    Put(pattern, e->GetPattern());
    Put(ends, e->GetArrow());
    if (points != nullptr) Read([&] { AppendPoints(Real(*e), e->GetSpline().GetList(), *points); });
}

void LX_dbget_loop(CKivObject* loop, CKivVoidList* points, int* pattern) {
    const auto* e = As<CKivObLoop>(loop);
    if (e == nullptr) return;
    Put(pattern, e->GetPattern());
    if (points != nullptr) Read([&] { AppendPoints(Real(*e), e->GetSpline().GetList(), *points); });
}

void LX_dbget_compose(CKivObject* group, CKivVoidList* members) {
    const auto* e = As<CKivObCompose>(group);
    if (e == nullptr || members == nullptr) return;
    Read([&] { members->AddTail(&e->GetMember()); });
}

void LX_dbget_size_n(CKivObject* size, int* kind, CKivLine* line, CKivPoint* pass,
                     CKivPoint* textPos, CKivFont* font, int* position, CKivStream* text,
                     CKivSize* style) {
    Read([&] {
        const auto* e = As<CKivObSizeN>(size);
        if (e == nullptr) return;
        const Real real(*e);
        Put(line, real(e->GetLine()));
        Put(pass, real(e->GetPass()));
        PutDimension(*e, real, kind, textPos, font, position, text, style);
    });
}

void LX_dbget_size_c(CKivObject* size, int* kind, CKivCircle* circle, CKivAngle* direction,
                     CKivPoint* textPos, CKivFont* font, int* position, CKivStream* text,
                     CKivSize* style) {
    Read([&] {
        const auto* e = As<CKivObSizeC>(size);
        if (e == nullptr) return;
        const Real real(*e);
        Put(circle, real(e->GetCircle()));
        Put(direction, e->GetAngle());
        PutDimension(*e, real, kind, textPos, font, position, text, style);
    });
}

void LX_dbget_size_a(CKivObject* size, int* kind, CKivArc* arc, CKivPoint* p1, CKivPoint* p2,
                     CKivPoint* textPos, CKivFont* font, int* position, CKivStream* text,
                     CKivSize* style) {
    Read([&] {
        const auto* e = As<CKivObSizeA>(size);
        if (e == nullptr) return;
        const Real real(*e);
        Put(arc, real(e->GetArc()));
        Put(p1, real(e->GetStart()));
        Put(p2, real(e->GetEnd()));
        PutDimension(*e, real, kind, textPos, font, position, text, style);
    });
}

CKivNode* LX_get_head(CKivDoc* doc) {
    return KivLxRun(doc, static_cast<CKivNode*>(nullptr),
                    [](CKivDoc& d) { return d.HistoryHead(); });
}

CKivObject* LX_get_next(CKivDoc* doc, CKivNode** position) {
    return KivLxRun(doc, static_cast<CKivObject*>(nullptr), [&](CKivDoc& d) -> CKivObject* {
        if (position == nullptr) return nullptr;
        while (*position != nullptr) {
            CKivObject* object = d.HistoryNext(*position);
            // Elements lie below the first record id; deleted ones are kept for undo only.
            if (object->IsAlive() && object->GetId() < 0x100000) return object;
        }
        return nullptr;
    });
}

}  // extern "C"
