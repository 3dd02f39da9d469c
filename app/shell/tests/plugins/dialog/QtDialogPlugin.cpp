// A command plug-in whose request shows its dialog 150, every kind of binding on it. The check
// box's callback labels it and draws a line into the preview.
#include "app/engine/lx/KivLx.h"
#include "app/engine/command/KivPluginProtocol.h"
#include "base/CKivLine.h"
#include "base/CKivStream.h"
#include "base/CKivVoidList.h"

#define KIV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

double g_spacing = 2.5;
char g_name[16] = "abc";
int g_check = 0;
int g_radio = 1;
int g_list = 1;
char g_combo[16] = "\x89\xb3";  // the second item
CKivStream g_items[3] = {CKivStream("\x8d\x62"), CKivStream("\x89\xb3"), CKivStream("\x95\xb8")};
CKivVoidList g_itemList;

void Changed(std::int32_t id) {
    if (id != 1030) return;
    LX_dialog_control_text(1070, g_check ? "on" : "off");
    CKivLine line(CKivPoint(0, 0), CKivPoint(10, 5));
    CKivVoidList atoms;
    if (g_check) atoms.AddTail(&line);
    LX_dialog_draw_atom(1080, &atoms);
}

}  // namespace

KIV_EXPORT void Ex_Command(CommandRequest* rq) {
    rq->kind = static_cast<std::int32_t>(InputKind::Dialog);
    rq->dialogId = 150;
    rq->callback = &Changed;
    if (g_itemList.GetCount() == 0)
        for (CKivStream& item : g_items) g_itemList.AddTail(&item);
    LX_dialog_set_double(1020, &g_spacing);
    LX_dialog_set_text(1021, g_name, sizeof g_name);
    LX_dialog_set_check(1030, &g_check);
    LX_dialog_set_radio(1040, &g_radio);
    LX_dialog_set_list(1050, &g_list, &g_itemList);
    LX_dialog_set_combo(1060, g_combo, sizeof g_combo, &g_itemList);
    LX_dialog_set_control(1070);
    LX_dialog_set_draw(1080, 0xffffff);
}
