// Copies of the selection around a centre: each copy turned one step angle further and scaled
// once more by the magnification, either turned with the step (rotate) or keeping the
// selection's orientation with only its centre carried round. With the full-circle option the
// copies and the selection share the circle evenly. All copies are one undo step.
//
// The dialog's shape choice and full-circle switch are kept in the profile.

#include <cmath>

#include "app/engine/lx/KivLx.h"
#include "base/CKivAngle.h"
#include "base/CKivList.h"
#include "base/CKivPoint.h"
#include "base/CKivRect.h"
#include "plugins/frame/KivPluginFrame.h"
#include "plugins/standard/array/KivArrayCopy.h"

using namespace kiv::plugin;

namespace {

enum Step { kSelect, kSettings, kCentre };

constexpr int kSettingsDialog = 145;
constexpr int kFactorEdit = 1011;
constexpr int kAngleEdit = 1009;
constexpr int kCountEdit = 1010;
constexpr int kRotateRadio = 1012;  // the group's first button: 0 rotate, 1 keep the shape
constexpr int kFullCircleCheck = 1008;

constexpr char kModeKey[] = "Kaiten";
constexpr char kFullCircleKey[] = "Ensyu";

int g_step;
CKivDoc* g_doc;
double g_factor;   // per copy
double g_degrees;  // the step as typed
CKivAngle g_stepAngle;
int g_count;
int g_mode;
int g_fullCircle;

// Settings that give every copy a place and a size the drawing can hold: at least one copy and
// no more than one run makes, a step angle, and a magnification whose last power can still be
// drawn. However small that power is, the copy is there (0.1 for nine copies gives 1e-9); only
// one that underflows to 0 or overflows is refused.
bool UsableSettings() {
    if (g_count < 1 || g_count > kiv::plugin::array::kMaxCopies) return false;
    if (!std::isfinite(g_degrees) || !std::isfinite(g_factor) || g_factor <= 0.0) return false;
    const double last = std::pow(g_factor, g_count);
    return std::isfinite(last) && last > 0.0;
}

// A profile switch: anything but 0 counts as set, shown as the second radio button or a tick.
int Switch(const char* key) { return ProfileInt(key, 0) != 0 ? 1 : 0; }

// The copies scaled about the centre; a refusal beeps and leaves them as they are.
bool Scale(CKivList<CKivObject*>& copies, const CKivPoint& centre, double factor) {
    CKivPoint base = centre, factors(factor, factor);
    if (LX_dbset_magnify_list(g_doc, &copies, &base, &factors) != nullptr) return true;
    Refuse();
    return false;
}

// Each copy is turned with its step about the centre.
void CopyRotated(CKivList<CKivObject*>& elements, const CKivPoint& centre) {
    CKivAngle turn;
    double factor = 1.0;
    for (int k = 1; k <= g_count; ++k) {
        CKivList<CKivObject*> copies;
        CKivPoint inPlace;
        if (LX_dbset_copy_list(g_doc, &elements, &inPlace, &copies) == nullptr) {
            Refuse();
            continue;
        }
        turn += g_stepAngle;
        factor *= g_factor;
        if (!Scale(copies, centre, factor)) continue;
        CKivPoint pivot = centre;
        if (LX_dbset_roll_list(g_doc, &copies, &pivot, &turn) == nullptr) Refuse();
    }
}

// Each copy keeps the selection's orientation: its centre goes round the circle.
void CopyUpright(CKivList<CKivObject*>& elements, const CKivPoint& centre) {
    CKivRect bound;
    LX_select_get_bound(g_doc, &bound);
    const CKivPoint middle = bound.Center();
    CKivAngle turn;
    double factor = 1.0;
    for (int k = 1; k <= g_count; ++k) {
        turn += g_stepAngle;
        factor *= g_factor;
        const CKivPoint placed = centre + turn._1ji(middle - centre);
        CKivPoint offset = placed - middle;
        CKivList<CKivObject*> copies;
        if (LX_dbset_copy_list(g_doc, &elements, &offset, &copies) == nullptr) {
            Refuse();
            continue;
        }
        Scale(copies, centre, factor);
    }
}

}  // namespace

KIV_PLUGIN_EXPORT void Ex_Init() {
    g_step = kSelect;
    g_factor = 1.0;
    g_degrees = 50.0;
    g_count = 8;
    g_mode = Switch(kModeKey);
    g_fullCircle = Switch(kFullCircleKey);
}

KIV_PLUGIN_EXPORT void Ex_Command(CommandRequest* rq) {
    switch (g_step) {
    case kSelect: Ask(rq, 17, InputKind::Select, RQ_ENTER); break;
    case kSettings:
        Ask(rq, 86, InputKind::Dialog, RQ_KEY_INPUT, g_doc);
        rq->dialogId = kSettingsDialog;
        LX_dialog_set_double(kFactorEdit, &g_factor);
        LX_dialog_set_double(kAngleEdit, &g_degrees);
        LX_dialog_set_int(kCountEdit, &g_count);
        LX_dialog_set_radio(kRotateRadio, &g_mode);
        LX_dialog_set_check(kFullCircleCheck, &g_fullCircle);
        break;
    case kCentre: Ask(rq, 37, InputKind::Point, 0, g_doc); break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Event(EventData* ev) {
    const bool cancel = ev->result == ER_CANCEL;
    switch (g_step) {
    case kSelect:
        if (!SelectionTaken(FirstStepCancel::ClearSelection, ev)) return;
        g_doc = ev->document;
        g_step = kSettings;
        break;
    case kSettings:
        if (cancel) {
            g_step = kSelect;
        } else if (ev->result != ER_ACCEPT || !UsableSettings()) {
            Refuse();
        } else {
            g_stepAngle = CKivAngle(g_degrees, 0);
            SetProfileInt(kModeKey, g_mode);
            SetProfileInt(kFullCircleKey, g_fullCircle);
            g_step = kCentre;
        }
        break;
    case kCentre: {
        if (cancel) {
            g_step = kSettings;
            return;
        }
        if (ev->result != ER_ACCEPT) return;
        if (ev->document != g_doc) return Refuse();
        if (g_fullCircle != 0) g_stepAngle = CKivAngle(360.0 / (g_count + 1), 0);
        CKivList<CKivObject*> elements;
        LX_select_get_list(g_doc, &elements);
        if (g_mode == 0)
            CopyRotated(elements, ev->point);
        else
            CopyUpright(elements, ev->point);
        CloseAction(g_doc);
        LX_select_reset(g_doc, nullptr);
        g_step = kSelect;
        break;
    }
    }
}

KIV_PLUGIN_EXPORT void Ex_Rubber(RubberData* rd) {
    if (g_step != kSettings) return;
    CKivRect bound;
    LX_select_get_bound(rd->document, &bound);
    LX_rubber_rect(rd, &bound);
}

KIV_PLUGIN_EXPORT void Ex_Reset() {
    if (g_doc != nullptr) LX_select_reset(g_doc, nullptr);
}
