// A circle about a clicked centre that touches a picked line, circle or arc. A line gives one
// radius; a circle gives two (touching it from outside and from inside, or enclosing it), and a
// further click chooses between them, the circle nearer the click winning. Arcs count as their
// whole circle.

#include <cmath>

#include "app/engine/lx/KivLx.h"
#include "base/CKivArc.h"
#include "base/CKivArrow.h"
#include "base/CKivCircle.h"
#include "base/CKivLine.h"
#include "base/CKivPoint.h"
#include "base/KivTolerance.h"
#include "model/elements/CKivObject.h"
#include "plugins/frame/KivPluginFrame.h"

using namespace kiv::plugin;

namespace {

enum Step { kElement, kCentre, kChoice };

constexpr std::int32_t kTouchable = OB_LINE | OB_CIRCLE | OB_ARC;

int g_step;
CKivDoc* g_doc;  // kept after a circle is written: the next pick stays in that drawing
CKivObject* g_element;
bool g_isLine;
CKivLine g_line;
CKivCircle g_circle;
CKivPoint g_centre;
double g_radii[2];
int g_count;

// Reads the picked element; false for any other kind (a pick inside a group delivers the group).
bool ReadElement(CKivObject* element) {
    int pattern = 0;
    CKivArrow ends;
    switch (LX_dbget_id(element)) {
    case OB_LINE:
        g_isLine = true;
        LX_dbget_line(element, &g_line, &pattern, &ends);
        return true;
    case OB_CIRCLE:
        g_isLine = false;
        LX_dbget_circle(element, &g_circle, &pattern);
        return true;
    case OB_ARC: {
        CKivArc arc;
        LX_dbget_arc(element, &arc, &pattern, &ends);
        g_isLine = false;
        g_circle = arc.circle;
        return true;
    }
    default:
        return false;
    }
}

// The radii of the circles about m that touch the element: none when m lies on the line or at
// the circle's centre, one for a line or for m on the circle (the circle through its far side),
// else two, the nearer circle first.
int Radii(const CKivPoint& m, double (&radii)[2]) {
    if (g_isLine) {
        const CKivPoint foot = g_line.Foot(m);
        if (foot.IsNear(m)) return 0;
        radii[0] = m.Distance(foot);
        return 1;
    }
    if (m.IsNear(g_circle.centre)) return 0;
    const double d = m.Distance(g_circle.centre), r = g_circle.radius;
    // On the circle within the touching tolerance of the drawing's coordinates: a centre snapped
    // onto a circle far from the origin lies off it by rounding.
    const double tolerance = KivTouchTolerance({m.x, m.y, g_circle.centre.x, g_circle.centre.y, r});
    if (std::fabs(d - r) <= tolerance) {
        radii[0] = 2.0 * r;
        return 1;
    }
    radii[0] = std::fabs(d - r);
    radii[1] = d + r;
    return 2;
}

void Write(double radius) {
    LX_select_reset(g_doc, g_element);
    CKivCircle circle(g_centre, radius);
    if (Written(LX_dbset_circle(g_doc, &circle, 0))) CloseAction(g_doc);
    g_step = kElement;
}

void RubberCircles(RubberData* rd, const CKivPoint& centre, const double* radii, int count) {
    for (int i = 0; i < count; ++i) {
        CKivCircle circle(centre, radii[i]);
        LX_rubber_circle(rd, &circle);
    }
}

}  // namespace

KIV_PLUGIN_EXPORT void Ex_Init() { g_step = kElement; }

KIV_PLUGIN_EXPORT void Ex_Command(CommandRequest* rq) {
    switch (g_step) {
    case kElement:
        Ask(rq, 17, InputKind::Element, 0, g_doc);
        rq->filterMask = kTouchable;
        break;
    // The centre and the choice belong to the picked element's drawing: a point of another
    // drawing is in other units and would put the circle where nothing touches.
    case kCentre: Ask(rq, 38, InputKind::Point, RQ_FREE_POINT, g_doc); break;
    case kChoice: Ask(rq, 28, InputKind::Mouse, 0, g_doc); break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Event(EventData* ev) {
    const bool cancel = ev->result == ER_CANCEL;
    if (!cancel && ev->result != ER_ACCEPT) return;
    switch (g_step) {
    case kElement:
        if (cancel) return CancelFirstStep(FirstStepCancel::Beep, ev);
        if (!ReadElement(ev->element)) return Refuse();
        g_doc = ev->document;
        g_element = ev->element;
        LX_select_set(g_doc, g_element);
        g_step = kCentre;
        break;
    case kCentre:
        if (cancel) {
            LX_select_reset(g_doc, g_element);
            g_doc = nullptr;
            g_element = nullptr;
            g_step = kElement;
            return;
        }
        g_centre = ev->point;
        g_count = Radii(g_centre, g_radii);
        if (g_count == 0) return Refuse();
        if (g_count == 1) return Write(g_radii[0]);
        g_step = kChoice;
        break;
    case kChoice: {
        if (cancel) {
            g_step = kCentre;
            return;
        }
        // The circle that passes nearer the click; the first on a tie.
        const double reach = ev->point.Distance(g_centre);
        const int chosen =
            std::fabs(reach - g_radii[1]) < std::fabs(reach - g_radii[0]) ? 1 : 0;
        Write(g_radii[chosen]);
        break;
    }
    }
}

KIV_PLUGIN_EXPORT void Ex_Rubber(RubberData* rd) {
    switch (g_step) {
    case kCentre: {
        double radii[2];
        RubberCircles(rd, rd->cursor, radii, Radii(rd->cursor, radii));
        break;
    }
    case kChoice: RubberCircles(rd, g_centre, g_radii, g_count); break;
    default: break;
    }
}

// A command ended while its pick is highlighted takes the highlight away: left behind, it would
// be the selection the next command works on.
KIV_PLUGIN_EXPORT void Ex_Reset() {
    if (g_step != kElement) LX_select_reset(g_doc, g_element);
}
