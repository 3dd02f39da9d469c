// Slides a rebar balloon along the last arrowed segment of its leader: the segment grows or
// shrinks along its own line, and the rest of the leader and the mark move with the junction
// where the arrowed segments end.

#include <cmath>
#include <cstddef>

#include "app/engine/lx/KivLx.h"
#include "base/CKivLine.h"
#include "base/CKivPoint.h"
#include "model/elements/CKivObject.h"
#include "plugins/civil/CivilTolerance.h"
#include "plugins/civil/balloon/BalloonMessages.h"
#include "plugins/civil/balloon/BalloonRewrite.h"
#include "plugins/civil/balloon/CRebarBalloon.h"
#include "plugins/frame/KivPluginFrame.h"

using namespace kiv::plugin;

namespace {

enum Step { kBalloon, kPoint };

int g_step;
CKivDoc* g_doc;
CKivObject* g_group;
CRebarBalloon g_balloon;
CRebarBalloon g_feedback;  // the balloon as it would be moved to the cursor

std::size_t JunctionIndex() { return static_cast<std::size_t>(g_balloon.arrowedCount); }
const CKivPoint& Junction() { return g_balloon.points[JunctionIndex()]; }
// The last arrowed segment, from the junction back towards the bars.
CKivLine SlideLine() { return CKivLine(Junction(), g_balloon.points[JunctionIndex() - 1]); }

// The points from the junction on, moved from the first record's by shift, into to.
void Shift(const CKivPoint& shift, CRebarBalloon& to) {
    for (std::size_t i = JunctionIndex(); i < g_balloon.points.size(); ++i)
        to.points[i] = g_balloon.points[i] + shift;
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
    case kPoint: Ask(rq, 37, InputKind::Point, RQ_FREE_POINT, g_doc); break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Event(EventData* ev) {
    const bool cancel = ev->result == ER_CANCEL;
    switch (g_step) {
    case kBalloon:
        if (!balloon_edit::Picked(ev)) return;
        // The slide needs an arrowed segment of some length to give its line.
        if (!balloon_edit::LoadRebar(g_balloon, ev->element, ev->document)) return;
        if (g_balloon.arrowedCount < 1)
            return balloon_message::RefuseWith(balloon_message::kNoArrowedSegment);
        if (SlideLine().IsEmpty()) return Refuse();
        balloon_edit::Load(g_feedback, ev->element, ev->document);
        balloon_edit::Hold(ev, g_doc, g_group);
        g_step = kPoint;
        break;
    case kPoint: {
        if (cancel) {
            LX_select_reset(g_doc, g_group);
            g_step = kBalloon;
            return;
        }
        if (ev->result != ER_ACCEPT) return;
        const CKivPoint foot = SlideLine().Foot(ev->point);
        if (civil::Same(foot, Junction())) return Refuse();
        Shift(foot - Junction(), g_balloon);
        balloon_edit::Replace(g_balloon, g_group, g_doc);
        g_step = kBalloon;
        break;
    }
    }
}

KIV_PLUGIN_EXPORT void Ex_Rubber(RubberData* rd) {
    if (g_step != kPoint) return;
    CKivLine slide = SlideLine();
    const CKivPoint foot = slide.Foot(rd->cursor);
    Shift(foot - Junction(), g_feedback);
    g_feedback.DrawRubber(rd);
    LX_rubber_infinity(rd, &slide);
    if (!civil::Same(rd->cursor, foot)) {
        CKivLine across(rd->cursor, foot);
        LX_rubber_infinity(rd, &across);
    }
}

KIV_PLUGIN_EXPORT void Ex_Reset() { balloon_edit::Release(g_doc); }
