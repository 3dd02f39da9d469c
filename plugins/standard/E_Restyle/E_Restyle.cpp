// The layer, line type and line ends of the selected elements changed through one dialog. The
// dialog opens with what all selected elements share already chosen; an attribute left without
// a choice stays each element's own. Every element is replaced by a new one of the same
// geometry, and the whole change is one undo step.
//
// A replacement keeps everything of its element that the dialog does not change: its tag, a
// mark's point kind, a text's or leader's text style, a dimension's number style and text
// placement. The writers take those from the drawing's current settings, so they are set from
// the element around each write and set back afterwards.

#include <vector>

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
#include "base/CKivSize.h"
#include "base/CKivStream.h"
#include "model/elements/CKivObject.h"
#include "plugins/frame/KivOwnedList.h"
#include "plugins/frame/KivPluginFrame.h"

using namespace kiv::plugin;

namespace {

enum Step { kSelect, kDialog };

constexpr int kDialogId = 149;
constexpr int kLayerList = 1022;
constexpr int kPatternList = 1023;
constexpr int kStartList = 1024;
constexpr int kEndList = 1026;

constexpr std::int32_t kRestylable = OB_MARK | OB_LINE | OB_CIRCLE | OB_ARC | OB_OVAL |
                                     OB_ELLIPSE | OB_LOOP | OB_SPLINE | OB_HATCH_L | OB_TEXT |
                                     OB_SIZE_N | OB_SIZE_C | OB_SIZE_A | OB_LEADER;
constexpr std::uint32_t kWithEnds = OB_LINE | OB_ARC | OB_ELLIPSE | OB_SPLINE;
constexpr std::uint32_t kWithPattern = kWithEnds | OB_CIRCLE | OB_OVAL | OB_LOOP | OB_HATCH_L;
constexpr std::uint32_t kDimensions = OB_SIZE_N | OB_SIZE_C | OB_SIZE_A | OB_LEADER;

constexpr int kNoChoice = -1;
constexpr int kUnseen = -99;

// CP932: "この要素にはまだ対応していません。\n処理を中断しました。\n ID = < %d >"
constexpr char kUnsupported[] =
    "\x82\xb1\x82\xcc\x97\x76\x91\x66\x82\xc9\x82\xcd\x82\xdc\x82\xbe\x91\xce\x89\x9e\x82\xb5"
    "\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81\x42\n\x8f\x88\x97\x9d\x82\xf0\x92\x86\x92\x66"
    "\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42\n ID = < %d >";

int g_step;
CKivDoc* g_doc;
CKivList<CKivObject*> g_elements;
// The dialog's choices: a position in its list, or kNoChoice.
int g_layer;
int g_pattern;
int g_startEnd;
int g_endEnd;
// The dialog's items: the texts, and the lists of pointers to them that the bindings take.
std::vector<CKivStream> g_texts[3];
CKivList<CKivStream*> g_items[3];

bool Supported(std::uint32_t id) { return id != 0 && (id & ~kRestylable) == 0; }

void TellUnsupported(std::uint32_t id) {
    CKivStream text;
    text.Format(kUnsupported, static_cast<int>(id));
    LX_message_text(text);
}

// What an element has of the attributes the dialog edits.
struct Attributes {
    int layer = kNoChoice;
    bool hasPattern = false;
    int pattern = kNoChoice;
    bool hasEnds = false;
    CKivArrow ends;
};

Attributes Read(CKivObject* e) {
    Attributes a;
    a.layer = LX_dbget_layer(e);
    const std::uint32_t id = LX_dbget_id(e);
    a.hasPattern = (id & kWithPattern) != 0;
    a.hasEnds = (id & (kWithEnds | kDimensions)) != 0;
    CKivSize style;
    switch (id) {
    case OB_LINE: LX_dbget_line(e, nullptr, &a.pattern, &a.ends); break;
    case OB_ARC: LX_dbget_arc(e, nullptr, &a.pattern, &a.ends); break;
    case OB_ELLIPSE: LX_dbget_ellipse(e, nullptr, &a.pattern, &a.ends); break;
    case OB_SPLINE: LX_dbget_spline(e, nullptr, &a.pattern, &a.ends); break;
    case OB_CIRCLE: LX_dbget_circle(e, nullptr, &a.pattern); break;
    case OB_OVAL: LX_dbget_oval(e, nullptr, &a.pattern); break;
    case OB_LOOP: LX_dbget_loop(e, nullptr, &a.pattern); break;
    case OB_HATCH_L: LX_dbget_hatch_l(e, nullptr, &a.pattern); break;
    case OB_SIZE_N:
        LX_dbget_size_n(e, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &style);
        break;
    case OB_SIZE_C:
        LX_dbget_size_c(e, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &style);
        break;
    case OB_SIZE_A:
        LX_dbget_size_a(e, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        &style);
        break;
    case OB_LEADER: {
        OwnedList<CKivPoint> points;
        LX_dbget_leader(e, &points, nullptr, nullptr, nullptr, nullptr, nullptr, &style,
                        nullptr);
        break;
    }
    default: break;
    }
    // A dimension or leader shows its style's arrow heads at both ends.
    if ((id & kDimensions) != 0) a.ends = CKivArrow(style.arrowKind, style.arrowKind);
    return a;
}

void Merge(int& field, int value) {
    if (field == kUnseen)
        field = value;
    else if (field != value)
        field = kNoChoice;
}

// The choices the dialog opens with: what every element up to the first unsupported one
// shares.
void ScanCommonAttributes() {
    g_layer = g_pattern = g_startEnd = g_endEnd = kUnseen;
    for (CKivNode* p = g_elements.GetHeadPosition(); p != nullptr;) {
        CKivObject* e = g_elements.GetNext(p);
        if (!Supported(LX_dbget_id(e))) {
            TellUnsupported(LX_dbget_id(e));
            break;
        }
        const Attributes a = Read(e);
        Merge(g_layer, a.layer);
        if (a.hasPattern) Merge(g_pattern, a.pattern);
        if (a.hasEnds) {
            Merge(g_startEnd, a.ends.start);
            Merge(g_endEnd, a.ends.end);
        }
    }
    for (int* field : {&g_layer, &g_pattern, &g_startEnd, &g_endEnd})
        if (*field == kUnseen) *field = kNoChoice;
}

template <class Name>
void Fill(int list, int count, Name name) {
    g_items[list].RemoveAll();
    g_texts[list].clear();
    for (int i = 0; i < count; ++i) g_texts[list].push_back(*name(i));
    for (CKivStream& text : g_texts[list]) g_items[list].AddTail(&text);
}

void FillLists() {
    Fill(0, LX_get_layer_count(g_doc), [](int i) { return LX_get_layer_name(g_doc, i); });
    Fill(1, LX_inst_get_pattern_count(), [](int i) { return LX_inst_get_pattern_name(i); });
    Fill(2, LX_inst_get_terminal_count(), [](int i) { return LX_inst_get_terminal_name(i); });
}

int Chosen(int choice, int own) { return choice >= 0 ? choice : own; }

// The drawing's settings the replacements are written with, saved before and set back after
// the pass.
struct Current {
    explicit Current(CKivDoc* doc)
        : doc(doc),
          layer(LX_get_layer(doc)),
          pattern(LX_get_pattern(doc)),
          mark(LX_get_mark(doc)),
          ends(*LX_get_arrow(doc)),
          textFont(*LX_get_text_font(doc)),
          numberFont(*LX_get_number_font(doc)),
          style(*LX_get_size(doc)),
          position(LX_get_size_position(doc)),
          dimensionLayer(LX_get_layer_size_flag(doc)) {}
    void Restore() {
        LX_set_layer(doc, layer);
        LX_set_pattern(doc, pattern);
        LX_set_mark(doc, mark);
        LX_set_arrow(doc, &ends);
        LX_set_text_font(doc, &textFont);
        LX_set_number_font(doc, &numberFont);
        LX_set_size(doc, &style);
        LX_set_size_position(doc, position);
        LX_set_layer_size_flag(doc, dimensionLayer);
    }
    CKivDoc* doc;
    int layer, pattern, mark;
    CKivArrow ends;
    CKivFont textFont, numberFont;
    CKivSize style;
    int position, dimensionLayer;
};

void SetLineStyle(int pattern, const CKivArrow* ends) {
    LX_set_pattern(g_doc, Chosen(g_pattern, pattern));
    if (ends == nullptr) return;
    CKivArrow chosen(Chosen(g_startEnd, ends->start), Chosen(g_endEnd, ends->end));
    LX_set_arrow(g_doc, &chosen);
}

// Dimensions and leaders draw the arrow heads of the drawing's dimension style: the element's
// own style with the chosen kind.
void SetArrowStyle(CKivSize style) {
    style.arrowKind = Chosen(g_startEnd, style.arrowKind);
    LX_set_size(g_doc, &style);
}

// A dimension's value also takes the drawing's number style and text placement.
void SetDimensionStyle(const CKivSize& style, CKivFont& numberFont, int position) {
    SetArrowStyle(style);
    LX_set_number_font(g_doc, &numberFont);
    LX_set_size_position(g_doc, position);
}

// A new element like e with the chosen attributes; null when the drawing refused it.
CKivObject* Remake(CKivObject* e) {
    int pattern = 0, kind = 0, position = 0;
    CKivArrow ends;
    CKivFont font;
    CKivSize style;
    CKivStream text;
    CKivPoint textPos;
    switch (LX_dbget_id(e)) {
    case OB_MARK: {
        CKivPoint at;
        LX_dbget_mark(e, &at, &kind);
        LX_set_mark(g_doc, kind);
        return LX_dbset_mark(g_doc, &at, 0);
    }
    case OB_LINE: {
        CKivLine line;
        LX_dbget_line(e, &line, &pattern, &ends);
        SetLineStyle(pattern, &ends);
        return LX_dbset_line(g_doc, &line, 0);
    }
    case OB_ARC: {
        CKivArc arc;
        LX_dbget_arc(e, &arc, &pattern, &ends);
        SetLineStyle(pattern, &ends);
        return LX_dbset_arc(g_doc, &arc, 0);
    }
    case OB_ELLIPSE: {
        CKivEllipse ellipse;
        LX_dbget_ellipse(e, &ellipse, &pattern, &ends);
        SetLineStyle(pattern, &ends);
        return LX_dbset_ellipse(g_doc, &ellipse, 0);
    }
    case OB_SPLINE: {
        OwnedList<CKivPoint> points;
        LX_dbget_spline(e, &points, &pattern, &ends);
        SetLineStyle(pattern, &ends);
        return LX_dbset_spline(g_doc, &points, 0);
    }
    case OB_CIRCLE: {
        CKivCircle circle;
        LX_dbget_circle(e, &circle, &pattern);
        SetLineStyle(pattern, nullptr);
        return LX_dbset_circle(g_doc, &circle, 0);
    }
    case OB_OVAL: {
        CKivOval oval;
        LX_dbget_oval(e, &oval, &pattern);
        SetLineStyle(pattern, nullptr);
        return LX_dbset_oval(g_doc, &oval, 0);
    }
    case OB_LOOP: {
        OwnedList<CKivPoint> points;
        LX_dbget_loop(e, &points, &pattern);
        SetLineStyle(pattern, nullptr);
        return LX_dbset_loop(g_doc, &points, 0);
    }
    case OB_HATCH_L: {
        OwnedList<CKivLine> lines;
        LX_dbget_hatch_l(e, &lines, &pattern);
        SetLineStyle(pattern, nullptr);
        return LX_dbset_hatch_line(g_doc, &lines, 0);
    }
    case OB_TEXT:
        LX_dbget_text(e, &textPos, &font, &text);
        LX_set_text_font(g_doc, &font);
        return LX_dbset_text(g_doc, &textPos, &text, 0);
    case OB_SIZE_N: {
        CKivLine line;
        CKivPoint pass;
        LX_dbget_size_n(e, &kind, &line, &pass, &textPos, &font, &position, &text, &style);
        SetDimensionStyle(style, font, position);
        return LX_dbset_size_n(g_doc, kind, &line, &pass, &textPos, &text, 0, 0, 1);
    }
    case OB_SIZE_C: {
        CKivCircle circle;
        CKivAngle direction;
        LX_dbget_size_c(e, &kind, &circle, &direction, &textPos, &font, &position, &text,
                        &style);
        SetDimensionStyle(style, font, position);
        return LX_dbset_size_c(g_doc, kind, &circle, &direction, &textPos, &text, 0, 0, 1);
    }
    case OB_SIZE_A: {
        CKivArc arc;
        CKivPoint p1, p2;
        LX_dbget_size_a(e, &kind, &arc, &p1, &p2, &textPos, &font, &position, &text, &style);
        SetDimensionStyle(style, font, position);
        return LX_dbset_size_a(g_doc, kind, &arc, &p1, &p2, &textPos, &text, 0, 0, 1);
    }
    case OB_LEADER: {
        OwnedList<CKivPoint> points;
        CKivAngle angle;
        int decoration = 0;
        LX_dbget_leader(e, &points, &angle, &decoration, &textPos, &font, &text, &style,
                        &pattern);
        SetArrowStyle(style);
        LX_set_text_font(g_doc, &font);
        return LX_dbset_leader(g_doc, &points, &angle, decoration, &textPos, &text, 0);
    }
    default: return nullptr;
    }
}

// Each element replaced by one with the chosen attributes, up to the first unsupported one.
// An element whose replacement the drawing refuses stays as it was.
void Restyle() {
    Current saved(g_doc);
    // Dimensions and leaders go to the chosen layer, not to the dimension layer.
    if (saved.dimensionLayer != 0) LX_set_layer_size_flag(g_doc, 0);
    for (CKivNode* p = g_elements.GetHeadPosition(); p != nullptr;) {
        CKivObject* e = g_elements.GetNext(p);
        const std::uint32_t id = LX_dbget_id(e);
        if (!Supported(id)) {
            TellUnsupported(id);
            break;
        }
        LX_set_layer(g_doc, Chosen(g_layer, LX_dbget_layer(e)));
        CKivObject* made = Remake(e);
        if (!Written(made)) continue;
        CKivStream tag = *LX_dbget_tag(e);
        LX_dbset_tag(made, &tag);
        LX_select_reset(g_doc, e);
        LX_dbset_delete(g_doc, e);
    }
    saved.Restore();
}

}  // namespace

KIV_PLUGIN_EXPORT void Ex_Init() { g_step = kSelect; }

KIV_PLUGIN_EXPORT void Ex_Command(CommandRequest* rq) {
    switch (g_step) {
    case kSelect:
        Ask(rq, 17, InputKind::Select, RQ_ENTER);
        rq->filterMask = kRestylable;
        break;
    case kDialog:
        Ask(rq, 81, InputKind::Dialog, RQ_KEY_INPUT, g_doc);
        rq->dialogId = kDialogId;
        ScanCommonAttributes();
        FillLists();
        LX_dialog_set_list(kLayerList, &g_layer, &g_items[0]);
        LX_dialog_set_list(kPatternList, &g_pattern, &g_items[1]);
        LX_dialog_set_list(kStartList, &g_startEnd, &g_items[2]);
        LX_dialog_set_list(kEndList, &g_endEnd, &g_items[2]);
        break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Event(EventData* ev) {
    switch (g_step) {
    case kSelect:
        if (!SelectionTaken(FirstStepCancel::ClearSelection, ev)) return;
        g_doc = ev->document;
        g_elements.RemoveAll();
        LX_select_get_list(g_doc, &g_elements);
        g_step = kDialog;
        break;
    case kDialog:
        if (ev->result == ER_CANCEL) {
            g_step = kSelect;
            return;
        }
        // Without the dialog's answer there is nothing to change to.
        if (ev->result != ER_ACCEPT || ev->document != g_doc) return Refuse();
        LX_select_reset(g_doc, nullptr);
        Restyle();
        CloseAction(g_doc);
        g_doc = nullptr;
        g_step = kSelect;
        break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Rubber(RubberData*) {}

KIV_PLUGIN_EXPORT void Ex_Reset() {
    g_elements.RemoveAll();
    if (g_doc != nullptr) LX_select_reset(g_doc, nullptr);
}
