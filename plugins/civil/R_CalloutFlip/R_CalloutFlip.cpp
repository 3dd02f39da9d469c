// Turns a rebar balloon half round: the underline leaves the leader end the other way and the
// mark moves to the other side. Every pick acts at once; a fabrication balloon is refused with
// the reason.

#include "app/engine/lx/KivLx.h"
#include "base/CKivAngle.h"
#include "model/elements/CKivObject.h"
#include "plugins/civil/balloon/BalloonMessages.h"
#include "plugins/civil/balloon/BalloonRewrite.h"
#include "plugins/civil/balloon/CRebarBalloon.h"
#include "plugins/frame/KivPluginFrame.h"

using namespace kiv::plugin;

KIV_PLUGIN_EXPORT void Ex_Init() {}

KIV_PLUGIN_EXPORT void Ex_Command(CommandRequest* rq) {
    balloon_edit::AskBalloon(rq);
}

KIV_PLUGIN_EXPORT void Ex_Event(EventData* ev) {
    if (ev->result == ER_CANCEL) return CancelFirstStep(FirstStepCancel::Stay, ev);
    if (ev->result != ER_ACCEPT) return;
    CRebarBalloon balloon;
    // A fabrication balloon has no leader end to flip about; turning it is what it can do.
    if (!balloon_edit::LoadRebar(balloon, ev->element, ev->document,
                                 balloon_message::kFlipRebarOnly))
        return;
    balloon.direction += CKivAngle(180.0, 0);
    balloon_edit::Replace(balloon, ev->element, ev->document);
}

KIV_PLUGIN_EXPORT void Ex_Rubber(RubberData*) {}

KIV_PLUGIN_EXPORT void Ex_Reset() {}
