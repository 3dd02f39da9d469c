// Fillet: the corner between two picked lines or arcs is rounded with an arc of a given radius.
// Both elements are cut back or extended to where the arc touches them. Which corner is rounded
// follows from the picks: the arc lies on the side of each element where the other one was
// picked, and of several candidates the one nearest to where the two elements cross wins.
//
// A radius of zero joins the two elements at their corner without an arc.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>

#include "app/engine/lx/KivLx.h"
#include "base/CKivAngle.h"
#include "base/CKivArc.h"
#include "base/CKivArrow.h"
#include "base/CKivCircle.h"
#include "base/CKivLine.h"
#include "base/CKivPoint.h"
#include "base/CKivRect.h"
#include "base/KivTolerance.h"
#include "model/elements/CKivObject.h"
#include "plugins/frame/KivPluginFrame.h"

using namespace kiv::plugin;

namespace {

enum Step { kFirst, kSecond, kRadius };

constexpr char kRadiusKey[] = "Length";
constexpr double kDefaultRadius = 10.0;
constexpr std::int32_t kLinesAndArcs = OB_LINE | OB_ARC;
// CP932: "半径を入力してください。　半径(%f)".
constexpr char kAskRadius[] =
    "\x94\xbc\x8c\x61\x82\xf0\x93\xfc\x97\xcd\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2"
    "\x81\x42\x81\x40\x94\xbc\x8c\x61(%f)";

// One picked element as it was when it was picked, drawing units.
struct Pick {
    CKivObject* element = nullptr;
    CKivPoint point;  // where it was clicked
    std::uint32_t kind = 0;
    CKivLine line;
    CKivArc arc;
    int layer = 0;
    int pattern = 0;
    CKivArrow ends;
};

int g_step;
CKivDoc* g_doc;
Pick g_pick[2];
CKivPoint g_corner;
double g_radius;

// The element as a pick; false for anything but a line or an arc, and for a line without length
// or an arc without radius, which have no side to round.
bool Read(CKivObject* element, const CKivPoint& point, Pick& pick) {
    Pick p;
    p.element = element;
    p.point = point;
    p.kind = LX_dbget_id(element);
    if (p.kind == OB_LINE) {
        LX_dbget_line(element, &p.line, &p.pattern, &p.ends);
        if (p.line.IsEmpty()) return false;
    } else if (p.kind == OB_ARC) {
        LX_dbget_arc(element, &p.arc, &p.pattern, &p.ends);
        if (p.arc.circle.radius <= KIV_EPSILON) return false;
    } else {
        return false;
    }
    p.layer = LX_dbget_layer(element);
    pick = p;
    return true;
}

// The crossings of two picks' carriers (endless lines, full circles); line and line not here.
int Crossings(const Pick& a, const Pick& b, CKivPoint (&x)[2]) {
    if (a.kind == OB_ARC && b.kind == OB_ARC) return a.arc.circle.CrossCircle(b.arc.circle, x);
    if (a.kind == OB_ARC) return a.arc.circle.CrossOnline(b.line, x);
    return b.arc.circle.CrossOnline(a.line, x);
}

// Where the two picked elements cross nearest to the picks; false for parallel lines. Curves
// that do not meet give the midpoint of the two picks.
bool FindCorner() {
    const Pick& a = g_pick[0];
    const Pick& b = g_pick[1];
    if (a.kind == OB_LINE && b.kind == OB_LINE) return a.line.Cross(b.line, g_corner) != 0;
    CKivPoint x[2];
    const int n = Crossings(a, b, x);
    if (n == 0) {
        g_corner = (a.point + b.point) / 2.0;
        return true;
    }
    const auto sum = [&](const CKivPoint& p) { return p.Distance(a.point) + p.Distance(b.point); };
    g_corner = n == 2 && !(sum(x[0]) < sum(x[1])) ? x[1] : x[0];
    return true;
}

// The pick moved by r towards the side of the other pick's point q: a line along its normal,
// an arc by a change of radius. A q on a line's carrier counts with the points below it.
Pick Shifted(const Pick& pick, const CKivPoint& q, double r) {
    Pick out = pick;
    if (pick.kind == OB_ARC) {
        const bool outside = pick.arc.circle.centre.Distance(q) >= pick.arc.circle.radius;
        out.arc.circle.radius += outside ? r : -r;
        return out;
    }
    const CKivPoint& s = pick.line.p1;
    const CKivPoint& e = pick.line.p2;
    CKivPoint v;
    if (std::fabs(s.x - e.x) < 1e-10) {
        v = CKivPoint(s.x >= q.x ? -r : r, 0);
    } else {
        const double k = (e.y - s.y) / (e.x - s.x);
        const double b = s.y - k * s.x;
        const auto below = [&](const CKivPoint& p) { return k * p.x + b >= p.y; };
        v = (pick.line.Angle() + CKivAngle(90, 0))._1ji(CKivPoint(r, 0));
        if (below(q) != below(s + v)) v = -v;
    }
    out.line += v;
    return out;
}

// The centre of the fillet of radius r; nullopt when the shifted curves do not meet or an arc
// would shrink to nothing.
std::optional<CKivPoint> Centre(double r) {
    const Pick a = Shifted(g_pick[0], g_pick[1].point, r);
    const Pick b = Shifted(g_pick[1], g_pick[0].point, r);
    for (const Pick* p : {&a, &b})
        if (p->kind == OB_ARC && !(p->arc.circle.radius > 0.0)) return std::nullopt;
    CKivPoint m;
    if (a.kind == OB_LINE && b.kind == OB_LINE) {
        if (!a.line.Cross(b.line, m)) return std::nullopt;
        return m;
    }
    CKivPoint x[2];
    const int n = Crossings(a, b, x);
    if (n == 0) return std::nullopt;
    return n == 2 && !(x[0].Distance(g_corner) < x[1].Distance(g_corner)) ? x[1] : x[0];
}

// Where a circle about m touches the picked element: the foot on a line, the point of an arc's
// circle in m's direction.
CKivPoint Tangent(const Pick& pick, const CKivPoint& m) {
    if (pick.kind == OB_LINE) return pick.line.Foot(m);
    const CKivCircle& c = pick.arc.circle;
    // From the centre every point of the circle is as near; the start stands for them.
    if (m.IsNear(c.centre)) return pick.arc.SP();
    CKivPoint x[2];
    if (c.CrossOnline(CKivLine(c.centre, m), x) != 2) return c.Near(m);
    return x[0].Distance(m) < x[1].Distance(m) ? x[0] : x[1];
}

// The shorter arc about m between the two tangent points.
CKivArc FilletArc(const CKivPoint& m, double r, const CKivPoint& t1, const CKivPoint& t2) {
    const CKivAngle a1(m, t1), a2(m, t2);
    double g = a2.GetRad() - a1.GetRad();
    if (g < 0.0) g += 2.0 * std::numbers::pi;
    const CKivCircle circle(m, r);
    return g > std::numbers::pi ? CKivArc(circle, a2, a1) : CKivArc(circle, a1, a2);
}

// q lies strictly inside the counter-clockwise sweep from s to e about c.
bool InSweep(const CKivPoint& q, const CKivAngle& s, const CKivAngle& e, const CKivPoint& c) {
    if (q.IsNear(c)) return false;
    const double f = std::atan2(q.y - c.y, q.x - c.x);
    const double from = s.GetRad(), to = e.GetRad();
    if (from < to) return from < f && f < to;
    return f > from || f < to;
}

// The picked element replaced by one that ends at its tangent point t, with the pick's own
// attributes.
void Trim(const Pick& pick, const CKivPoint& t) {
    LX_dbset_delete(g_doc, pick.element);
    LX_set_layer(g_doc, pick.layer);
    LX_set_pattern(g_doc, pick.pattern);
    CKivArrow ends = pick.ends;
    LX_set_arrow(g_doc, &ends);
    const CKivPoint& k = g_corner;
    if (pick.kind == OB_LINE) {
        const CKivPoint& s = pick.line.p1;
        const CKivPoint& e = pick.line.p2;
        CKivLine line;
        if (CKivRect(s, e).IsInside(t)) {
            // The tangent point lies on the line: the part on the fillet's side stays.
            if (!(k != e))
                line = CKivLine(s, t);
            else
                line = CKivRect(k, e).IsInside(t) ? CKivLine(t, e) : CKivLine(s, t);
        } else {
            // The line grows: the end nearer to the corner moves.
            line = s.Distance(k) < e.Distance(k) ? CKivLine(t, e) : CKivLine(s, t);
        }
        LX_dbset_line(g_doc, &line, 0);
        return;
    }
    const CKivPoint& c = pick.arc.circle.centre;
    const CKivAngle at(c, t), ak(c, k);
    CKivArc arc = pick.arc;
    bool moveStart;
    if (InSweep(k, pick.arc.start, pick.arc.end, c)) {
        // The corner cuts the arc: the part on the picked side stays.
        moveStart = InSweep(pick.point, ak, pick.arc.end, c);
    } else {
        // The arc grows: its end nearer to the corner moves, as a line's does.
        moveStart = pick.arc.SP().Distance(k) < pick.arc.EP().Distance(k);
    }
    (moveStart ? arc.start : arc.end) = at;
    LX_dbset_arc(g_doc, &arc, 0);
}

void MakeFillet(const CKivPoint& m, double r) {
    LX_select_reset(g_doc, nullptr);
    const int layer = LX_get_layer(g_doc);
    const int pattern = LX_get_pattern(g_doc);
    CKivArrow ends = *LX_get_arrow(g_doc);
    const CKivPoint t1 = Tangent(g_pick[0], m), t2 = Tangent(g_pick[1], m);
    CKivArc fillet = FilletArc(m, r, t1, t2);
    Trim(g_pick[0], t1);
    Trim(g_pick[1], t2);
    LX_set_layer(g_doc, layer);
    LX_set_pattern(g_doc, pattern);
    CKivArrow none(0, 0);
    LX_set_arrow(g_doc, &none);
    // An arc without radius is no element: the two are joined at their corner.
    if (r > KIV_EPSILON) Written(LX_dbset_arc(g_doc, &fillet, 0));
    LX_set_arrow(g_doc, &ends);
    CloseAction(g_doc);
}

}  // namespace

KIV_PLUGIN_EXPORT void Ex_Init() {
    g_step = kFirst;
    g_radius = ProfileDouble(kRadiusKey, kDefaultRadius);
    if (!(g_radius > 0.0)) g_radius = kDefaultRadius;
}

KIV_PLUGIN_EXPORT void Ex_Command(CommandRequest* rq) {
    switch (g_step) {
    case kFirst:
        g_doc = nullptr;
        Ask(rq, 114, InputKind::Element);
        rq->filterMask = kLinesAndArcs;
        break;
    case kSecond:
        Ask(rq, 115, InputKind::Element, 0, g_doc);
        rq->filterMask = kLinesAndArcs;
        break;
    case kRadius: AskLength(rq, 52, RQ_FREE_POINT | RQ_NO_CURSOR, g_radius, g_doc); break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Event(EventData* ev) {
    const bool cancel = ev->result == ER_CANCEL;
    switch (g_step) {
    case kFirst:
        if (cancel || !Read(ev->element, ev->point, g_pick[0])) return Refuse();
        g_doc = ev->document;
        LX_select_set(g_doc, g_pick[0].element);
        g_step = kSecond;
        break;
    case kSecond:
        if (cancel) {
            LX_select_reset(g_doc, g_pick[0].element);
            g_step = kFirst;
            return;
        }
        if (ev->element == g_pick[0].element || !Read(ev->element, ev->point, g_pick[1]) ||
            !FindCorner())
            return Refuse();
        LX_select_set(g_doc, g_pick[1].element);
        g_step = kRadius;
        break;
    case kRadius: {
        if (cancel) {
            LX_select_reset(g_doc, g_pick[1].element);
            g_step = kSecond;
            return;
        }
        double r = 0.0;
        if (ev->result == ER_ALTERNATE) {
            r = ev->point.Distance(Tangent(g_pick[0], ev->point));
        } else {
            r = ev->value;
            if (std::fabs(r) < KIV_EPSILON || r < 0.0) return Refuse();
        }
        // Curves that the radius cannot bridge: the user may give another one.
        const std::optional<CKivPoint> m = Centre(r);
        if (!m) return;
        MakeFillet(*m, r);
        g_step = kFirst;
        break;
    }
    }
}

KIV_PLUGIN_EXPORT void Ex_Rubber(RubberData* rd) {
    if (g_step != kRadius) return;
    const CKivPoint& c = rd->cursor;
    const CKivPoint t0 = Tangent(g_pick[0], c);
    CKivLine measure(c, t0);
    LX_rubber_line(rd, &measure);
    const double r = c.Distance(t0);
    std::optional<CKivPoint> m = Centre(r);
    if (!m) return;
    LX_rubber_mark(rd, &*m, 0);
    const CKivPoint t1 = Tangent(g_pick[0], *m), t2 = Tangent(g_pick[1], *m);
    CKivLine toFirst(*m, t1), toSecond(*m, t2);
    LX_rubber_line(rd, &toFirst);
    LX_rubber_line(rd, &toSecond);
    CKivArc fillet = FilletArc(*m, r, t1, t2);
    LX_rubber_arc(rd, &fillet);
    rd->statusText.Format(kAskRadius, r);
}

KIV_PLUGIN_EXPORT void Ex_Reset() {
    LX_select_reset(g_doc, nullptr);
    SetProfileDouble(kRadiusKey, g_radius);
}
