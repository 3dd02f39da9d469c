// Regular hexagon from its centre, the radius of its corners and a rotation, as six lines. Once
// the first one is drawn every click places another of the same size and rotation; Cancel there
// asks for the rotation again.

#include "app/engine/lx/KivLx.h"
#include "base/CKivAngle.h"
#include "base/CKivArrow.h"
#include "base/CKivCircle.h"
#include "base/CKivLine.h"
#include "base/CKivPoint.h"
#include "base/KivTolerance.h"
#include "plugins/frame/KivPluginFrame.h"

using namespace kiv::plugin;

namespace {

enum Step { kFirstCentre, kRadius, kRotation, kRotationAgain, kCentre };

constexpr int kSides = 6;
// CP932: "半径を入力してください。 R(%f)".
constexpr char kAskRadius[] =
    "\x94\xbc\x8c\x61\x82\xf0\x93\xfc\x97\xcd\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2"
    "\x81\x42 R(%f)";

int g_step;
CKivDoc* g_doc;
double g_corners;  // written to the profile; nothing reads it back
CKivPoint g_firstCentre;
CKivPoint g_radius;  // (r, 0): the first corner before the rotation
double g_rotation;   // degrees

// The sides from the corner in the direction of the rotation, counter-clockwise.
void MakeSides(const CKivPoint& centre, const CKivPoint& radius, double rotation,
               CKivLine (&sides)[kSides]) {
    double angle = rotation;
    CKivPoint from = centre + CKivAngle(angle, 0)._1ji(radius);
    for (CKivLine& side : sides) {
        angle += 360.0 / kSides;
        const CKivPoint to = centre + CKivAngle(angle, 0)._1ji(radius);
        side = CKivLine(from, to);
        from = to;
    }
}

// One action: the sides up to the first the drawing refuses, closed when any was written. No
// side carries the drawing's current line ends.
void WriteHexagon(const CKivPoint& centre) {
    const CKivArrow kept = *LX_get_arrow(g_doc);
    CKivArrow none(0, 0);
    LX_set_arrow(g_doc, &none);
    CKivLine sides[kSides];
    MakeSides(centre, g_radius, g_rotation, sides);
    int written = 0;
    for (CKivLine& side : sides) {
        if (!Written(LX_dbset_line(g_doc, &side, 0))) break;
        ++written;
    }
    CKivArrow restore = kept;
    LX_set_arrow(g_doc, &restore);
    if (written > 0) CloseAction(g_doc);
}

void RubberHexagon(RubberData* rd, const CKivPoint& centre, const CKivPoint& radius,
                   double rotation) {
    CKivLine sides[kSides];
    MakeSides(centre, radius, rotation, sides);
    LX_rubber_lines(rd, sides, kSides);
}

}  // namespace

KIV_PLUGIN_EXPORT void Ex_Init() {
    g_step = kFirstCentre;
    g_corners = kSides;
}

KIV_PLUGIN_EXPORT void Ex_Command(CommandRequest* rq) {
    switch (g_step) {
    case kFirstCentre: Ask(rq, 38, InputKind::Point, RQ_FREE_POINT, g_doc); break;
    case kRadius: Ask(rq, 52, InputKind::Length, 0, g_doc); break;
    case kRotation:
    case kRotationAgain:
        // The rotation is the direction of a click seen from the first centre.
        LX_set_reference_point(g_doc, &g_firstCentre);
        Ask(rq, 79, InputKind::Angle, 0, g_doc);
        break;
    case kCentre: Ask(rq, 38, InputKind::Point, RQ_FREE_POINT, g_doc); break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Event(EventData* ev) {
    const bool cancel = ev->result == ER_CANCEL;
    switch (g_step) {
    case kFirstCentre:
        if (cancel) return CancelFirstStep(FirstStepCancel::Stay, ev);
        // Enter or a double click finishes a Point input without a point of its own.
        if (ev->result != ER_ACCEPT) return;
        g_firstCentre = ev->point;
        g_doc = ev->document;
        g_step = kRadius;
        break;
    case kRadius: {
        if (cancel) {
            g_step = kFirstCentre;
            return;
        }
        const double r = ev->result == ER_ALTERNATE ? g_firstCentre.Distance(ev->point)
                                                    : ev->value;
        if (!(r > 0.0)) return Refuse();
        g_radius = CKivPoint(r, 0.0);
        g_step = kRotation;
        break;
    }
    case kRotation:
    case kRotationAgain:
        if (cancel) {
            g_step = kRadius;
            return;
        }
        g_rotation = ev->angle.GetDeg(0);
        if (g_step == kRotation) WriteHexagon(g_firstCentre);
        g_step = kCentre;
        break;
    case kCentre:
        if (cancel) {
            g_step = kRotationAgain;
            return;
        }
        if (ev->result != ER_ACCEPT) return;
        WriteHexagon(ev->point);
        break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Rubber(RubberData* rd) {
    switch (g_step) {
    case kRadius: {
        const double d = g_firstCentre.Distance(rd->cursor);
        if (d >= KIV_EPSILON) {
            LX_rubber_mark(rd, &g_firstCentre, 0);
            CKivCircle circle(g_firstCentre, d);
            LX_rubber_circle(rd, &circle);
            RubberHexagon(rd, g_firstCentre, CKivPoint(d, 0.0), 0.0);
            rd->statusText.Format(kAskRadius, d);
        }
        break;
    }
    case kRotation:
    case kRotationAgain:
        RubberHexagon(rd, g_firstCentre, g_radius, rd->angle.GetDeg(0));
        break;
    case kCentre:
        RubberHexagon(rd, rd->cursor, g_radius, g_rotation);
        break;
    default:
        break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Reset() { SetProfileDouble("Kaku", g_corners); }
