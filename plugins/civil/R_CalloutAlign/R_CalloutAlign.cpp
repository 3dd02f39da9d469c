// Lines the arrow tips of a rebar balloon up on a new line: the user picks the bar line the tips
// lie on, then a line giving the new direction. Every tip slides along the bar line onto the line
// through the leader's junction in the new direction, the leader keeps only its arrowed
// segments, and the balloon takes the new direction.

#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "app/engine/lx/KivLx.h"
#include "base/CKivAngle.h"
#include "base/CKivLine.h"
#include "base/CKivPoint.h"
#include "model/elements/CKivObject.h"
#include "plugins/civil/CivilTolerance.h"
#include "plugins/civil/balloon/BalloonRewrite.h"
#include "plugins/civil/balloon/CRebarBalloon.h"
#include "plugins/frame/KivPluginFrame.h"

using namespace kiv::plugin;

namespace {

enum Step { kBalloon, kBarLine, kDirectionLine };

int g_step;
CKivDoc* g_doc;
CKivObject* g_group;
CRebarBalloon g_balloon;
CKivObject* g_barElement;
CKivLine g_barLine;

// Whether an arrow tip lies on the endless bar line.
bool TipOnLine(const CKivLine& line) {
    for (int i = 0; i < g_balloon.arrowedCount; ++i) {
        const CKivPoint& tip = g_balloon.points[static_cast<std::size_t>(i)];
        if (civil::Same(line.Foot(tip), tip)) return true;
    }
    return false;
}

// Whether two directions are the same or opposite, within civil::kTolerance radians.
bool Parallel(const CKivAngle& a, const CKivAngle& b) {
    const double apart = std::fabs((b - a).GetDeg(0)) * CKivAngle::kRadiansPerDegree;
    return apart < civil::kTolerance || apart > std::numbers::pi - civil::kTolerance;
}

// The tips moved along the bar direction onto the line through the junction in the new
// direction; the junction itself ends the leader. False when a crossing cannot be found.
bool Align(const CKivAngle& barDirection, const CKivAngle& newDirection, CRebarBalloon& out) {
    const int a = g_balloon.arrowedCount;
    const CKivPoint u1 = barDirection._1ji(CKivPoint(100, 0));
    const CKivPoint u2 = newDirection._1ji(CKivPoint(100, 0));
    const CKivPoint j = g_balloon.points[static_cast<std::size_t>(a)];
    const CKivLine through(j, j + u2);
    std::vector<CKivPoint> aligned;
    for (int i = 0; i <= a; ++i) {
        const CKivPoint& p = g_balloon.points[static_cast<std::size_t>(i)];
        CKivPoint x;
        if (!CKivLine(p, p + u1).Cross(through, x)) return false;
        aligned.push_back(x);
    }
    out.points = aligned;
    out.direction = newDirection;
    return true;
}

}  // namespace

KIV_PLUGIN_EXPORT void Ex_Init() {
    g_step = kBalloon;
    g_doc = nullptr;
}

KIV_PLUGIN_EXPORT void Ex_Command(CommandRequest* rq) {
    switch (g_step) {
    case kBalloon:
        balloon_edit::AskBalloon(rq);
        break;
    // Both lines come from the balloon's own drawing: one of another is in other units and
    // would stay highlighted there.
    case kBarLine:
        Ask(rq, 207, InputKind::Element, RQ_FREE_POINT, g_doc);
        rq->filterMask = static_cast<std::int32_t>(OB_LINE);
        break;
    case kDirectionLine:
        Ask(rq, 208, InputKind::Element, 0, g_doc);
        rq->filterMask = static_cast<std::int32_t>(OB_LINE);
        break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Event(EventData* ev) {
    const bool cancel = ev->result == ER_CANCEL;
    switch (g_step) {
    case kBalloon:
        if (!balloon_edit::Picked(ev)) return;
        if (!balloon_edit::LoadRebar(g_balloon, ev->element, ev->document)) return;
        balloon_edit::Hold(ev, g_doc, g_group);
        g_step = kBarLine;
        break;
    case kBarLine: {
        if (cancel) {
            LX_select_reset(g_doc, g_group);
            g_step = kBalloon;
            return;
        }
        if (ev->result != ER_ACCEPT) return;
        CKivLine line;
        LX_dbget_line(ev->element, &line, nullptr, nullptr);
        if (line.IsEmpty() || !TipOnLine(line)) return Refuse();
        g_barElement = ev->element;
        g_barLine = line;
        LX_select_set(g_doc, g_barElement);
        g_step = kDirectionLine;
        break;
    }
    case kDirectionLine: {
        if (cancel) {
            LX_select_reset(g_doc, g_barElement);
            g_step = kBarLine;
            return;
        }
        if (ev->result != ER_ACCEPT) return;
        CKivLine line;
        LX_dbget_line(ev->element, &line, nullptr, nullptr);
        const CKivAngle barDirection = g_barLine.Angle();
        const CKivAngle newDirection = line.Angle();
        CRebarBalloon aligned = g_balloon;
        if (line.IsEmpty() || Parallel(barDirection, newDirection) ||
            !Align(barDirection, newDirection, aligned))
            return Refuse();
        balloon_edit::Replace(aligned, g_group, g_doc);
        g_step = kBalloon;
        break;
    }
    }
}

KIV_PLUGIN_EXPORT void Ex_Rubber(RubberData*) {}

KIV_PLUGIN_EXPORT void Ex_Reset() { balloon_edit::Release(g_doc); }
