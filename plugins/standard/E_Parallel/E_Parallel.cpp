// Offsets of the selected lines, circles and arcs at a distance, on the side of a point. Selected
// elements that meet end to end form chains, and the offsets of a chain are cut back or extended
// so that they meet again: an offset chain stays connected. Each offset takes the layer, line
// type and line ends of its element, and they stay the drawing's current ones afterwards.
//
// The distance is typed, or measured by a click that at the same time gives the side: the offset
// of the element nearest to the click then passes through it.

#include <cstdint>
#include <optional>
#include <vector>

#include "app/engine/lx/KivLx.h"
#include "base/CKivAngle.h"
#include "base/CKivArc.h"
#include "base/CKivArrow.h"
#include "base/CKivCircle.h"
#include "base/CKivLine.h"
#include "base/CKivPoint.h"
#include "base/CKivVoidList.h"
#include "base/KivTolerance.h"
#include "model/elements/CKivObject.h"
#include "plugins/frame/KivPluginFrame.h"

using namespace kiv::plugin;

namespace {

enum Step { kSelect, kDistance, kSide };

constexpr char kDistanceKey[] = "Space";
constexpr double kDefaultDistance = 10.0;
constexpr std::int32_t kOffsetKinds = OB_LINE | OB_CIRCLE | OB_ARC;
// The end points and the distance of an element that has no offset: it never touches another
// element and is never the nearest one.
constexpr double kFar = 1e99;

int g_step;
CKivDoc* g_doc;
CKivPoint g_side;
double g_distance;

// One selected element as the offset sees it. kind is 0 for anything without an offset: other
// kinds (a group among them) and lines without length, which have no direction.
struct Shape {
    CKivObject* element = nullptr;
    std::uint32_t kind = 0;
    CKivLine line;
    CKivArc arc;
    CKivCircle circle;
    int pattern = 0;
    CKivArrow ends;

    CKivPoint Start() const {
        if (kind == OB_LINE) return line.p1;
        if (kind == OB_ARC) return arc.SP();
        return {kFar, kFar};
    }
    CKivPoint End() const {
        if (kind == OB_LINE) return line.p2;
        if (kind == OB_ARC) return arc.EP();
        return {kFar, kFar};
    }
    bool HasEnds() const { return kind == OB_LINE || kind == OB_ARC; }
    // One of the other's end points is p.
    bool Touches(const CKivPoint& p) const {
        return HasEnds() && (Start().IsNear(p) || End().IsNear(p));
    }
    double Distance(const CKivPoint& p, CKivPoint& nearest) const {
        switch (kind) {
        case OB_LINE: nearest = line.Near(p); break;
        case OB_ARC: nearest = arc.Near(p); break;
        case OB_CIRCLE: nearest = circle.Near(p); break;
        default: return kFar;
        }
        return nearest.Distance(p);
    }
    CKivPoint Middle() const { return kind == OB_ARC ? arc.Middle() : line.Middle(); }
};

Shape Read(CKivObject* element) {
    Shape s;
    s.element = element;
    switch (LX_dbget_id(element)) {
    case OB_LINE:
        LX_dbget_line(element, &s.line, &s.pattern, &s.ends);
        if (!s.line.IsEmpty()) s.kind = OB_LINE;
        break;
    case OB_ARC:
        LX_dbget_arc(element, &s.arc, &s.pattern, &s.ends);
        s.kind = OB_ARC;
        break;
    case OB_CIRCLE:
        LX_dbget_circle(element, &s.circle, &s.pattern);
        s.kind = OB_CIRCLE;
        break;
    default:
        break;
    }
    return s;
}

std::vector<Shape> Selection() {
    CKivVoidList list;
    LX_select_get_list(g_doc, &list);
    std::vector<Shape> shapes;
    for (CKivNode* p = list.GetHeadPosition(); p != nullptr;)
        shapes.push_back(Read(static_cast<CKivObject*>(list.GetNext(p))));
    return shapes;
}

// The nearest of the shapes to p: its index, or -1 when there is none. The earlier one keeps a
// tie.
int Nearest(const std::vector<Shape>& shapes, const CKivPoint& p, double& best,
            CKivPoint& nearest) {
    int found = -1;
    best = -1.0;
    nearest = CKivPoint(0, 0);
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        CKivPoint near;
        const double d = shapes[i].Distance(p, near);
        if (best < 0.0 || d < best) {
            best = d;
            nearest = near;
            found = static_cast<int>(i);
        }
    }
    return found;
}

// 1 when p lies to the right of a line's direction or outside (or on) an arc's circle.
int OwnSide(const Shape& s, const CKivPoint& p) {
    switch (s.kind) {
    case OB_LINE:
        return (CKivAngle(s.line.p1, p) - CKivAngle(s.line.p1, s.line.p2)).GetDeg(0) < 0.0 ? 1
                                                                                        : 0;
    case OB_ARC:
        return s.arc.circle.centre.Distance(p) >= s.arc.circle.radius ? 1 : 0;
    default:
        return 1;
    }
}

// The offset of one element; nullopt where a curve would shrink to nothing.
struct Offset {
    std::uint32_t kind = 0;
    CKivLine line;
    CKivArc arc;
    CKivCircle circle;
};
std::optional<Offset> OffsetOf(const Shape& s, int flag) {
    const double d = g_distance;
    Offset o;
    o.kind = s.kind;
    switch (s.kind) {
    case OB_LINE: {
        const CKivPoint left = s.line.Angle()._1ji(CKivPoint(0, d));
        o.line = flag == 0 ? s.line + left : s.line - left;
        return o;
    }
    case OB_ARC:
        o.arc = s.arc;
        if (flag == 1) {
            o.arc.circle.radius += d;
        } else {
            if (s.arc.circle.radius <= d) return std::nullopt;
            o.arc.circle.radius -= d;
        }
        return o;
    case OB_CIRCLE:
        o.circle = s.circle;
        if (s.circle.centre.Distance(g_side) > s.circle.radius) {
            o.circle.radius += d;
        } else {
            if (s.circle.radius <= d) return std::nullopt;
            o.circle.radius -= d;
        }
        return o;
    default:
        return std::nullopt;
    }
}

// The one of two crossings nearer to p; the first only when strictly nearer.
int NearerOf(const CKivPoint (&x)[2], const CKivPoint& p) {
    return x[0].Distance(p) < x[1].Distance(p) ? 0 : 1;
}

// Draws the offset into the preview, or writes it with its element's attributes. False when
// the drawing refused it.
bool Output(const Offset& o, const Shape& source, RubberData* rubber) {
    if (rubber != nullptr) {
        CKivLine line = o.line;
        CKivArc arc = o.arc;
        CKivCircle circle = o.circle;
        if (o.kind == OB_LINE) LX_rubber_line(rubber, &line);
        if (o.kind == OB_ARC) LX_rubber_arc(rubber, &arc);
        if (o.kind == OB_CIRCLE) LX_rubber_circle(rubber, &circle);
        return true;
    }
    LX_set_layer(g_doc, LX_dbget_layer(source.element));
    LX_set_pattern(g_doc, source.pattern);
    CKivArrow ends = source.ends;
    if (o.kind != OB_CIRCLE) LX_set_arrow(g_doc, &ends);
    CKivLine line = o.line;
    CKivArc arc = o.arc;
    CKivCircle circle = o.circle;
    CKivObject* written = nullptr;
    if (o.kind == OB_LINE) written = LX_dbset_line(g_doc, &line, 0);
    if (o.kind == OB_ARC) written = LX_dbset_arc(g_doc, &arc, 0);
    if (o.kind == OB_CIRCLE) written = LX_dbset_circle(g_doc, &circle, 0);
    return Written(written);
}

// One chain of lines and arcs, neighbours sharing an end point, with the side all its offsets
// take when it is walked from head to tail.
class Chain {
public:
    Chain(std::vector<Shape>& work, Shape first) : work_(work) {
        shapes_.push_back(first);
        ExtendHead(first.Start(), first.End());
        if (!closed_) ExtendTail(first.End());
    }

    // False when the drawing refused an offset.
    bool Make(RubberData* rubber) {
        double best = 0.0;
        CKivPoint nearest;
        const int k = Nearest(shapes_, g_side, best, nearest);
        if (closed_ && shapes_.size() == 2) return ClosedPair(k, rubber);
        side_ = ChainSide(static_cast<std::size_t>(k));
        for (std::size_t i = 0; i < shapes_.size(); ++i)
            if (!OffsetAndJoin(i, rubber)) return false;
        return true;
    }

private:
    // The first element of the work list with an end point at p, taken out of it; the start
    // is tried before the end. fromStart: it was its start.
    std::optional<Shape> TakeTouching(const CKivPoint& p, bool& fromStart) {
        for (auto it = work_.begin(); it != work_.end(); ++it) {
            if (!it->HasEnds()) continue;
            fromStart = it->Start().IsNear(p);
            if (fromStart || it->End().IsNear(p)) {
                Shape s = *it;
                work_.erase(it);
                return s;
            }
        }
        return std::nullopt;
    }
    void ExtendHead(CKivPoint p, const CKivPoint& far) {
        for (;;) {
            if (p.IsNear(far)) {
                closed_ = true;
                return;
            }
            bool fromStart = false;
            std::optional<Shape> s = TakeTouching(p, fromStart);
            if (!s) return;
            p = fromStart ? s->End() : s->Start();
            shapes_.insert(shapes_.begin(), *s);
        }
    }
    void ExtendTail(CKivPoint p) {
        for (;;) {
            bool fromStart = false;
            std::optional<Shape> s = TakeTouching(p, fromStart);
            if (!s) return;
            p = fromStart ? s->End() : s->Start();
            shapes_.push_back(*s);
        }
    }

    // The side of the element nearest to the side point, turned to the walk from head to tail.
    int ChainSide(std::size_t k) const {
        const Shape& e = shapes_[k];
        const int own = OwnSide(e, g_side);
        if (k > 0) return shapes_[k - 1].Touches(e.Start()) ? own : 1 - own;
        if (shapes_.size() > 1) return shapes_[1].Touches(e.Start()) ? 1 - own : own;
        return own;
    }
    // The chain side turned back to the element's own direction.
    int FlagOf(std::size_t i) const {
        const Shape& f = shapes_[i];
        if (i > 0) return shapes_[i - 1].Touches(f.End()) ? 1 - side_ : side_;
        if (shapes_.size() > 1) return shapes_[1].Touches(f.Start()) ? 1 - side_ : side_;
        return side_;
    }

    // Moves the end of f's offset that meets neighbour g to where the offsets of the two meet.
    void Join(Offset& o, const Shape& f, std::size_t gi) const {
        const Shape& g = shapes_[gi];
        const std::optional<Offset> go = OffsetOf(g, FlagOf(gi));
        if (!go) return;
        const bool atStart = g.Touches(f.Start());
        CKivPoint x[2];
        if (f.kind == OB_LINE) {
            CKivPoint& end = atStart ? o.line.p1 : o.line.p2;
            if (g.kind == OB_LINE) {
                // Parallel offsets have no crossing and stay as they are.
                CKivPoint crossing;
                if (o.line.Cross(go->line, crossing)) end = crossing;
            } else if (go->arc.circle.CrossOnline(o.line, x) == 2) {
                end = x[NearerOf(x, end)];
            }
            return;
        }
        const int n = g.kind == OB_LINE ? o.arc.circle.CrossOnline(go->line, x)
                                        : o.arc.circle.CrossCircle(go->arc.circle, x);
        if (n != 2) return;
        const CKivPoint& centre = o.arc.circle.centre;
        if (atStart)
            o.arc.start = CKivAngle(centre, x[NearerOf(x, o.arc.SP())]);
        else
            o.arc.end = CKivAngle(centre, x[NearerOf(x, o.arc.EP())]);
    }

    bool OffsetAndJoin(std::size_t i, RubberData* rubber) const {
        const Shape& f = shapes_[i];
        std::optional<Offset> o = OffsetOf(f, FlagOf(i));
        if (!o) return true;
        const std::size_t n = shapes_.size();
        if (i + 1 < n || closed_) Join(*o, f, (i + 1) % n);
        if (i > 0 || closed_) Join(*o, f, (i + n - 1) % n);
        return Output(*o, f, rubber);
    }

    // Two elements that meet at both ends enclose a region, and their directions cannot be told
    // from which end meets which. Each element's inner side is where the other one runs; the
    // nearest element says whether the side point lies inside or outside, and both offsets go
    // that way, so that they cross near the two shared points.
    bool ClosedPair(int k, RubberData* rubber) const {
        const Shape* pair[2] = {&shapes_[0], &shapes_[1]};
        int inner[2];
        for (int i = 0; i < 2; ++i) inner[i] = OwnSide(*pair[i], pair[1 - i]->Middle());
        const bool inward = OwnSide(*pair[k], g_side) == inner[k];
        int flag[2];
        for (int i = 0; i < 2; ++i) flag[i] = inward ? inner[i] : 1 - inner[i];
        for (int i = 0; i < 2; ++i) {
            const Shape& f = *pair[i];
            const Shape& g = *pair[1 - i];
            std::optional<Offset> o = OffsetOf(f, flag[i]);
            if (!o) continue;
            const std::optional<Offset> go = OffsetOf(g, flag[1 - i]);
            CKivPoint x[2];
            if (go && f.kind == OB_ARC) {
                const int n = g.kind == OB_ARC ? o->arc.circle.CrossCircle(go->arc.circle, x)
                                               : o->arc.circle.CrossOnline(go->line, x);
                if (n == 2) {
                    const int first = NearerOf(x, o->arc.SP());
                    o->arc.start = CKivAngle(o->arc.circle.centre, x[first]);
                    o->arc.end = CKivAngle(o->arc.circle.centre, x[1 - first]);
                }
            } else if (go && g.kind == OB_ARC && go->arc.circle.CrossOnline(o->line, x) == 2) {
                const int first = NearerOf(x, o->line.p1);
                o->line = CKivLine(x[first], x[1 - first]);
            }
            if (!Output(*o, f, rubber)) return false;
        }
        return true;
    }

    std::vector<Shape>& work_;
    std::vector<Shape> shapes_;
    bool closed_ = false;
    int side_ = 0;
};

// The preview (with a rubber record) or the creation of every offset. False when the drawing
// refused one: nothing further is written then.
bool Pass(RubberData* rubber) {
    // The last element of the selection is treated first.
    const std::vector<Shape> selection = Selection();
    std::vector<Shape> work(selection.rbegin(), selection.rend());
    while (!work.empty()) {
        const Shape first = work.front();
        work.erase(work.begin());
        if (first.kind == OB_CIRCLE) {
            const std::optional<Offset> o = OffsetOf(first, 0);
            if (o && !Output(*o, first, rubber)) return false;
            continue;
        }
        if (!first.HasEnds()) continue;
        Chain chain(work, first);
        if (!chain.Make(rubber)) return false;
    }
    return true;
}

// The distance from p to the nearest selected element; -1 when nothing is selected.
double NearestDistance(const CKivPoint& p, CKivPoint& nearest) {
    double best = -1.0;
    Nearest(Selection(), p, best, nearest);
    return best;
}

// An offset at no distance would lie on its element.
bool Usable(double distance) { return distance > KIV_EPSILON; }

void Finish() {
    if (Pass(nullptr)) CloseAction(g_doc);
    LX_select_reset(g_doc, nullptr);
    g_step = kSelect;
}

}  // namespace

KIV_PLUGIN_EXPORT void Ex_Init() {
    g_step = kSelect;
    g_doc = nullptr;
    g_distance = ProfileDouble(kDistanceKey, kDefaultDistance);
    if (!Usable(g_distance)) g_distance = kDefaultDistance;
}

KIV_PLUGIN_EXPORT void Ex_Command(CommandRequest* rq) {
    switch (g_step) {
    case kSelect:
        Ask(rq, 17, InputKind::Select, RQ_ENTER);
        rq->filterMask = kOffsetKinds;
        break;
    case kDistance: AskLength(rq, 80, 0, g_distance, g_doc); break;
    case kSide: Ask(rq, 10, InputKind::Point, 0, g_doc); break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Event(EventData* ev) {
    const bool cancel = ev->result == ER_CANCEL;
    switch (g_step) {
    case kSelect:
        if (cancel) {
            LX_select_reset(ev->document, nullptr);
        } else if (ev->selectionCount <= 0) {
            Refuse();
            LX_select_reset(ev->document, nullptr);
        } else {
            g_doc = ev->document;
            g_step = kDistance;
        }
        break;
    case kDistance:
        if (cancel) {
            LX_select_reset(g_doc, nullptr);
            g_step = kSelect;
        } else if (ev->result == ER_ALTERNATE) {
            // A click on an element itself measures nothing to offset by.
            CKivPoint nearest;
            const double d = NearestDistance(ev->point, nearest);
            if (!Usable(d)) return Refuse();
            g_distance = d;
            g_side = ev->point;
            Finish();
        } else if (!Usable(ev->value)) {
            // No distance, and a negative one would turn curves inside out.
            Refuse();
        } else {
            g_distance = ev->value;
            g_step = kSide;
        }
        break;
    case kSide:
        if (cancel) {
            g_step = kDistance;
        } else if (ev->document != g_doc) {
            Refuse();
        } else if (ev->result == ER_ACCEPT) {
            // Enter finishes a point input without a point of its own: there is no side then.
            g_side = ev->point;
            Finish();
        }
        break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Rubber(RubberData* rd) {
    switch (g_step) {
    case kDistance: {
        CKivPoint nearest;
        const double d = NearestDistance(rd->cursor, nearest);
        if (d < 0.0) return;
        CKivLine measure(nearest, rd->cursor);
        LX_rubber_line(rd, &measure);
        // The distance follows the cursor, so that the value offered next is the one last seen.
        if (!Usable(d)) return;
        g_distance = d;
        g_side = rd->cursor;
        Pass(rd);
        break;
    }
    case kSide:
        g_side = rd->cursor;
        Pass(rd);
        break;
    default:
        break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Reset() {
    SetProfileDouble(kDistanceKey, g_distance);
    LX_select_reset(g_doc, nullptr);
}
