// Area of a polygon clicked vertex by vertex, shown in mm², cm² and m² in a dialog; on request
// the value in the chosen unit goes into the drawing as a text at a clicked point. Drawing units
// are taken as millimetres.
//
// Enter or a double click closes the polygon; Cancel drops the last vertex.

#include <cmath>

#include "app/engine/lx/KivLx.h"
#include "base/CKivFont.h"
#include "base/CKivLine.h"
#include "base/CKivPoint.h"
#include "base/CKivStream.h"
#include "plugins/frame/KivPluginFrame.h"

using namespace kiv::plugin;

namespace {

enum Step { kFirstVertex, kNextVertex, kResult, kPlace };

constexpr int kResultDialog = 146;
enum Control {
    kAnswerMm = 1007,
    kAnswerCm = 1008,
    kAnswerM = 1009,
    kUnitCm = 1005,
    kUnitM = 1014,
    kDigits = 1016,
    kWrite = 1015,
};
// A fixed table: one vertex more than it holds is refused with a beep.
constexpr int kMaxVertices = 99;

int g_step;
CKivDoc* g_doc;
CKivPoint g_vertices[kMaxVertices];
int g_count;
double g_mm2, g_cm2, g_m2;
CKivStream g_answers[3];  // mm², cm², m², as the dialog shows them
// What goes into the drawing. Kept apart from the answers, so that the dialog shown again
// after a Cancel at the placing step still reads the mm² value beside its label.
CKivStream g_text;
int g_unitCm, g_unitM, g_digits, g_write;  // the dialog's switches, kept while the command runs

// The closed polygon's area. The cross products are taken about the first vertex: the same area
// as about the drawing's origin, but neither far-off coordinates nor an edge in line with the
// origin can spoil it (a triangle area by its side lengths loses digits there, or its radicand
// drops below zero).
double PolygonArea(const CKivPoint* p, int n) {
    double twice = 0.0;
    for (int i = 1; i + 1 < n; ++i) {
        const CKivPoint a = p[i] - p[0], b = p[i + 1] - p[0];
        twice += a.x * b.y - a.y * b.x;
    }
    return std::fabs(twice) / 2.0;
}

void Measure() {
    g_mm2 = PolygonArea(g_vertices, g_count);
    g_cm2 = g_mm2 * 0.01;
    g_m2 = g_mm2 * 1e-6;
    g_answers[0] = CKivStream(g_mm2);
    g_answers[1] = CKivStream(g_cm2);
    g_answers[2] = CKivStream(g_m2);
}

// The value in the chosen unit, as the document formats numbers or in the plain number text.
// doc is the event's, which is open for sure; the number format takes no handle check.
void MakeText(CKivDoc* doc) {
    const double value = g_unitCm ? g_cm2 : g_unitM ? g_m2 : g_mm2;
    if (g_digits) LX_make_zero(doc, value, &g_text, 1);
    else g_text = CKivStream(value);
}

void BindResultDialog(CommandRequest* rq) {
    rq->dialogId = kResultDialog;
    LX_dialog_set_stream(kAnswerMm, &g_answers[0]);
    LX_dialog_set_stream(kAnswerCm, &g_answers[1]);
    LX_dialog_set_stream(kAnswerM, &g_answers[2]);
    LX_dialog_set_check(kUnitCm, &g_unitCm);
    LX_dialog_set_check(kUnitM, &g_unitM);
    LX_dialog_set_check(kDigits, &g_digits);
    LX_dialog_set_check(kWrite, &g_write);
}

}  // namespace

KIV_PLUGIN_EXPORT void Ex_Init() { g_step = kFirstVertex; }

KIV_PLUGIN_EXPORT void Ex_Command(CommandRequest* rq) {
    switch (g_step) {
    case kFirstVertex: Ask(rq, 15, InputKind::Point, RQ_FREE_POINT); break;
    case kNextVertex: Ask(rq, 16, InputKind::Point, RQ_ENTER, g_doc); break;
    case kResult:
        Ask(rq, 72, InputKind::Dialog, RQ_KEY_INPUT);
        BindResultDialog(rq);
        break;
    case kPlace: Ask(rq, 29, InputKind::Point); break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Event(EventData* ev) {
    const bool cancel = ev->result == ER_CANCEL;
    const bool accept = ev->result == ER_ACCEPT;
    switch (g_step) {
    case kFirstVertex:
        if (cancel) return CancelFirstStep(FirstStepCancel::Beep, ev);
        if (!accept) return;
        g_doc = ev->document;
        g_vertices[0] = ev->point;
        g_count = 1;
        g_step = kNextVertex;
        break;
    case kNextVertex:
        if (cancel) {
            if (--g_count == 0) g_step = kFirstVertex;
        } else if (accept) {
            if (g_count == kMaxVertices) return Refuse();
            g_vertices[g_count++] = ev->point;
        } else if (ev->result == ER_ALTERNATE) {
            Measure();
            g_step = kResult;
        }
        break;
    case kResult:
        if (cancel) {
            g_step = kFirstVertex;
        } else if (accept) {
            MakeText(ev->document);
            g_count = 0;
            g_step = g_write ? kPlace : kFirstVertex;
        }
        break;
    case kPlace:
        if (cancel) {
            g_step = kResult;
        } else if (accept) {
            if (Written(LX_dbset_text(ev->document, &ev->point, &g_text, 0)))
                CloseAction(ev->document);
            g_step = kFirstVertex;
        }
        break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Rubber(RubberData* rd) {
    switch (g_step) {
    case kNextVertex: {
        // The edges so far, one to the cursor and, once there is an area, back to the start.
        CKivLine edges[kMaxVertices + 1];
        int n = 0;
        for (int i = 1; i < g_count; ++i) edges[n++] = CKivLine(g_vertices[i - 1], g_vertices[i]);
        edges[n++] = CKivLine(g_vertices[g_count - 1], rd->cursor);
        if (g_count >= 2) edges[n++] = CKivLine(rd->cursor, g_vertices[0]);
        LX_rubber_lines(rd, edges, n);
        break;
    }
    case kPlace:
        LX_rubber_text(rd, &rd->cursor, LX_get_text_font(rd->document), &g_text);
        break;
    default:
        break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Reset() {}
