// A line from a point to where it touches a circle, arc, oval or elliptic arc. Of the two
// tangents the one on the side where the curve was picked wins. Arcs count as their whole
// circle or ellipse, so the line may touch the carrier beyond the drawn arc.
//
// A point on or inside the curve, where no tangent exists, is passed over without a sound.

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/engine/lx/KivLx.h"
#include "base/CKivAngle.h"
#include "base/CKivArc.h"
#include "base/CKivArrow.h"
#include "base/CKivCircle.h"
#include "base/CKivEllipse.h"
#include "base/CKivLine.h"
#include "base/CKivOval.h"
#include "base/CKivPoint.h"
#include "base/KivTolerance.h"
#include "model/elements/CKivObject.h"
#include "plugins/frame/KivPluginFrame.h"

using namespace kiv::plugin;

namespace {

enum Step { kCurve, kPoint };

constexpr std::int32_t kCurves = OB_CIRCLE | OB_ARC | OB_OVAL | OB_ELLIPSE;

int g_step;
CKivDoc* g_doc;
CKivObject* g_element;
CKivPoint g_pick;  // where the curve was clicked: it chooses the side
// The curve as an oval in drawing units: a circle has equal radii and no rotation, and is
// solved as a circle.
bool g_round;
CKivOval g_curve;

// Reads the picked element's carrier curve; false for any other kind. A pick inside a group
// delivers the group, which has no curve of its own.
bool ReadCurve(CKivObject* element) {
    int pattern = 0;
    CKivArrow ends;
    switch (LX_dbget_id(element)) {
    case OB_CIRCLE: {
        CKivCircle c;
        LX_dbget_circle(element, &c, &pattern);
        g_round = true;
        g_curve = CKivOval(c.centre, CKivPoint(c.radius, c.radius), CKivAngle());
        return true;
    }
    case OB_ARC: {
        CKivArc a;
        LX_dbget_arc(element, &a, &pattern, &ends);
        g_round = true;
        g_curve = CKivOval(a.circle.centre, CKivPoint(a.circle.radius, a.circle.radius),
                           CKivAngle());
        return true;
    }
    case OB_OVAL:
        g_round = false;
        LX_dbget_oval(element, &g_curve, &pattern);
        return true;
    case OB_ELLIPSE: {
        CKivEllipse e;
        LX_dbget_ellipse(element, &e, &pattern, &ends);
        g_round = false;
        g_curve = e.oval;
        return true;
    }
    default:
        return false;
    }
}

// The touching tolerance for the point p and the curve of the given size.
double Tolerance(const CKivPoint& p, double size) {
    return KivTouchTolerance({p.x, p.y, g_curve.centre.x, g_curve.centre.y, size});
}

// The two tangent points of the circle seen from p, in the order the crossing of the circle
// with the circle about p through them gives.
bool CircleTangents(const CKivPoint& p, CKivPoint (&out)[2]) {
    const CKivCircle circle(g_curve.centre, g_curve.radii.x);
    const double d = p.Distance(circle.centre);
    // A point on the circle within the touching tolerance touches it itself: no tangent.
    if (!(d - circle.radius > Tolerance(p, circle.radius))) return false;
    const double t = std::sqrt(d * d - circle.radius * circle.radius);
    return circle.CrossCircle(CKivCircle(p, t), out) == 2;
}

// The two tangent points of the ellipse seen from p. Scaled by its radii the ellipse is the unit
// circle, and p outside it sees it between the directions phi -/+ acos(1 / |p|): this holds for
// a point on the ellipse's own axis too, where solving the polar line for y would divide by 0.
// The first point is the one farther along the own x axis, the upper one when both lie level.
bool EllipseTangents(const CKivPoint& p, CKivPoint (&out)[2]) {
    const double a = g_curve.radii.x, b = g_curve.radii.y;
    if (!(a >= KIV_EPSILON && b >= KIV_EPSILON)) return false;  // collapsed: nothing to touch
    const CKivPoint own = (-g_curve.rotation)._1ji(p - g_curve.centre);
    const double u = own.x / a, v = own.y / b;
    const double rho = std::sqrt(u * u + v * v);
    // On or inside the curve: rho - 1 measures the distance off it in radii.
    if (!((rho - 1.0) * std::min(a, b) > Tolerance(p, std::max(a, b)))) return false;
    const double phi = std::atan2(v, u), spread = std::acos(1.0 / rho);
    CKivPoint t[2] = {{a * std::cos(phi - spread), b * std::sin(phi - spread)},
                      {a * std::cos(phi + spread), b * std::sin(phi + spread)}};
    const bool level = std::fabs(t[0].x - t[1].x) < KIV_EPSILON;
    if (level ? t[1].y > t[0].y : t[1].x > t[0].x) std::swap(t[0], t[1]);
    for (int i = 0; i < 2; ++i) out[i] = g_curve.centre + g_curve.rotation._1ji(t[i]);
    return true;
}

// The tangent point for a line from p: of the two, the one nearer the pick, the second on a tie.
bool TouchPoint(const CKivPoint& p, CKivPoint& touch) {
    CKivPoint t[2];
    if (!(g_round ? CircleTangents(p, t) : EllipseTangents(p, t))) return false;
    touch = t[0].Distance(g_pick) < t[1].Distance(g_pick) ? t[0] : t[1];
    return true;
}

}  // namespace

KIV_PLUGIN_EXPORT void Ex_Init() { g_step = kCurve; }

KIV_PLUGIN_EXPORT void Ex_Command(CommandRequest* rq) {
    switch (g_step) {
    case kCurve:
        Ask(rq, 24, InputKind::Element);
        rq->filterMask = kCurves;
        break;
    case kPoint: Ask(rq, 63, InputKind::Point, RQ_FREE_POINT, g_doc); break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Event(EventData* ev) {
    if (ev->result == ER_CANCEL) {
        if (g_step == kCurve) return CancelFirstStep(FirstStepCancel::Beep, ev);
        LX_select_reset(g_doc, g_element);
        g_step = kCurve;
        return;
    }
    if (ev->result != ER_ACCEPT) return;
    switch (g_step) {
    case kCurve:
        if (!ReadCurve(ev->element)) return Refuse();
        g_doc = ev->document;
        g_element = ev->element;
        g_pick = ev->point;
        LX_select_set(g_doc, g_element);
        g_step = kPoint;
        break;
    case kPoint: {
        if (ev->document != g_doc) return Refuse();
        CKivPoint touch;
        if (!TouchPoint(ev->point, touch)) return;  // no tangent from there: passed over
        CKivLine line(touch, ev->point);
        if (Written(LX_dbset_line(g_doc, &line, 0))) CloseAction(g_doc);
        g_step = kCurve;
        LX_select_reset(g_doc, nullptr);
        break;
    }
    }
}

KIV_PLUGIN_EXPORT void Ex_Rubber(RubberData* rd) {
    if (g_step != kPoint) return;
    CKivPoint touch;
    if (!TouchPoint(rd->cursor, touch)) return;
    CKivLine line(touch, rd->cursor);
    LX_rubber_line(rd, &line);
}

// A command ended while its pick is highlighted takes the highlight away: left behind, it would
// be the selection the next command works on.
KIV_PLUGIN_EXPORT void Ex_Reset() {
    if (g_step != kCurve) LX_select_reset(g_doc, g_element);
}
