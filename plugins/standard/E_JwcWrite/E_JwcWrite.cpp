// Saves the drawing the user clicks as a JWC file: every displayed element the format can hold
// (points, lines with their arrow heads, circles, arcs, ovals, elliptic arcs, splines and hatch
// lines as line pieces, texts, and the members of groups). Dimensions, leaders and embedded
// objects are left out. The command stays for the next drawing; it changes nothing in the
// drawing and makes no undo step.

#include <string>

#include "app/engine/lx/KivLx.h"
#include "base/CKivArc.h"
#include "base/CKivArrow.h"
#include "base/CKivCircle.h"
#include "base/CKivEllipse.h"
#include "base/CKivFont.h"
#include "base/CKivLine.h"
#include "base/CKivOval.h"
#include "base/CKivPoint.h"
#include "base/CKivStream.h"
#include "base/CKivVoidList.h"
#include "model/elements/CKivObject.h"
#include "platform/Cp932.h"
#include "platform/ReplaceFile.h"
#include "plugins/frame/KivOwnedList.h"
#include "plugins/frame/KivPluginFrame.h"
#include "plugins/standard/jwc/CJwcWriter.h"

using namespace kiv::plugin;

namespace {

constexpr int kPrompt = 1;
constexpr char kTitle[] = "\x82\x8A\x82\x97\x82\x83\x95\xDB\x91\xB6";  // "ｊｗｃ保存"
constexpr char kFilter[] = "jw_cad\xCC\xA7\xB2\xD9 (*.jwc)";          // "jw_cadﾌｧｲﾙ (*.jwc)"
// "ファイルに書き込めませんでした。"
constexpr char kCannotWrite[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xC9\x8F\x91\x82\xAB\x8D\x9E\x82\xDF\x82\xDC\x82\xB9"
    "\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81\x42";

kiv::jwc::CJwcWriter g_writer;

// The pieces of a curve the interface turned into a row of points, one line each.
void AddPolyline(CKivVoidList& row, int layer, int pattern) {
    const CKivPoint* previous = nullptr;
    for (CKivNode* pos = row.GetHeadPosition(); pos != nullptr;) {
        const auto* point = static_cast<const CKivPoint*>(row.GetNext(pos));
        if (previous != nullptr)
            g_writer.AddLine(CKivLine(*previous, *point), layer, pattern, CKivArrow());
        previous = point;
    }
}

void Collect(CKivObject* element) {
    const int layer = LX_dbget_layer(element);
    int pattern = 0;
    CKivArrow ends;
    switch (LX_dbget_id(element)) {
    case OB_MARK: {
        CKivPoint position;
        int kind = 0;
        LX_dbget_mark(element, &position, &kind);
        g_writer.AddPoint(position, layer);
        break;
    }
    case OB_LINE: {
        CKivLine line;
        LX_dbget_line(element, &line, &pattern, &ends);
        g_writer.AddLine(line, layer, pattern, ends);
        break;
    }
    case OB_CIRCLE: {
        CKivCircle circle;
        LX_dbget_circle(element, &circle, &pattern);
        g_writer.AddCircle(circle, layer, pattern);
        break;
    }
    case OB_ARC: {
        CKivArc arc;
        LX_dbget_arc(element, &arc, &pattern, &ends);
        g_writer.AddArc(arc, layer, pattern);
        break;
    }
    case OB_OVAL: {
        CKivOval oval;
        LX_dbget_oval(element, &oval, &pattern);
        g_writer.AddOval(oval, layer, pattern);
        break;
    }
    case OB_ELLIPSE: {
        CKivEllipse ellipse;
        LX_dbget_ellipse(element, &ellipse, &pattern, &ends);
        g_writer.AddEllipse(ellipse, layer, pattern);
        break;
    }
    case OB_LOOP:
    case OB_SPLINE: {
        OwnedList<CKivPoint> points, row;
        if (LX_dbget_id(element) == OB_LOOP) {
            LX_dbget_loop(element, &points, &pattern);
            LX_make_loop(&points, &row);
        } else {
            LX_dbget_spline(element, &points, &pattern, &ends);
            LX_make_spline(&points, &row);
        }
        AddPolyline(row, layer, pattern);
        break;
    }
    case OB_HATCH_L: {
        OwnedList<CKivLine> lines;
        LX_dbget_hatch_l(element, &lines, &pattern);
        for (CKivNode* pos = lines.GetHeadPosition(); pos != nullptr;)
            g_writer.AddLine(*lines.GetNext(pos), layer, pattern, ends);
        break;
    }
    case OB_TEXT: {
        CKivPoint base;
        CKivFont style;
        CKivStream text;
        LX_dbget_text(element, &base, &style, &text);
        g_writer.AddText(base, style, text);
        break;
    }
    case OB_COMPOSE: {
        CKivVoidList members;  // the drawing's own elements: not deleted
        LX_dbget_compose(element, &members);
        for (CKivNode* pos = members.GetHeadPosition(); pos != nullptr;)
            Collect(static_cast<CKivObject*>(members.GetNext(pos)));
        break;
    }
    default:  // dimensions, leaders and embedded objects have no JWC record
        break;
    }
}

// Writes the selected elements of the drawing to path (CP932) as the sheet shows them, with the
// layer groups' scale that gives their real size. An existing file is replaced only once the
// new one is complete.
bool Save(CKivDoc* doc, const char* path) {
    const double scale = LX_get_scale(doc);
    g_writer.Begin(scale);
    CKivVoidList selected;
    LX_select_get_list(doc, &selected);
    for (CKivNode* pos = selected.GetHeadPosition(); pos != nullptr;)
        Collect(static_cast<CKivObject*>(selected.GetNext(pos)));
    // Real mm per sheet mm (100 at 1/100), so that other programs read real sizes in mm
    // whatever the drawing's unit.
    const std::string bytes =
        g_writer.Encode(*LX_get_paper_size(doc), LX_get_unit_scale(doc) / scale);
    g_writer.Clear();
    return kiv::platform::ReplaceFile(kiv::platform::Cp932ToUtf8(path), bytes);
}

}  // namespace

KIV_PLUGIN_EXPORT void Ex_Init() {}

KIV_PLUGIN_EXPORT void Ex_Command(CommandRequest* rq) { Ask(rq, kPrompt, InputKind::Document); }

KIV_PLUGIN_EXPORT void Ex_Event(EventData* ev) {
    if (ev->result == ER_CANCEL) return Refuse();
    std::string path;
    if (!ChooseDrawingFile(kTitle, kFilter, "JWC", true, path)) return Refuse();
    CKivDoc* doc = ev->document;
    LX_select_set(doc, nullptr);
    const bool saved = Save(doc, path.c_str());
    LX_select_reset(doc, nullptr);
    if (!saved) {
        CKivStream message;
        message.Format("%s\n%s", path.c_str(), kCannotWrite);
        LX_message_text(message);
    }
}

KIV_PLUGIN_EXPORT void Ex_Rubber(RubberData*) {}

KIV_PLUGIN_EXPORT void Ex_Reset() {}
