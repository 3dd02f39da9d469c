// Moves the dimension line of a picked dimension (linear, radius or diameter, angular) to the
// mouse position. What is measured and the value text stay; the dimension keeps its tag, its
// layer and its own styles, and the drawing's settings are as they were afterwards.

#include <cstdint>
#include <optional>

#include "app/engine/lx/KivLx.h"
#include "base/CKivAngle.h"
#include "base/CKivArc.h"
#include "base/CKivCircle.h"
#include "base/CKivFont.h"
#include "base/CKivLine.h"
#include "base/CKivPoint.h"
#include "base/CKivSize.h"
#include "base/CKivStream.h"
#include "model/elements/CKivObSize.h"
#include "model/elements/CKivObject.h"
#include "plugins/frame/KivPluginFrame.h"

using namespace kiv::plugin;

namespace {

enum Step { kPick, kPosition };

constexpr std::int32_t kDimensions = OB_SIZE_N | OB_SIZE_C | OB_SIZE_A;

int g_step;
CKivDoc* g_doc;
CKivObject* g_element;
std::uint32_t g_kind;
int g_type;
CKivPoint g_textPos;
CKivPoint g_p1, g_p2;  // of an angular dimension
CKivPoint g_pass;      // of a linear dimension
CKivLine g_measured;
CKivArc g_arc;
CKivAngle g_direction;
CKivCircle g_circle;
CKivFont g_numberFont;
int g_centring;
CKivStream g_text;
CKivSize g_style;
CKivSize g_docStyle;
int g_docSizeLayer;

// The geometry that moves with the dimension line.
struct Placement {
    CKivPoint textPos;
    CKivPoint pass;
    CKivArc arc;
};

// The picked dimension read into the state; false for anything else (a group among them).
bool ReadDimension(CKivObject* element) {
    g_kind = LX_dbget_id(element);
    switch (g_kind) {
    case OB_SIZE_N:
        LX_dbget_size_n(element, &g_type, &g_measured, &g_pass, &g_textPos, &g_numberFont,
                        &g_centring, &g_text, &g_style);
        return true;
    case OB_SIZE_C:
        LX_dbget_size_c(element, &g_type, &g_circle, &g_direction, &g_textPos, &g_numberFont,
                        &g_centring, &g_text, &g_style);
        return true;
    case OB_SIZE_A:
        LX_dbget_size_a(element, &g_type, &g_arc, &g_p1, &g_p2, &g_textPos, &g_numberFont,
                        &g_centring, &g_text, &g_style);
        return true;
    default:
        return false;
    }
}

// t moved with p across the carrier of line, keeping its place along it.
CKivPoint Across(const CKivLine& line, const CKivPoint& t, const CKivPoint& p) {
    return p + line.Foot(t) - line.Foot(p);
}

// The dimension line through p; nullopt where an angular dimension's arc would have no radius.
std::optional<Placement> PlaceAt(const CKivPoint& p) {
    Placement out{g_textPos, g_pass, g_arc};
    switch (g_kind) {
    case OB_SIZE_N:
        out.pass = p;
        if (g_type == SIZE_HORIZONTAL) out.textPos.y = p.y;
        if (g_type == SIZE_VERTICAL) out.textPos.x = p.x;
        if (g_type == SIZE_ALIGNED) out.textPos = Across(g_measured, g_textPos, p);
        break;
    case OB_SIZE_C: {
        const CKivLine radius(g_circle.centre, g_circle.AnglePoint(g_direction));
        out.textPos = Across(radius, g_textPos, p);
        break;
    }
    case OB_SIZE_A: {
        const CKivPoint& c = g_arc.circle.centre;
        if (p.IsNear(c)) return std::nullopt;
        const double r = p.Distance(c);
        if (g_textPos.IsNear(c))
            out.textPos = p;
        else
            out.textPos = c + (g_textPos - c) * r / g_textPos.Distance(c);
        out.arc.circle.radius = r;
        break;
    }
    default:
        break;
    }
    return out;
}

// The old dimension replaced by one at the new place, written with its own settings; the
// drawing's are set back afterwards. The new dimension, or null.
CKivObject* Remake(Placement at) {
    const CKivStream tag = *LX_dbget_tag(g_element);
    const int mode = LX_get_size_position(g_doc);
    const int layer = LX_dbget_layer(g_element);
    const int currentLayer = LX_get_layer(g_doc);
    CKivFont numberFont = *LX_get_number_font(g_doc);

    LX_set_size_position(g_doc, g_centring);
    LX_set_number_font(g_doc, &g_numberFont);
    LX_set_size(g_doc, &g_style);
    // The dimension stays on its layer whether the drawing puts dimensions on their own layer
    // or on the current one.
    LX_set_layer_size(g_doc, layer);
    LX_set_layer(g_doc, layer);

    CKivObject* made = nullptr;
    // A dimension the drawing will not delete is not doubled.
    if (LX_dbset_delete(g_doc, g_element) != nullptr) {
        switch (g_kind) {
        case OB_SIZE_N:
            made = LX_dbset_size_n(g_doc, g_type, &g_measured, &at.pass, &at.textPos, &g_text, 0,
                                   0, 1);
            break;
        case OB_SIZE_C:
            made = LX_dbset_size_c(g_doc, g_type, &g_circle, &g_direction, &at.textPos, &g_text,
                                   0, 0, 1);
            break;
        case OB_SIZE_A:
            made = LX_dbset_size_a(g_doc, g_type, &at.arc, &g_p1, &g_p2, &at.textPos, &g_text,
                                   0, 0, 1);
            break;
        default:
            break;
        }
    }
    if (made != nullptr) {
        CKivStream oldTag = tag;
        LX_dbset_tag(made, &oldTag);
    }

    LX_set_size_position(g_doc, mode);
    LX_set_number_font(g_doc, &numberFont);
    LX_set_size(g_doc, &g_docStyle);
    LX_set_layer_size(g_doc, g_docSizeLayer);
    LX_set_layer(g_doc, currentLayer);
    return made;
}

}  // namespace

KIV_PLUGIN_EXPORT void Ex_Init() { g_step = kPick; }

KIV_PLUGIN_EXPORT void Ex_Command(CommandRequest* rq) {
    switch (g_step) {
    case kPick:
        g_doc = nullptr;
        Ask(rq, 17, InputKind::Element);
        rq->filterMask = kDimensions;
        break;
    case kPosition: Ask(rq, 30, InputKind::Mouse, 0, g_doc); break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Event(EventData* ev) {
    switch (g_step) {
    case kPick:
        if (ev->result == ER_CANCEL || !ReadDimension(ev->element)) return Refuse();
        g_doc = ev->document;
        g_element = ev->element;
        g_docStyle = *LX_get_size(g_doc);
        LX_select_set(g_doc, g_element);
        g_docSizeLayer = LX_get_layer_size(g_doc);
        g_step = kPosition;
        break;
    case kPosition: {
        if (ev->result == ER_CANCEL) {
            LX_select_reset(g_doc, g_element);
            g_step = kPick;
            return;
        }
        // Enter brings no position of its own.
        if (ev->result != ER_ACCEPT) return;
        const std::optional<Placement> at = PlaceAt(ev->point);
        if (!at) return Refuse();
        LX_select_reset(g_doc, nullptr);
        if (Remake(*at) != nullptr)
            CloseAction(g_doc);
        else
            Refuse();
        g_step = kPick;
        break;
    }
    }
}

KIV_PLUGIN_EXPORT void Ex_Rubber(RubberData* rd) {
    if (g_step != kPosition) return;
    std::optional<Placement> at = PlaceAt(rd->cursor);
    if (!at) return;
    CKivSize* style = LX_get_size(g_doc);
    switch (g_kind) {
    case OB_SIZE_N:
        LX_rubber_size_n(rd, g_type, &g_measured, &at->pass, &at->textPos, style, &g_numberFont,
                         &g_text, 0);
        break;
    case OB_SIZE_C:
        LX_rubber_size_c(rd, g_type, &g_circle, &g_direction, &at->textPos, style,
                         &g_numberFont, &g_text, 0);
        break;
    case OB_SIZE_A:
        LX_rubber_size_a(rd, g_type, &at->arc, &g_p1, &g_p2, &at->textPos, style, &g_numberFont,
                         &g_text, 0);
        break;
    default:
        break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Reset() { LX_select_reset(g_doc, nullptr); }
