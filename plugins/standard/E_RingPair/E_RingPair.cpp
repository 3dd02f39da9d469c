// A circle through two points. Its radius is typed, or its centre is clicked: the centre then
// is the click's foot on the perpendicular bisector of the two points. A typed radius leaves
// two centres, one either side, unless it is half the distance; a further click chooses the
// circle that passes nearer it.

#include <cmath>

#include "app/engine/lx/KivLx.h"
#include "base/CKivCircle.h"
#include "base/CKivLine.h"
#include "base/CKivPoint.h"
#include "plugins/frame/KivPluginFrame.h"

using namespace kiv::plugin;

namespace {

enum Step { kFirst, kSecond, kRadius, kChoice };

int g_step;
CKivDoc* g_doc;
CKivPoint g_p1, g_p2;
double g_radius;

// The perpendicular bisector of the two points: through their middle, square to them. (The
// common chord of the circles about each point through the other is the same line, but its
// crossing test loses it for points close together.)
CKivLine Bisector() {
    const CKivPoint middle = (g_p1 + g_p2) / 2.0, d = g_p2 - g_p1;
    return CKivLine(middle, middle + CKivPoint(-d.y, d.x));
}

// The centres of the circles of radius r through both points: none, one (r is half their
// distance) or two.
int Centres(double r, CKivPoint (&centres)[2]) {
    return CKivCircle(g_p1, r).CrossCircle(CKivCircle(g_p2, r), centres);
}

void Write(const CKivPoint& centre, double radius) {
    CKivCircle circle(centre, radius);
    if (Written(LX_dbset_circle(g_doc, &circle, 0))) CloseAction(g_doc);
    g_step = kFirst;
}

// The centre on the bisector for a click and makes it the reference point of later lengths.
void WriteThrough(const CKivPoint& centre) {
    CKivPoint reference = centre;
    LX_set_reference_point(g_doc, &reference);
    Write(centre, centre.Distance(g_p1));
}

}  // namespace

KIV_PLUGIN_EXPORT void Ex_Init() { g_step = kFirst; }

KIV_PLUGIN_EXPORT void Ex_Command(CommandRequest* rq) {
    switch (g_step) {
    case kFirst: Ask(rq, 63, InputKind::Point, RQ_FREE_POINT); break;
    case kSecond: Ask(rq, 63, InputKind::Point, 0, g_doc); break;
    case kRadius: Ask(rq, 52, InputKind::Length, RQ_NO_CURSOR, g_doc); break;
    case kChoice: Ask(rq, 28, InputKind::Mouse, 0, g_doc); break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Event(EventData* ev) {
    if (ev->result == ER_CANCEL) {
        if (g_step == kFirst) return CancelFirstStep(FirstStepCancel::Beep, ev);
        --g_step;
        return;
    }
    const bool accept = ev->result == ER_ACCEPT;
    switch (g_step) {
    case kFirst:
        if (!accept) return;
        g_p1 = ev->point;
        g_doc = ev->document;
        g_step = kSecond;
        break;
    case kSecond:
        if (!accept) return;
        if (ev->point.IsNear(g_p1)) return Refuse();
        g_p2 = ev->point;
        g_step = kRadius;
        break;
    case kRadius: {
        if (ev->result == ER_ALTERNATE) return WriteThrough(Bisector().Foot(ev->point));
        if (!accept) return;
        CKivPoint centres[2];
        const int n = ev->value > 0.0 ? Centres(ev->value, centres) : 0;
        if (n == 0) return Refuse();
        g_radius = ev->value;
        if (n == 1) {
            CKivPoint reference = centres[0];
            LX_set_reference_point(g_doc, &reference);
            return Write(centres[0], g_radius);
        }
        g_step = kChoice;
        break;
    }
    case kChoice: {
        if (!accept) return;
        const CKivPoint q = ev->point;
        // On either point both circles pass through the click: no choice.
        if (q.IsNear(g_p1) || q.IsNear(g_p2)) return Refuse();
        CKivPoint c[2];
        Centres(g_radius, c);
        const double d0 = std::fabs(c[0].Distance(q) - g_radius);
        const double d1 = std::fabs(c[1].Distance(q) - g_radius);
        Write(d0 < d1 ? c[0] : c[1], g_radius);
        break;
    }
    }
}

KIV_PLUGIN_EXPORT void Ex_Rubber(RubberData* rd) {
    const CKivPoint q = rd->cursor;
    switch (g_step) {
    case kSecond:
        if (!q.IsNear(g_p1)) {
            CKivLine line(g_p1, q);
            CKivPoint middle = (g_p1 + q) / 2.0;
            LX_rubber_line(rd, &line);
            LX_rubber_mark(rd, &middle, 0);
        }
        break;
    case kRadius: {
        CKivLine bisector = Bisector();
        CKivPoint centre = bisector.Foot(q);
        CKivLine toCursor(centre, q);
        CKivCircle circle(centre, centre.Distance(g_p1));
        LX_rubber_mark(rd, &g_p1, 0);
        LX_rubber_mark(rd, &g_p2, 0);
        LX_rubber_mark(rd, &centre, 0);
        LX_rubber_infinity(rd, &bisector);
        LX_rubber_line(rd, &toCursor);
        LX_rubber_circle(rd, &circle);
        break;
    }
    case kChoice: {
        if (q.IsNear(g_p1) || q.IsNear(g_p2)) break;
        CKivPoint c[2];
        const int n = Centres(g_radius, c);
        LX_rubber_mark(rd, &g_p1, 0);
        LX_rubber_mark(rd, &g_p2, 0);
        for (int i = 0; i < n; ++i) {
            CKivCircle circle(c[i], g_radius);
            LX_rubber_circle(rd, &circle);
        }
        break;
    }
    default:
        break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Reset() {}
