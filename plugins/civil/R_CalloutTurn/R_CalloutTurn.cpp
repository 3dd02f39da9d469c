// Gives a balloon the direction of a picked line, from its first to its second end: the
// underline and texts turn about the leader end (a fabrication balloon about its one point).

#include "app/engine/lx/KivLx.h"
#include "base/CKivAngle.h"
#include "base/CKivLine.h"
#include "model/elements/CKivObject.h"
#include "plugins/civil/balloon/BalloonRewrite.h"
#include "plugins/civil/balloon/CRebarBalloon.h"
#include "plugins/frame/KivPluginFrame.h"

using namespace kiv::plugin;

namespace {

enum Step { kBalloon, kLine };

int g_step;
CKivDoc* g_doc;
CKivObject* g_group;
CRebarBalloon g_balloon;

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
    case kLine:
        // The direction comes from the balloon's own drawing: a line of another one is in other
        // units and would stay highlighted there.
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
        if (balloon_edit::Load(g_balloon, ev->element, ev->document) ==
            CRebarBalloon::kNotBalloon)
            return Refuse();
        balloon_edit::Hold(ev, g_doc, g_group);
        g_step = kLine;
        break;
    case kLine: {
        if (cancel) {
            Refuse();
            LX_select_reset(g_doc, g_group);
            g_step = kBalloon;
            return;
        }
        if (ev->result != ER_ACCEPT) return;
        CKivLine line;
        LX_dbget_line(ev->element, &line, nullptr, nullptr);
        // A line without length points nowhere.
        if (line.IsEmpty()) return Refuse();
        g_balloon.direction = line.Angle();
        balloon_edit::Replace(g_balloon, g_group, g_doc);
        g_step = kBalloon;
        break;
    }
    }
}

KIV_PLUGIN_EXPORT void Ex_Rubber(RubberData*) {}

KIV_PLUGIN_EXPORT void Ex_Reset() { balloon_edit::Release(g_doc); }
