// Changes the texts and bar data of a balloon already in the drawing: the picked balloon is read
// back, shown in the fabrication dialog (164) or the rebar dialog (166), and on OK written again
// from the changed record in place of the old one, keeping its leader, direction and place.

#include <cstdio>

#include "app/engine/lx/KivLx.h"
#include "base/CKivCircle.h"
#include "base/CKivStream.h"
#include "base/CKivVoidList.h"
#include "model/elements/CKivObject.h"
#include "plugins/civil/balloon/BalloonMessages.h"
#include "plugins/civil/balloon/BalloonRewrite.h"
#include "plugins/civil/balloon/CRebarBalloon.h"
#include "plugins/civil/balloon/CRebarBarList.h"
#include "plugins/civil/balloon/RebarShapeDialog.h"
#include "plugins/frame/KivPluginFrame.h"

using namespace kiv::plugin;

namespace {

enum Step { kPick, kFabrication, kRebar };

constexpr int kRebarDialog = 166;
constexpr int kSymbol = 1071;
constexpr int kSubscript = 1036;
constexpr int kCount = 1037;
constexpr int kBarName = 1039;
constexpr int kSkipOne = 1072;
constexpr int kNoCount = 1073;
constexpr int kMarkPreview = 1074;

constexpr char kCountKey[] = "Honsu";  // own section: the last bar count
constexpr char kCheck1Key[] = "check1";
constexpr char kCheck2Key[] = "check2";

int g_step;
CKivDoc* g_doc;
CKivObject* g_group;
// Built when the library is loaded, so each start begins from the profile's values.
CRebarBalloon g_balloon;
CRebarBarList g_bars;
CRebarShapeDialog g_dialog;  // also holds the bar name buffer and the shape browser
// The two options of dialog 166: shown and remembered, with no effect on the balloon.
int g_check1;
int g_check2;

void RefreshPreview(std::int32_t) { g_dialog.Refresh(); }

// The name of the balloon's own bar, so that the dialog offers what the balloon says and OK
// without changes keeps its bar.
void ShowBalloonBar() {
    char name[32];
    if (g_balloon.barKind >= 100)
        std::snprintf(name, sizeof name, "D%d", g_balloon.barKind - 100);
    else
        std::snprintf(name, sizeof name, "%s%d", kRoundBar, g_balloon.barKind);
    g_dialog.SetBarName(name);
}

void BindRebarDialog() {
    LX_dialog_set_text(kSymbol, g_balloon.symbol, CRebarBalloon::kTextSize);
    LX_dialog_set_text(kSubscript, g_balloon.subscript, CRebarBalloon::kTextSize);
    LX_dialog_set_int(kCount, &g_balloon.count);
    LX_dialog_set_combo(kBarName, g_dialog.barName, CRebarBalloon::kTextSize, &g_bars.names);
    LX_dialog_set_check(kSkipOne, &g_check1);
    LX_dialog_set_check(kNoCount, &g_check2);
    LX_dialog_set_draw(kMarkPreview, -1);
    CKivCircle mark(CKivPoint(0, 0), 1);
    CKivVoidList atoms;
    atoms.AddTail(static_cast<CKivAtom*>(&mark));
    LX_dialog_draw_atom(kMarkPreview, &atoms);
}

void Release() {
    LX_select_reset(g_doc, g_group);
    g_step = kPick;
}

// The dialog confirmed: false keeps it open, silently for a bar name that names no bar, with
// the reason for entries no balloon could be read back with.
bool Rewrite() {
    if (!BarKindFromName(g_dialog.barName, g_balloon.barKind)) return false;
    if (!balloon_message::AcceptEntries(g_balloon)) return false;
    g_balloon.CutTexts();
    // A rebar balloon has no shape; a fabrication balloon keeps its own unless one was browsed
    // to, also when its file is missing or no shape files are installed.
    if (g_step == kFabrication) g_balloon.shapeNumber = g_dialog.ChosenShape();
    g_dialog.SaveBarName();
    SetProfileInt(kCheck1Key, g_check1);
    SetProfileInt(kCheck2Key, g_check2);
    SetProfileInt(kCountKey, g_balloon.count);
    balloon_edit::Replace(g_balloon, g_group, g_doc);
    return true;
}

}  // namespace

KIV_PLUGIN_EXPORT void Ex_Init() {
    g_step = kPick;
    g_doc = nullptr;
    g_dialog.LoadBarName("");
    g_check1 = ProfileInt(kCheck1Key, 0);
    g_check2 = ProfileInt(kCheck2Key, 0);
    g_balloon.count = ProfileInt(kCountKey, 0);
    g_dialog.shapes.Build();
}

KIV_PLUGIN_EXPORT void Ex_Command(CommandRequest* rq) {
    switch (g_step) {
    case kPick:
        balloon_edit::AskBalloon(rq);
        break;
    // The dialogs answer only in the balloon's drawing: the balloon is replaced there.
    case kFabrication:
        Ask(rq, 86, InputKind::Dialog, RQ_KEY_INPUT, g_doc);
        rq->dialogId = CRebarShapeDialog::kId;
        rq->callback = RefreshPreview;
        g_dialog.Bind(g_balloon, g_bars);
        break;
    case kRebar:
        Ask(rq, 86, InputKind::Dialog, RQ_KEY_INPUT, g_doc);
        rq->dialogId = kRebarDialog;
        BindRebarDialog();
        break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Event(EventData* ev) {
    switch (g_step) {
    case kPick: {
        if (ev->result == ER_CANCEL) return CancelFirstStep(FirstStepCancel::Stay, ev);
        if (ev->result != ER_ACCEPT) return;
        balloon_edit::Hold(ev, g_doc, g_group);
        const int kind = balloon_edit::Load(g_balloon, g_group, g_doc);
        if (kind == CRebarBalloon::kNotBalloon) {
            LX_select_reset(g_doc, g_group);
            return Refuse();
        }
        ShowBalloonBar();
        if (kind == CRebarBalloon::kFabrication) {
            g_dialog.ShowShapeOf(g_balloon.shapeNumber);
            g_step = kFabrication;
        } else {
            g_step = kRebar;
        }
        break;
    }
    case kFabrication:
    case kRebar:
        if (ev->result != ER_ACCEPT) return Release();
        if (Rewrite()) g_step = kPick;
        break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Rubber(RubberData*) {}

KIV_PLUGIN_EXPORT void Ex_Reset() {
    if (g_doc != nullptr) LX_select_reset(g_doc, nullptr);
}
