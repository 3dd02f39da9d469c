#pragma once

// What the commands that change a balloon already in a drawing share: the first step's request
// for a balloon, reading the picked group back as a balloon they can work on, holding it
// selected while later steps ask for more, and replacing the group by the changed balloon as one undo
// step.

#include <algorithm>
#include <cstdint>

#include "app/engine/lx/KivLx.h"
#include "plugins/civil/balloon/BalloonMessages.h"
#include "plugins/civil/balloon/CRebarBalloon.h"
#include "plugins/frame/KivPluginFrame.h"

namespace balloon_edit {

// The request of the first step: a balloon (a group) picked in any drawing.
inline void AskBalloon(CommandRequest* request) {
    kiv::plugin::Ask(request, 210, InputKind::Element);
    request->filterMask = static_cast<std::int32_t>(OB_COMPOSE);
}

// The event of the first step: Cancel leaves the command waiting for a balloon. True when a
// group was picked, to be read with Load.
inline bool Picked(const EventData* event) {
    if (event->result == ER_CANCEL) {
        kiv::plugin::CancelFirstStep(kiv::plugin::FirstStepCancel::Stay, event);
        return false;
    }
    return event->result == ER_ACCEPT;
}

// Keeps the picked balloon's drawing and group in doc and group, the group selected so that it
// shows which balloon the later steps work on.
inline void Hold(const EventData* event, CKivDoc*& doc, CKivObject*& group) {
    doc = event->document;
    group = event->element;
    LX_select_set(doc, group);
}

// Reads element of doc into balloon: its kind (CRebarBalloon::Kind). A group from a drawing may
// claim more arrowheads than its leader has segments; the count is held to the segments, so the
// leader's junction is always one of its points.
inline int Load(CRebarBalloon& balloon, CKivObject* element, CKivDoc* doc) {
    const int kind = balloon.Load(element, doc);
    if (kind == CRebarBalloon::kNotBalloon || balloon.PointCount() < 1)
        return CRebarBalloon::kNotBalloon;
    balloon.arrowedCount = std::clamp(balloon.arrowedCount, 0, balloon.PointCount() - 1);
    return kind;
}

// Reads element of doc into balloon for a command that works only on a leader: true for a
// rebar balloon. Anything else is refused; a fabrication balloon looks like a balloon to the
// user, so the beep comes with why (fabrication: the command's text for it).
inline bool LoadRebar(CRebarBalloon& balloon, CKivObject* element, CKivDoc* doc,
                      const char* fabrication = balloon_message::kRebarOnly) {
    const int kind = Load(balloon, element, doc);
    if (kind == CRebarBalloon::kRebar) return true;
    if (kind == CRebarBalloon::kFabrication)
        balloon_message::RefuseWith(fabrication);
    else
        kiv::plugin::Refuse();
    return false;
}

// What ending the command leaves: nothing of doc (the drawing a balloon was picked in, null
// before any was) still selected.
inline void Release(CKivDoc* doc) {
    if (doc != nullptr) LX_select_reset(doc, nullptr);
}

// Replaces group in doc by balloon: the selection cleared, the group deleted, the balloon
// written and the action closed. A balloon that cannot be written beeps; the step is closed all
// the same, so that one undo brings the old balloon back rather than riding on the next action.
inline void Replace(CRebarBalloon& balloon, CKivObject* group, CKivDoc* doc) {
    LX_select_reset(doc, nullptr);
    LX_dbset_delete(doc, group);
    balloon.CutTexts();
    kiv::plugin::Written(balloon.Create(doc, 0));
    kiv::plugin::CloseAction(doc);
}

}  // namespace balloon_edit
