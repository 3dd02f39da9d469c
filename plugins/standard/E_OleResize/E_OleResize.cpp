// Resizes the frame of a picked embedded object: the frame corner nearest to a first click is
// dragged to a second point while the opposite corner stays. The frame changes in place, keeping
// the element's layer and tag; it is no undo step.

#include "app/engine/lx/KivLx.h"
#include "base/CKivPoint.h"
#include "base/CKivRect.h"
#include "model/elements/CKivObject.h"
#include "plugins/frame/KivPluginFrame.h"

using namespace kiv::plugin;

namespace {

enum Step { kPick, kCorner, kNewCorner };

int g_step;
CKivDoc* g_doc;
CKivObject* g_element;
CKivPoint g_corner;  // the first click, drawing units

// The element's present frame with the corner nearest to the first click moved to newCorner.
CKivRect NewFrame(const CKivPoint& newCorner) {
    CKivRect frame;
    int item = 0;
    LX_dbget_ole(g_element, &frame, &item);
    CKivPoint fixed;
    switch (frame.Near(g_corner)) {
    case 1: fixed = frame.P2(); break;
    case 2: fixed = frame.P1(); break;
    case 12: fixed = frame.P21(); break;
    default: fixed = frame.P12(); break;
    }
    return CKivRect(fixed, newCorner);
}

}  // namespace

KIV_PLUGIN_EXPORT void Ex_Init() { g_step = kPick; }

KIV_PLUGIN_EXPORT void Ex_Command(CommandRequest* rq) {
    switch (g_step) {
    case kPick:
        g_doc = nullptr;
        g_element = nullptr;
        Ask(rq, 47, InputKind::Element);
        rq->filterMask = OB_OLE;
        break;
    case kCorner: Ask(rq, 46, InputKind::Point, RQ_FREE_POINT, g_doc); break;
    case kNewCorner: Ask(rq, 77, InputKind::Point, RQ_NO_CURSOR, g_doc); break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Event(EventData* ev) {
    const bool cancel = ev->result == ER_CANCEL;
    switch (g_step) {
    case kPick:
        // A group holding the object is picked as the group, which has no frame.
        if (cancel || LX_dbget_id(ev->element) != OB_OLE) return Refuse();
        g_doc = ev->document;
        g_element = ev->element;
        g_step = kCorner;
        break;
    case kCorner:
        if (cancel) {
            LX_select_reset(g_doc, nullptr);
            g_step = kPick;
        } else if (ev->result == ER_ACCEPT) {  // Enter brings no point
            g_corner = ev->point;
            g_step = kNewCorner;
        }
        break;
    case kNewCorner: {
        if (cancel) {
            g_step = kCorner;
            return;
        }
        if (ev->result != ER_ACCEPT) return;
        CKivRect frame = NewFrame(ev->point);
        // A frame without width or height would leave nothing to see or pick.
        if (frame.IsEmpty()) return Refuse();
        LX_resize_ole(g_element, &frame);
        LX_update_view(g_doc);
        g_step = kPick;
        break;
    }
    }
}

KIV_PLUGIN_EXPORT void Ex_Rubber(RubberData* rd) {
    switch (g_step) {
    case kCorner: {
        CKivRect frame;
        int item = 0;
        LX_dbget_ole(g_element, &frame, &item);
        CKivPoint corner = frame.NearPoint(rd->cursor);
        LX_rubber_mark(rd, &corner, 2);
        break;
    }
    case kNewCorner: {
        CKivRect frame = NewFrame(rd->cursor);
        LX_rubber_rect(rd, &frame);
        break;
    }
    default:
        break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Reset() { LX_select_reset(g_doc, nullptr); }
