// Stretch: the selected elements are re-made with a displacement applied to those of their
// defining points that a window catches. A line with one end in the window gets longer or
// shorter, one with both ends in it moves; circles, arcs and dimensions of circles and angles
// move whole when the window reaches them; marks, texts, ovals and elliptic arcs move whatever
// the window. The old elements are deleted and the new ones written as one undo step.
//
// Elements this command cannot re-make (embedded objects, leaders, and groups holding one)
// stay where they are: they are neither deleted nor re-made.

#include <cmath>
#include <cstdint>

#include "app/engine/lx/KivLx.h"
#include "base/CKivAngle.h"
#include "base/CKivArc.h"
#include "base/CKivArrow.h"
#include "base/CKivCircle.h"
#include "base/CKivEllipse.h"
#include "base/CKivFont.h"
#include "base/CKivLine.h"
#include "base/CKivList.h"
#include "base/CKivOval.h"
#include "base/CKivPoint.h"
#include "base/CKivRect.h"
#include "base/CKivSize.h"
#include "base/CKivStream.h"
#include "base/KivArea.h"
#include "model/elements/CKivObSize.h"
#include "model/elements/CKivObject.h"
#include "plugins/frame/KivOwnedList.h"
#include "plugins/frame/KivPluginFrame.h"

using namespace kiv::plugin;

namespace {

enum Step { kSelect, kFirstCorner, kSecondCorner, kBase, kDestination };

int g_step;
int g_create;  // 1 while the elements are written, 0 while they are previewed
CKivDoc* g_doc;
// The first window corner has a field of its own: going back from the base point to the second
// corner must still open the window from it.
CKivPoint g_corner;
CKivPoint g_base;
CKivRect g_window;
CKivList<CKivObject*> g_elements;
RubberData* g_rubber;
CKivPoint g_shift;  // base point - destination: subtracted from every point that moves

bool Caught(const CKivPoint& p) { return g_window.IsInside(p); }
void Move(CKivPoint& p) { p -= g_shift; }
void MoveCaught(CKivPoint& p) {
    if (Caught(p)) Move(p);
}
void MoveCaught(CKivLine& line) {
    MoveCaught(line.p1);
    MoveCaught(line.p2);
}

// Whether this command can make the element again; a group only when every member can.
bool Remakeable(CKivObject* element) {
    switch (LX_dbget_id(element)) {
    case OB_MARK: case OB_LINE: case OB_CIRCLE: case OB_ARC: case OB_OVAL: case OB_ELLIPSE:
    case OB_LOOP: case OB_SPLINE: case OB_HATCH_L: case OB_TEXT: case OB_SIZE_N:
    case OB_SIZE_C: case OB_SIZE_A:
        return true;
    case OB_COMPOSE: {
        CKivList<CKivObject*> members;
        LX_dbget_compose(element, &members);
        for (CKivNode* p = members.GetHeadPosition(); p != nullptr;)
            if (!Remakeable(members.GetNext(p))) return false;
        return true;
    }
    default:
        return false;
    }
}

void SetLook(int layer, int pattern, CKivArrow* ends) {
    if (ends != nullptr) LX_set_arrow(g_doc, ends);
    LX_set_pattern(g_doc, pattern);
    LX_set_layer(g_doc, layer);
}

// A dimension is written on its own layer whether the drawing puts dimensions on the current
// layer or on its dimension layer.
void SetDimensionLayer(int layer) {
    LX_set_layer(g_doc, layer);
    LX_set_layer_size(g_doc, layer);
}

void MoveAll(const CKivList<CKivPoint*>& points) {
    for (CKivNode* p = points.GetHeadPosition(); p != nullptr;) MoveCaught(*points.GetNext(p));
}

void Marks(const CKivList<CKivPoint*>& points) {
    for (CKivNode* p = points.GetHeadPosition(); p != nullptr;)
        LX_rubber_mark(g_rubber, points.GetNext(p), 0);
}

// The written element, or null; a refused write beeps.
CKivObject* Made(CKivObject* element) { return Written(element) ? element : nullptr; }

CKivObject* Remake(CKivObject* element);

CKivObject* RemakeDimensionN(CKivObject* element) {
    int kind = 0, position = 0;
    CKivLine line;
    CKivPoint pass, textPos;
    CKivFont font;
    CKivStream text;
    CKivSize style;
    LX_dbget_size_n(element, &kind, &line, &pass, &textPos, &font, &position, &text, &style);
    MoveCaught(line);
    // The value is measured anew from the stretched line.
    double value = line.Length();
    if (kind == SIZE_HORIZONTAL) value = std::fabs(line.p1.x - line.p2.x);
    if (kind == SIZE_VERTICAL) value = std::fabs(line.p1.y - line.p2.y);
    CKivStream measured;
    LX_make_zero(g_doc, value, &measured, 1);
    if (g_create) {
        SetDimensionLayer(LX_dbget_layer(element));
        return Made(LX_dbset_size_n(g_doc, kind, &line, &pass, &textPos, &measured, 1, 0, 1));
    }
    LX_get_size_head_normal(g_doc, &measured);
    LX_rubber_size_n(g_rubber, kind, &line, &pass, &textPos, LX_get_size(g_doc),
                     LX_get_number_font(g_doc), &measured, LX_get_size_position(g_doc));
    return nullptr;
}

CKivObject* RemakeDimensionC(CKivObject* element) {
    int kind = 0, position = 0;
    CKivCircle circle;
    CKivAngle direction;
    CKivPoint textPos;
    CKivFont font;
    CKivStream text;
    CKivSize style;
    LX_dbget_size_c(element, &kind, &circle, &direction, &textPos, &font, &position, &text,
                    &style);
    if (circle.Clip(g_window) != AREA_OUTSIDE) Move(circle.centre);
    if (g_create) {
        SetDimensionLayer(LX_dbget_layer(element));
        return Made(LX_dbset_size_c(g_doc, kind, &circle, &direction, &textPos, &text, 0, 0, 1));
    }
    LX_rubber_size_c(g_rubber, kind, &circle, &direction, &textPos, LX_get_size(g_doc),
                     LX_get_number_font(g_doc), &text, LX_get_size_position(g_doc));
    return nullptr;
}

CKivObject* RemakeDimensionA(CKivObject* element) {
    int kind = 0, position = 0;
    CKivArc arc;
    CKivPoint p1, p2, textPos;
    CKivFont font;
    CKivStream text;
    CKivSize style;
    LX_dbget_size_a(element, &kind, &arc, &p1, &p2, &textPos, &font, &position, &text, &style);
    if (arc.Clip(g_window) != AREA_OUTSIDE) Move(arc.circle.centre);
    if (g_create) {
        SetDimensionLayer(LX_dbget_layer(element));
        return Made(LX_dbset_size_a(g_doc, kind, &arc, &p1, &p2, &textPos, &text, 0, 0, 1));
    }
    LX_rubber_size_a(g_rubber, kind, &arc, &p1, &p2, &textPos, LX_get_size(g_doc),
                     LX_get_number_font(g_doc), &text, LX_get_size_position(g_doc));
    return nullptr;
}

CKivObject* RemakeGroup(CKivObject* group) {
    CKivList<CKivObject*> members, made;
    LX_dbget_compose(group, &members);
    for (CKivNode* p = members.GetHeadPosition(); p != nullptr;)
        if (CKivObject* m = Remake(members.GetNext(p))) made.AddTail(m);
    if (!g_create || made.GetCount() == 0) return nullptr;
    return Made(LX_dbset_compose(g_doc, &made));
}

// The element made again with the displacement, written or previewed. The written element, or
// null when nothing was written.
CKivObject* Remake(CKivObject* element) {
    const int layer = LX_dbget_layer(element);
    int pattern = 0;
    CKivArrow ends;
    switch (LX_dbget_id(element)) {
    case OB_MARK: {
        CKivPoint position;
        int kind = 0;
        LX_dbget_mark(element, &position, &kind);
        Move(position);
        if (!g_create) {
            LX_rubber_mark(g_rubber, &position, 0);
            return nullptr;
        }
        const int oldKind = LX_get_mark(g_doc), oldLayer = LX_get_layer(g_doc);
        LX_set_mark(g_doc, kind);
        LX_set_layer(g_doc, layer);
        CKivObject* made = Made(LX_dbset_mark(g_doc, &position, 0));
        LX_set_mark(g_doc, oldKind);
        LX_set_layer(g_doc, oldLayer);
        return made;
    }
    case OB_LINE: {
        CKivLine line;
        LX_dbget_line(element, &line, &pattern, &ends);
        MoveCaught(line);
        if (!g_create) return LX_rubber_line(g_rubber, &line), nullptr;
        SetLook(layer, pattern, &ends);
        return Made(LX_dbset_line(g_doc, &line, 0));
    }
    case OB_CIRCLE: {
        CKivCircle circle;
        LX_dbget_circle(element, &circle, &pattern);
        if (circle.Clip(g_window) != AREA_OUTSIDE) Move(circle.centre);
        if (!g_create) return LX_rubber_circle(g_rubber, &circle), nullptr;
        SetLook(layer, pattern, nullptr);
        return Made(LX_dbset_circle(g_doc, &circle, 0));
    }
    case OB_ARC: {
        CKivArc arc;
        LX_dbget_arc(element, &arc, &pattern, &ends);
        if (arc.Clip(g_window) != AREA_OUTSIDE) Move(arc.circle.centre);
        if (!g_create) return LX_rubber_arc(g_rubber, &arc), nullptr;
        SetLook(layer, pattern, &ends);
        return Made(LX_dbset_arc(g_doc, &arc, 0));
    }
    case OB_OVAL: {
        CKivOval oval;
        LX_dbget_oval(element, &oval, &pattern);
        Move(oval.centre);
        if (!g_create) return LX_rubber_oval(g_rubber, &oval), nullptr;
        SetLook(layer, pattern, nullptr);
        return Made(LX_dbset_oval(g_doc, &oval, 0));
    }
    case OB_ELLIPSE: {
        CKivEllipse ellipse;
        LX_dbget_ellipse(element, &ellipse, &pattern, &ends);
        Move(ellipse.oval.centre);
        if (!g_create) return LX_rubber_ellipse(g_rubber, &ellipse), nullptr;
        SetLook(layer, pattern, &ends);
        return Made(LX_dbset_ellipse(g_doc, &ellipse, 0));
    }
    case OB_LOOP:
    case OB_SPLINE: {
        const bool loop = LX_dbget_id(element) == OB_LOOP;
        OwnedList<CKivPoint> points;
        if (loop)
            LX_dbget_loop(element, &points, &pattern);
        else
            LX_dbget_spline(element, &points, &pattern, &ends);
        MoveAll(points);
        if (!g_create) {
            if (loop)
                LX_rubber_loop(g_rubber, &points);
            else
                LX_rubber_spline(g_rubber, &points);
            Marks(points);
            return nullptr;
        }
        SetLook(layer, pattern, loop ? nullptr : &ends);
        return Made(loop ? LX_dbset_loop(g_doc, &points, 0) : LX_dbset_spline(g_doc, &points, 0));
    }
    case OB_HATCH_L: {
        OwnedList<CKivLine> lines;
        LX_dbget_hatch_l(element, &lines, &pattern);
        for (CKivNode* p = lines.GetHeadPosition(); p != nullptr;) {
            CKivLine* line = lines.GetNext(p);
            MoveCaught(*line);
            if (!g_create) LX_rubber_line(g_rubber, line);
        }
        if (!g_create) return nullptr;
        SetLook(layer, pattern, nullptr);
        return Made(LX_dbset_hatch_line(g_doc, &lines, 0));
    }
    case OB_TEXT: {
        CKivPoint position;
        CKivFont font;
        CKivStream text;
        LX_dbget_text(element, &position, &font, &text);
        Move(position);
        if (!g_create) return LX_rubber_text(g_rubber, &position, &font, &text), nullptr;
        LX_set_text_font(g_doc, &font);
        LX_set_layer(g_doc, layer);
        return Made(LX_dbset_text(g_doc, &position, &text, 0));
    }
    case OB_SIZE_N: return RemakeDimensionN(element);
    case OB_SIZE_C: return RemakeDimensionC(element);
    case OB_SIZE_A: return RemakeDimensionA(element);
    case OB_COMPOSE: return RemakeGroup(element);
    default: return nullptr;
    }
}

// Every listed element made again for the destination, written or previewed. The current text
// style, line ends, line type and dimension layer are set back after writing; the current layer
// stays that of the last element written.
void Pass(const CKivPoint& destination) {
    g_shift = g_base - destination;
    const CKivFont font = *LX_get_text_font(g_doc);
    const CKivArrow ends = *LX_get_arrow(g_doc);
    const int pattern = LX_get_pattern(g_doc);
    const int sizeLayer = LX_get_layer_size(g_doc);
    for (CKivNode* p = g_elements.GetHeadPosition(); p != nullptr;) Remake(g_elements.GetNext(p));
    if (!g_create) return;
    CKivFont oldFont = font;
    CKivArrow oldEnds = ends;
    LX_set_text_font(g_doc, &oldFont);
    LX_set_arrow(g_doc, &oldEnds);
    LX_set_pattern(g_doc, pattern);
    LX_set_layer_size(g_doc, sizeLayer);
}

void Stretch(const CKivPoint& destination) {
    g_step = kSelect;
    g_create = 1;
    LX_select_reset(g_doc, nullptr);
    // Only what can be made again is deleted; when the drawing refuses the deletion nothing is
    // made, so that no element is doubled.
    if (g_elements.GetCount() == 0 || LX_dbset_delete_list(g_doc, &g_elements) != nullptr)
        Pass(destination);
    g_elements.RemoveAll();
    CloseAction(g_doc);
    g_doc = nullptr;
    g_create = 0;
}

// A point step: input from another drawing is refused; Enter, which brings no point, is
// passed over.
bool PointFor(const EventData* ev) {
    if (ev->document != g_doc) {
        Refuse();
        return false;
    }
    return ev->result == ER_ACCEPT;
}

}  // namespace

KIV_PLUGIN_EXPORT void Ex_Init() {
    g_step = kSelect;
    g_doc = nullptr;
}

KIV_PLUGIN_EXPORT void Ex_Command(CommandRequest* rq) {
    switch (g_step) {
    case kSelect: Ask(rq, 17, InputKind::Select, RQ_ENTER); break;
    case kFirstCorner: Ask(rq, 15, InputKind::Point); break;
    case kSecondCorner: Ask(rq, 16, InputKind::Point); break;
    case kBase: Ask(rq, 4, InputKind::Point); break;
    case kDestination: Ask(rq, 37, InputKind::Point); break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Event(EventData* ev) {
    const bool cancel = ev->result == ER_CANCEL;
    switch (g_step) {
    case kSelect: {
        if (cancel || ev->selectionCount <= 0) return Refuse();
        g_doc = ev->document;
        CKivList<CKivObject*> selected;
        LX_select_get_list(g_doc, &selected);
        g_elements.RemoveAll();
        for (CKivNode* p = selected.GetHeadPosition(); p != nullptr;) {
            CKivObject* e = selected.GetNext(p);
            if (Remakeable(e)) g_elements.AddTail(e);
        }
        g_step = kFirstCorner;
        break;
    }
    case kFirstCorner:
        if (cancel) {
            g_elements.RemoveAll();
            g_step = kSelect;
        } else if (PointFor(ev)) {
            g_corner = ev->point;
            g_step = kSecondCorner;
        }
        break;
    case kSecondCorner:
        if (cancel) {
            g_step = kFirstCorner;
        } else if (PointFor(ev)) {
            if (ev->point == g_corner) return Refuse();
            g_window = CKivRect(g_corner, ev->point);
            g_step = kBase;
        }
        break;
    case kBase:
        if (cancel) {
            g_step = kSecondCorner;
        } else if (PointFor(ev)) {
            g_base = ev->point;
            g_step = kDestination;
        }
        break;
    case kDestination:
        if (cancel)
            g_step = kBase;
        else if (PointFor(ev))
            Stretch(ev->point);
        break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Rubber(RubberData* rd) {
    if (rd->document != g_doc) return;
    switch (g_step) {
    case kSecondCorner: {
        CKivRect window(g_corner, rd->cursor);
        LX_rubber_rect(rd, &window);
        break;
    }
    case kDestination: {
        CKivLine move(g_base, rd->cursor);
        LX_rubber_line(rd, &move);
        g_create = 0;
        g_rubber = rd;
        Pass(rd->cursor);
        break;
    }
    default:
        break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Reset() { LX_select_reset(g_doc, nullptr); }
