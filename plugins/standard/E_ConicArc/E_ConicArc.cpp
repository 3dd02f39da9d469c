// Elliptic arc from its centre, the radius along its own axis, the other radius, the tilt of
// that axis and the directions of its start and end, all three seen from the centre. Every arc
// is written as an elliptic-arc element, also when start and end meet.

#include "app/engine/lx/KivLx.h"
#include "base/CKivAngle.h"
#include "base/CKivCircle.h"
#include "base/CKivEllipse.h"
#include "base/CKivOval.h"
#include "base/CKivPoint.h"
#include "plugins/frame/KivPluginFrame.h"

using namespace kiv::plugin;

namespace {

enum Step { kCentre, kRadiusX, kRadiusY, kTilt, kStart, kEnd };

// CP932: "Ｘ軸の半径を入力してください。 R(%f)" and the same for the Y axis.
constexpr char kAskRadiusX[] =
    "\x82\x77\x8e\xb2\x82\xcc\x94\xbc\x8c\x61\x82\xf0\x93\xfc\x97\xcd\x82\xb5\x82\xc4\x82\xad"
    "\x82\xbe\x82\xb3\x82\xa2\x81\x42 R(%f)";
constexpr char kAskRadiusY[] =
    "\x82\x78\x8e\xb2\x82\xcc\x94\xbc\x8c\x61\x82\xf0\x93\xfc\x97\xcd\x82\xb5\x82\xc4\x82\xad"
    "\x82\xbe\x82\xb3\x82\xa2\x81\x42 R(%f)";

int g_step;
CKivDoc* g_doc;
CKivPoint g_centre;
CKivPoint g_radii;  // x: along the arc's own axis, y: across it
CKivAngle g_tilt;   // of the own axis
CKivAngle g_start;  // from the own axis

}  // namespace

KIV_PLUGIN_EXPORT void Ex_Init() { g_step = kCentre; }

KIV_PLUGIN_EXPORT void Ex_Command(CommandRequest* rq) {
    switch (g_step) {
    case kCentre: Ask(rq, 38, InputKind::Point, RQ_FREE_POINT); break;
    case kRadiusX: Ask(rq, 64, InputKind::Length, 0, g_doc); break;
    case kRadiusY: Ask(rq, 65, InputKind::Length, 0, g_doc); break;
    case kTilt:
        // The three angles are directions from the centre; Angle input leaves the point there.
        LX_set_reference_point(g_doc, &g_centre);
        Ask(rq, 79, InputKind::Angle, 0, g_doc);
        break;
    case kStart: Ask(rq, 61, InputKind::Angle, 0, g_doc); break;
    case kEnd: Ask(rq, 62, InputKind::Angle, 0, g_doc); break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Event(EventData* ev) {
    if (ev->result == ER_CANCEL) {
        if (g_step == kCentre) CancelFirstStep(FirstStepCancel::Beep, ev);
        else --g_step;
        return;
    }
    switch (g_step) {
    case kCentre:
        // Enter or a double click finishes a Point input without a point of its own.
        if (ev->result != ER_ACCEPT) return;
        g_centre = ev->point;
        g_doc = ev->document;
        g_step = kRadiusX;
        break;
    case kRadiusX:
    case kRadiusY:
        // Typed, or a click's distance from the reference point, which is the centre.
        if (!(ev->value > 0.0)) {
            Refuse();
            return;
        }
        (g_step == kRadiusX ? g_radii.x : g_radii.y) = ev->value;
        ++g_step;
        break;
    case kTilt:
        g_tilt = ev->angle;
        g_step = kStart;
        break;
    case kStart:
        g_start = ev->angle - g_tilt;
        g_step = kEnd;
        break;
    case kEnd: {
        CKivEllipse arc(CKivOval(g_centre, g_radii, g_tilt), g_start, ev->angle - g_tilt);
        if (Written(LX_dbset_ellipse(g_doc, &arc, 0))) CloseAction(g_doc);
        g_step = kCentre;
        break;
    }
    }
}

KIV_PLUGIN_EXPORT void Ex_Rubber(RubberData* rd) {
    switch (g_step) {
    case kRadiusX:
    case kRadiusY: {
        const double d = g_centre.Distance(rd->cursor);
        if (rd->distance > 0.0) {
            CKivCircle circle(g_centre, rd->distance);
            LX_rubber_circle(rd, &circle);
            if (g_step == kRadiusY) {
                CKivOval oval(g_centre, CKivPoint(g_radii.x, rd->distance), CKivAngle());
                LX_rubber_oval(rd, &oval);
            }
        }
        rd->statusText.Format(g_step == kRadiusX ? kAskRadiusX : kAskRadiusY, d);
        break;
    }
    case kTilt: {
        CKivOval oval(g_centre, g_radii, rd->angle);
        LX_rubber_oval(rd, &oval);
        break;
    }
    case kStart: {
        CKivOval oval(g_centre, g_radii, g_tilt);
        LX_rubber_oval(rd, &oval);
        break;
    }
    case kEnd: {
        CKivEllipse arc(CKivOval(g_centre, g_radii, g_tilt), g_start, rd->angle - g_tilt);
        LX_rubber_ellipse(rd, &arc);
        break;
    }
    default:
        break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Reset() {}
