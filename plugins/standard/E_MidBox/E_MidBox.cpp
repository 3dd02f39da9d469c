// Rectangle of a given width and height around a clicked centre, as four lines, tilted by the
// angle guide's start angle. Once the sizes are given every click places another rectangle;
// the sizes are offered again at the next start of the command.
//
// A width or height is typed, or measured between two clicks.

#include <cmath>

#include "app/engine/lx/KivLx.h"
#include "base/CKivAngle.h"
#include "base/CKivLine.h"
#include "base/CKivPoint.h"
#include "plugins/frame/KivPluginFrame.h"

using namespace kiv::plugin;

namespace {

enum Step { kWidth, kWidthTo, kHeight, kHeightTo, kCentre };

constexpr char kWidthKey[] = "CenterBoxW";
constexpr char kHeightKey[] = "CenterBoxH";
constexpr double kDefaultWidth = 50.0;
constexpr double kDefaultHeight = 25.0;

int g_step;
CKivDoc* g_measureDoc;   // where the first click of a measured size was made
double g_width;
double g_height;
CKivPoint g_corners[4];  // also the first point of a measured size

// A size kept in the profile; one no rectangle can have falls back to the built-in default.
double SavedSize(const char* key, double fallback) {
    const double size = ProfileDouble(key, fallback);
    return size > 0.0 ? size : fallback;
}

// The corners counter-clockwise from the upper right, turned with the angle guide.
void MakeCorners(const CKivPoint& centre, CKivPoint (&corners)[4]) {
    const CKivAngle* tilt = LX_inst_get_limit_start();
    const double w = g_width / 2.0, h = g_height / 2.0;
    const CKivPoint half[4] = {{w, h}, {-w, h}, {-w, -h}, {w, -h}};
    for (int i = 0; i < 4; ++i) corners[i] = centre + tilt->_1ji(half[i]);
}

void Sides(const CKivPoint (&corners)[4], CKivLine (&sides)[4]) {
    for (int i = 0; i < 4; ++i) sides[i] = CKivLine(corners[i], corners[(i + 1) % 4]);
}

// The second click of a measured size: its distance from the first, in the same drawing, which
// it must not meet. Only the event's point counts: a typed value leaves it at the first point.
bool Measured(const EventData* ev, double& size) {
    if (ev->document != g_measureDoc || ev->point.IsNear(g_corners[0])) {
        Refuse();
        return false;
    }
    size = g_corners[0].Distance(ev->point);
    return true;
}

}  // namespace

KIV_PLUGIN_EXPORT void Ex_Init() {
    g_step = kWidth;
    g_width = SavedSize(kWidthKey, kDefaultWidth);
    g_height = SavedSize(kHeightKey, kDefaultHeight);
}

KIV_PLUGIN_EXPORT void Ex_Command(CommandRequest* rq) {
    switch (g_step) {
    case kWidth: AskLength(rq, 82, RQ_FREE_POINT | RQ_NO_CURSOR, g_width); break;
    case kWidthTo: Ask(rq, 82, InputKind::Length, RQ_NO_CURSOR); break;
    case kHeight: AskLength(rq, 81, RQ_NO_CURSOR, g_height); break;
    case kHeightTo: Ask(rq, 81, InputKind::Length, RQ_NO_CURSOR); break;
    case kCentre: Ask(rq, 37, InputKind::Point, RQ_FREE_POINT); break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Event(EventData* ev) {
    const bool cancel = ev->result == ER_CANCEL;
    const bool click = ev->result == ER_ALTERNATE;
    switch (g_step) {
    case kWidth:
        if (cancel) return CancelFirstStep(FirstStepCancel::Stay, ev);
        if (click) {
            g_measureDoc = ev->document;
            g_corners[0] = ev->point;
            g_step = kWidthTo;
        } else if (ev->value > 0.0) {
            g_width = ev->value;
            g_step = kHeight;
        } else {
            Refuse();
        }
        break;
    case kWidthTo:
        if (cancel) g_step = kWidth;
        else if (Measured(ev, g_width)) g_step = kHeight;
        break;
    case kHeight:
        if (cancel) {
            g_step = kWidth;
        } else if (click) {
            g_measureDoc = ev->document;
            g_corners[0] = ev->point;
            g_step = kHeightTo;
        } else if (ev->value > 0.0) {
            g_height = ev->value;
            g_step = kCentre;
        } else {
            Refuse();
        }
        break;
    case kHeightTo:
        if (cancel) g_step = kHeight;
        else if (Measured(ev, g_height)) g_step = kCentre;
        break;
    case kCentre: {
        if (cancel) {
            g_step = kWidth;
            return;
        }
        // Enter or a double click finishes a Point input without a point of its own.
        if (ev->result != ER_ACCEPT) return;
        // The rectangle goes into the drawing that was clicked: its point is in that drawing's
        // units, and the user sees it placed there.
        CKivDoc* doc = ev->document;
        MakeCorners(ev->point, g_corners);
        CKivLine sides[4];
        Sides(g_corners, sides);
        for (CKivLine& side : sides) Written(LX_dbset_line(doc, &side, 0));
        CloseAction(doc);
        break;
    }
    }
}

KIV_PLUGIN_EXPORT void Ex_Rubber(RubberData* rd) {
    switch (g_step) {
    case kWidthTo:
    case kHeightTo: {
        CKivLine measure(g_corners[0], rd->cursor);
        LX_rubber_line(rd, &measure);
        LX_rubber_mark(rd, &g_corners[0], 0);
        break;
    }
    case kCentre: {
        CKivPoint corners[4];
        MakeCorners(rd->cursor, corners);
        CKivLine sides[4];
        Sides(corners, sides);
        LX_rubber_lines(rd, sides, 4);
        break;
    }
    default:
        break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Reset() {
    SetProfileDouble(kWidthKey, g_width);
    SetProfileDouble(kHeightKey, g_height);
}
