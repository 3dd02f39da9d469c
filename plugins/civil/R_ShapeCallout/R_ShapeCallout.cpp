// Fabrication balloon for a bar the user has drawn: the selected lines and arcs are added up
// into the bar's total length, a dialog shows the balloon's texts, the bar name and the
// bar-shape browser, and a click places the mark.
//
// The total length left in the dialog decides the balloon: above 0 a fabrication balloon, 0 a
// rebar balloon with an underline only; a negative one is refused.

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <string>

#include "app/engine/lx/KivLx.h"
#include "base/CKivArc.h"
#include "base/CKivLine.h"
#include "base/CKivStream.h"
#include "base/CKivVoidList.h"
#include "model/elements/CKivObject.h"
#include "plugins/civil/balloon/BalloonMessages.h"
#include "plugins/civil/balloon/CRebarBalloon.h"
#include "plugins/civil/balloon/CRebarBarList.h"
#include "plugins/civil/balloon/RebarShapeDialog.h"
#include "plugins/frame/KivPluginFrame.h"

using namespace kiv::plugin;

namespace {

enum Step { kSelect, kDialog, kPlace };

constexpr char kCountKey[] = "Honsu";  // own section: the last bar count

int g_step;
CKivDoc* g_doc;
// Built when the library is loaded, so each start begins from the profile's values.
CRebarBalloon g_balloon;
CRebarBarList g_bars;
CRebarShapeDialog g_dialog;

// A piece's length, truncated toward zero on its own, as whole drawing units.
double Whole(double length) { return std::isfinite(length) ? std::trunc(length) : 0.0; }

// The selected lines and arcs added up. A group (a balloon picked through one of its lines) is
// taken out of the selection and not counted.
std::int32_t SelectedLength(CKivDoc* doc) {
    CKivVoidList selected;
    LX_select_get_list(doc, &selected);
    double total = 0.0;
    for (CKivNode* p = selected.GetHeadPosition(); p != nullptr;) {
        auto* element = static_cast<CKivObject*>(selected.GetNext(p));
        switch (LX_dbget_id(element)) {
        case OB_LINE: {
            CKivLine line;
            LX_dbget_line(element, &line, nullptr, nullptr);
            total += Whole(line.p1.Distance(line.p2));
            break;
        }
        case OB_ARC: {
            CKivArc arc;
            LX_dbget_arc(element, &arc, nullptr, nullptr);
            // Always the counter-clockwise sweep, also across the negative x axis.
            double sweep = arc.end.GetRad() - arc.start.GetRad();
            if (arc.end.GetRad() < arc.start.GetRad()) sweep += 2.0 * std::numbers::pi;
            total += Whole(arc.circle.radius * sweep);
            break;
        }
        case OB_COMPOSE:
            LX_select_reset(doc, element);
            break;
        default:
            break;
        }
    }
    // The dialog's field is 32 bits.
    return static_cast<std::int32_t>(std::clamp(total, double(INT_MIN), double(INT_MAX)));
}

void RefreshPreview(std::int32_t) { g_dialog.Refresh(); }

// The dialog confirmed: false keeps the dialog, silently when the bar name names no bar, with
// the reason for entries no balloon could be read back with.
bool TakeDialog() {
    if (!BarKindFromName(g_dialog.barName, g_balloon.barKind)) return false;
    if (!balloon_message::AcceptEntries(g_balloon)) return false;
    g_balloon.CutTexts();
    g_balloon.SetSinglePoint(g_balloon.workPoint);
    g_balloon.shapeNumber = g_dialog.ChosenShape();
    g_dialog.SaveBarName();
    SetProfileInt(kCountKey, g_balloon.count);
    return true;
}

}  // namespace

KIV_PLUGIN_EXPORT void Ex_Init() {
    g_step = kSelect;
    g_dialog.LoadBarName(std::string(kRoundBar) + "6");
    g_balloon.count = ProfileInt(kCountKey, 0);
    g_dialog.shapes.Build();
}

KIV_PLUGIN_EXPORT void Ex_Command(CommandRequest* rq) {
    switch (g_step) {
    case kSelect:
        Ask(rq, 207, InputKind::Select, RQ_ENTER);
        rq->filterMask = static_cast<std::int32_t>(OB_LINE | OB_ARC);
        break;
    case kDialog:
        Ask(rq, 86, InputKind::Dialog, RQ_KEY_INPUT);
        rq->dialogId = CRebarShapeDialog::kId;
        rq->callback = RefreshPreview;
        g_dialog.Bind(g_balloon, g_bars);
        break;
    case kPlace:
        Ask(rq, 37, InputKind::Point, RQ_FREE_POINT, g_doc);
        break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Event(EventData* ev) {
    const bool cancel = ev->result == ER_CANCEL;
    switch (g_step) {
    case kSelect:
        if (cancel) return CancelFirstStep(FirstStepCancel::Stay, ev);
        g_doc = ev->document;
        g_balloon.totalLength = SelectedLength(g_doc);
        g_step = kDialog;
        break;
    case kDialog:
        if (ev->result != ER_ACCEPT) {
            g_balloon.ReleasePoints();
            g_step = kSelect;
        } else if (TakeDialog()) {
            g_step = kPlace;
        }
        break;
    case kPlace: {
        if (cancel) {
            g_balloon.ReleasePoints();
            g_step = kDialog;
            return;
        }
        // Enter finishes a Point input without a point of its own.
        if (ev->result != ER_ACCEPT) return;
        CKivDoc* doc = ev->document;
        g_balloon.SetSinglePoint(ev->point);
        if (g_balloon.Create(doc, 0) == nullptr) Refuse();
        g_balloon.ReleasePoints();
        CloseAction(doc);
        LX_select_reset(doc, nullptr);
        g_step = kSelect;
        break;
    }
    }
}

KIV_PLUGIN_EXPORT void Ex_Rubber(RubberData* rd) {
    if (g_step != kPlace) return;
    g_balloon.SetSinglePoint(rd->cursor);
    g_balloon.DrawRubber(rd);
}

KIV_PLUGIN_EXPORT void Ex_Reset() {
    LX_select_reset(g_doc, nullptr);
    g_balloon.ReleasePoints();
    g_dialog.shapes.Release();
}
