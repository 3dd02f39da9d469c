// Copies of the selection on a grid: a base point on the selection, the X and Y counts in a
// dialog, then the grid's first position and a second point whose distance from it is the
// spacing in x and in y. The grid may lie in another drawing; each copy is an undo step of its
// own.
//
// The positions are worked out as they are copied rather than kept in a table, so a grid may
// hold as many of them as one run may copy.

#include <cmath>

#include "app/engine/lx/KivLx.h"
#include "base/CKivLine.h"
#include "base/CKivList.h"
#include "base/CKivPoint.h"
#include "base/CKivRect.h"
#include "base/KivTolerance.h"
#include "plugins/frame/KivPluginFrame.h"
#include "plugins/standard/array/KivArrayCopy.h"

using namespace kiv::plugin;
using namespace kiv::plugin::array;

namespace {

// There is no step 3: the steps keep the numbers the prompts and help texts know them by.
enum Step { kSelect = 0, kBase = 1, kCounts = 2, kFirst = 4, kSpacing = 5 };

constexpr int kCountsDialog = 156;
constexpr int kXEdit = 1030;
constexpr int kYEdit = 1029;

int g_step;
CKivDoc* g_source;
CKivDoc* g_target;
CKivPoint g_base;   // P1, on the selection
CKivPoint g_first;  // P4: the first copy's base point lands here
CKivList<CKivObject*> g_elements;
int g_countX;
int g_countY;

// Grid position (i, j), counted from 0, for the spacing d.
CKivPoint GridPoint(const CKivPoint& d, int i, int j) {
    return CKivPoint(g_first.x + i * d.x, g_first.y + j * d.y);
}

// A direction with more than one position and no spacing would stack copies on each other.
bool Spreads(const CKivPoint& d) {
    return (g_countX == 1 || std::abs(d.x) > KIV_EPSILON) &&
           (g_countY == 1 || std::abs(d.y) > KIV_EPSILON);
}

bool UsableCounts() {
    return g_countX > 0 && g_countY > 0 && g_countY <= kMaxCopies / g_countX;
}

bool IsBasePoint(const EventData* ev) {
    return ev->document == g_source && ev->point == g_base;
}

}  // namespace

KIV_PLUGIN_EXPORT void Ex_Init() {
    g_step = kSelect;
    g_countX = 5;
    g_countY = 4;
}

KIV_PLUGIN_EXPORT void Ex_Command(CommandRequest* rq) {
    switch (g_step) {
    case kSelect: AskSelection(rq); break;
    case kBase: AskBase(rq, g_source); break;
    case kCounts:
        AskCounts(rq, kCountsDialog);
        LX_dialog_set_int(kXEdit, &g_countX);
        LX_dialog_set_int(kYEdit, &g_countY);
        break;
    case kFirst: Ask(rq, 15, InputKind::Point); break;
    case kSpacing: Ask(rq, 16, InputKind::Point); break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Event(EventData* ev) {
    const bool cancel = ev->result == ER_CANCEL;
    switch (g_step) {
    case kSelect:
        if (!TakeSelection(FirstStepCancel::ClearSelection, ev, g_source, g_elements)) return;
        g_step = kBase;
        break;
    case kBase:
        if (cancel) {
            LX_select_reset(ev->document, nullptr);
            g_step = kSelect;
        } else if (ev->result == ER_ACCEPT) {
            if (ev->document != g_source) return Refuse();
            g_base = ev->point;
            LX_select_get_list(g_source, &g_elements);
            g_step = kCounts;
        }
        break;
    case kCounts:
        if (cancel) {
            LX_select_reset(g_source, nullptr);
            g_step = kBase;
        } else if (ev->result != ER_ACCEPT || !UsableCounts()) {
            Refuse();
        } else {
            g_step = kFirst;
        }
        break;
    case kFirst:
        if (cancel) {
            LX_select_reset(ev->document, nullptr);
            g_step = kSelect;
        } else if (ev->result == ER_ACCEPT) {
            if (IsBasePoint(ev)) return Refuse();
            g_target = ev->document;
            g_first = ev->point;
            g_step = kSpacing;
        }
        break;
    case kSpacing: {
        if (cancel) {
            g_step = kCounts;
            return;
        }
        if (ev->result != ER_ACCEPT) return;
        const CKivPoint d = ev->point - g_first;
        if (IsBasePoint(ev) || ev->document != g_target || !Spreads(d)) return Refuse();
        for (int i = 0; i < g_countX; ++i)
            for (int j = 0; j < g_countY; ++j)
                CopyAsStep(g_source, g_target, &g_elements, g_base, GridPoint(d, i, j));
        LX_select_reset(g_source, nullptr);
        g_step = kSelect;
        break;
    }
    }
}

KIV_PLUGIN_EXPORT void Ex_Rubber(RubberData* rd) {
    switch (g_step) {
    case kBase:
    case kCounts: DrawOutline(rd, SelectionBound(rd->document), CKivPoint()); break;
    case kFirst: {
        const CKivRect outline = SelectionBound(g_source);
        if (rd->document == g_source) {
            CKivLine drag(g_base, rd->cursor);
            LX_rubber_line(rd, &drag);
            DrawOutline(rd, outline, CKivPoint());
        }
        DrawOutline(rd, outline, rd->cursor - g_base);
        break;
    }
    case kSpacing: {
        if (rd->document != g_target) break;
        const CKivRect outline = SelectionBound(g_source);
        const CKivPoint d = rd->cursor - g_first;
        for (int i = 0; i < g_countX; ++i)
            for (int j = 0; j < g_countY; ++j)
                DrawOutline(rd, outline, GridPoint(d, i, j) - g_base);
        break;
    }
    default:
        break;
    }
}

// The selection stays when the command ends: the user may go on with it.
KIV_PLUGIN_EXPORT void Ex_Reset() {}
