// Copies of the selection along a straight row: a base point on the selection, a count in a
// dialog, then the row's start and a second point that gives the step from one copy to the
// next. The row may lie in another drawing; each copy is an undo step of its own, and the
// selection stays for the next run.

#include "app/engine/lx/KivLx.h"
#include "base/CKivLine.h"
#include "base/CKivList.h"
#include "base/CKivPoint.h"
#include "base/CKivRect.h"
#include "plugins/frame/KivPluginFrame.h"
#include "plugins/standard/array/KivArrayCopy.h"

using namespace kiv::plugin;
using namespace kiv::plugin::array;

namespace {

enum Step { kSelect, kBase, kCount, kStart, kNext };

constexpr int kCountDialog = 155;
constexpr int kCountEdit = 1029;

int g_step;
CKivDoc* g_source;  // where the selection is
CKivDoc* g_target;  // where the copies go
CKivPoint g_base;   // P1, on the selection
CKivPoint g_start;  // P3: the first copy's base point lands here
CKivList<CKivObject*> g_elements;
int g_count;

// The base point of copy k when the step point is at next.
CKivPoint RowPoint(const CKivPoint& next, int k) { return g_start + (next - g_start) * k; }

void CopyRow(const CKivPoint& next) {
    for (int k = 0; k < g_count; ++k)
        CopyAsStep(g_source, g_target, &g_elements, g_base, RowPoint(next, k));
}

}  // namespace

KIV_PLUGIN_EXPORT void Ex_Init() {
    g_step = kSelect;
    g_count = 2;
}

KIV_PLUGIN_EXPORT void Ex_Command(CommandRequest* rq) {
    switch (g_step) {
    case kSelect: AskSelection(rq); break;
    case kBase: AskBase(rq, g_source); break;
    case kCount:
        AskCounts(rq, kCountDialog);
        LX_dialog_set_int(kCountEdit, &g_count);
        break;
    case kStart: Ask(rq, 15, InputKind::Point); break;
    case kNext: Ask(rq, 16, InputKind::Point, 0, g_target); break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Event(EventData* ev) {
    const bool cancel = ev->result == ER_CANCEL;
    switch (g_step) {
    case kSelect:
        if (!TakeSelection(FirstStepCancel::Beep, ev, g_source, g_elements)) return;
        g_step = kBase;
        break;
    case kBase:
        if (cancel) {
            g_step = kSelect;
        } else if (ev->result == ER_ACCEPT) {
            g_base = ev->point;
            LX_select_get_list(g_source, &g_elements);
            g_step = kCount;
        }
        break;
    case kCount:
        if (cancel) {
            LX_select_reset(g_source, nullptr);
            g_step = kBase;
        } else if (ev->result != ER_ACCEPT || g_count <= 0 || g_count > kMaxCopies) {
            // Without at least one copy the row has nothing to place.
            Refuse();
        } else {
            g_step = kStart;
        }
        break;
    case kStart:
        if (cancel) {
            if (g_target != nullptr) LX_select_reset(g_target, nullptr);
            g_step = kCount;
        } else if (ev->result == ER_ACCEPT) {
            g_target = ev->document;
            g_start = ev->point;
            g_step = kNext;
        }
        break;
    case kNext:
        if (cancel) {
            g_step = kStart;
        } else if (ev->result == ER_ACCEPT) {
            // A step of nothing would stack every copy on the first one.
            if (g_count > 1 && ev->point.IsNear(g_start)) return Refuse();
            CopyRow(ev->point);
            g_step = kSelect;
        }
        break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Rubber(RubberData* rd) {
    switch (g_step) {
    case kBase: DrawOutline(rd, SelectionBound(rd->document), CKivPoint()); break;
    case kNext: {
        CKivLine pitch(g_start, rd->cursor);
        LX_rubber_line(rd, &pitch);
        DrawOutline(rd, SelectionBound(rd->document), CKivPoint());
        const CKivRect outline = SelectionBound(g_source);
        for (int k = 0; k < g_count; ++k)
            DrawOutline(rd, outline, RowPoint(rd->cursor, k) - g_base);
        break;
    }
    default:
        break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Reset() {
    if (g_source != nullptr) LX_select_reset(g_source, nullptr);
}
