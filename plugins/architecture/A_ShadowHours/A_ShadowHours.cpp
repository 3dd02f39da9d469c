// The equal-time shadow diagram of a group of buildings: the line through the places of the
// ground that lie in the buildings' shadow for a given number of minutes on one day. The
// buildings are plan lines tagged "BLD h1 h2" with their heights (paper mm) at the two ends;
// the user selects them, frames the area to compute with two points and confirms the
// threshold, the time step and the grid spacing in a dialog. The site (latitude, the sun's
// declination for the day, the direction of north) comes from the shared "ARC" profile section.
//
// The diagram is written as marks on the auxiliary layer where the shadow time crosses the
// threshold, joined by lines, all one undo step.

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "app/engine/lx/KivLx.h"
#include "base/CKivArrow.h"
#include "base/CKivLine.h"
#include "base/CKivPoint.h"
#include "base/CKivRect.h"
#include "base/CKivStream.h"
#include "base/CKivVoidList.h"
#include "model/elements/CKivObject.h"
#include "plugins/architecture/A_ShadowHours/CShadowModel.h"
#include "plugins/frame/KivPluginFrame.h"

using namespace kiv::plugin;

namespace {

enum Step { kSelect, kCorner1, kCorner2, kValues };

constexpr int kValuesDialog = 104;
enum Control { kThreshold = 1002, kTimeStep = 1003, kGridSpacing = 1004 };

constexpr char kThresholdKey[] = "Jikan";
constexpr char kTimeStepKey[] = "Kankaku";
constexpr char kGridKey[] = "Komakasa";

// The computation grows with the instants of the day and the grid points of the area. Beyond
// these a typed value would keep the program busy for hours: a step of less than six seconds,
// or more than this many grid steps along one side of the area.
constexpr double kMinTimeStep = 0.1;
constexpr double kMaxGridSteps = 10000.0;
// The sun's declination never leaves this band (degrees).
constexpr double kMaxDeclination = 23.5;

// CP932, a message of three lines (the long ones wrapped here):
//        "選択した線の中に建物の外形線がありません。"
//        "日影を計算するには、建物の外形線として、タグ「BLD 高さ1 高さ2」（線の始点と終点での"
//        "建物の高さ、図面上のmm）の付いた線を選んでください。"
//        "タグは図面のXDFファイルで、その線の「tagLine」を「BLD 10 10」のように書き換えると"
//        "付けられます。"
constexpr char kNoBuildingLine[] =
    "\x91I\x91\xf0\x82\xb5\x82\xbd\x90\xfc\x82\xcc\x92\x86\x82\xc9\x8c\x9a\x95\xa8\x82\xcc\x8a"
    "O\x8c`\x90\xfc\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x42\n\x93\xfa\x89\x65"
    "\x82\xf0\x8cv\x8eZ\x82\xb7\x82\xe9\x82\xc9\x82\xcd\x81\x41\x8c\x9a\x95\xa8\x82\xcc\x8aO\x8c"
    "`\x90\xfc\x82\xc6\x82\xb5\x82\xc4\x81\x41\x83^\x83O\x81uBLD \x8d\x82\x82\xb3\x31 \x8d\x82"
    "\x82\xb3\x32\x81v\x81i\x90\xfc\x82\xcc\x8en\x93_\x82\xc6\x8fI\x93_\x82\xc5\x82\xcc\x8c\x9a"
    "\x95\xa8\x82\xcc\x8d\x82\x82\xb3\x81\x41\x90}\x96\xca\x8f\xe3\x82\xccmm\x81j\x82\xcc\x95"
    "t\x82\xa2\x82\xbd\x90\xfc\x82\xf0\x91I\x82\xf1\x82\xc5\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81"
    "B\n\x83^\x83O\x82\xcd\x90}\x96\xca\x82\xccXDF\x83t\x83@\x83\x43\x83\x8b\x82\xc5\x81\x41\x82"
    "\xbb\x82\xcc\x90\xfc\x82\xcc\x81utagLine\x81v\x82\xf0\x81uBLD 10 10\x81v\x82\xcc\x82\xe6"
    "\x82\xa4\x82\xc9\x8f\x91\x82\xab\x8a\xb7\x82\xa6\x82\xe9\x82\xc6\x95t\x82\xaf\x82\xe7\x82"
    "\xea\x82\xdc\x82\xb7\x81\x42";

int g_step;
CKivDoc* g_doc;
CKivPoint g_corner1, g_corner2;
double g_threshold, g_timeStep, g_grid;  // minutes, minutes, paper mm

// A height: a number at the front of text (blanks before it skipped), 0 or more.
bool ReadHeight(const char*& text, const char* end, double& height) {
    while (text < end && (*text == ' ' || *text == '\t')) ++text;
    bool negative = false;
    if (text < end && (*text == '+' || *text == '-')) negative = *text++ == '-';
    double value = 0.0;
    const auto [next, ec] = std::from_chars(text, end, value, std::chars_format::general);
    if (ec != std::errc() || !std::isfinite(value)) return false;
    text = next;
    height = negative ? -value : value;
    return height >= 0.0;
}

// The heights of a building line from its tag "BLD" followed by two numbers; false for any
// other tag.
bool BuildingHeights(const CKivStream& tag, double& h1, double& h2) {
    const std::string& s = tag.Str();
    if (s.compare(0, 3, "BLD") != 0) return false;
    const char* p = s.data() + 3;
    const char* end = s.data() + s.size();
    return ReadHeight(p, end, h1) && ReadHeight(p, end, h2);
}

// A site value of the shared architecture section; one that is no number gives the default.
double SiteValue(const char* key, double fallback) {
    CKivStream name(key), section("ARC");
    const double value = LX_ini_get_double(&name, fallback, &section);
    return std::isfinite(value) ? value : fallback;
}

// The selected building lines as walls, heights in drawing units (scale: paper mm per unit):
// how many there were.
int CollectWalls(CShadowModel& model, double scale) {
    CKivVoidList selected;
    LX_select_get_list(g_doc, &selected);
    int walls = 0;
    for (CKivNode* pos = selected.GetHeadPosition(); pos != nullptr;) {
        auto* element = static_cast<CKivObject*>(selected.GetNext(pos));
        double h1 = 0.0, h2 = 0.0;
        if (LX_dbget_id(element) != OB_LINE ||
            !BuildingHeights(*LX_dbget_tag(element), h1, h2))
            continue;
        CKivLine line;
        int pattern = 0;
        CKivArrow ends;
        LX_dbget_line(element, &line, &pattern, &ends);
        model.AddWall(line.p1, h1 / scale, line.p2, h2 / scale);
        ++walls;
    }
    selected.RemoveAll();
    return walls;
}

bool ValuesUsable() {
    return std::isfinite(g_threshold) && std::isfinite(g_timeStep) && g_timeStep >= kMinTimeStep &&
           std::isfinite(g_grid) && g_grid > 0.0;
}

// OK in the dialog. Returns the next step; a refusal beeps and stays.
int Compute() {
    // A step of 0 or less would give no end of instants or grid points.
    if (!ValuesUsable()) {
        Refuse();
        return kValues;
    }
    SetProfileDouble(kThresholdKey, g_threshold);
    SetProfileDouble(kTimeStepKey, g_timeStep);
    SetProfileDouble(kGridKey, g_grid);

    const double scale = LX_get_scale(g_doc);
    if (!(scale > 0.0) || !std::isfinite(scale)) {
        Refuse();
        return kValues;
    }
    const double grid = g_grid / scale;
    // Without a building line no place lies in a shadow: rather than an empty diagram the user
    // learns which lines the command needs and how they are marked.
    CShadowModel model;
    if (CollectWalls(model, scale) == 0) {
        Refuse();
        LX_message_text(kNoBuildingLine);
        return kCorner2;
    }

    const double latitude = SiteValue("NitIdo", 35.0);
    const double declination = SiteValue("NitHid", -23.45);
    const double north = SiteValue("NitAng", 0.0);
    const double width = std::fabs(g_corner2.x - g_corner1.x);
    const double height = std::fabs(g_corner2.y - g_corner1.y);
    if (std::fabs(latitude) > 90.0 || std::fabs(declination) > kMaxDeclination ||
        !(width / grid <= kMaxGridSteps) || !(height / grid <= kMaxGridSteps)) {
        Refuse();
        return kValues;
    }
    model.SetSun(latitude, declination, north, g_timeStep);

    int written = 0;
    std::vector<CKivPoint> marks = ThresholdMarks(model, g_corner1, g_corner2, grid, g_threshold);
    for (CKivPoint& mark : marks)
        if (Written(LX_dbset_mark(g_doc, &mark, 1))) ++written;
    for (CKivLine& line : JoinMarks(marks, grid))
        if (Written(LX_dbset_line(g_doc, &line, 0))) ++written;
    if (written > 0) CloseAction(g_doc);
    LX_select_reset(g_doc, nullptr);
    return kSelect;
}

}  // namespace

KIV_PLUGIN_EXPORT void Ex_Init() {
    g_step = kSelect;
    g_threshold = 150.0;
    g_timeStep = 10.0;
    g_grid = 3.0;
}

KIV_PLUGIN_EXPORT void Ex_Command(CommandRequest* rq) {
    switch (g_step) {
    case kSelect:
        Ask(rq, 121, InputKind::Select, RQ_ENTER);
        rq->filterMask = OB_LINE;
        break;
    case kCorner1: Ask(rq, 122, InputKind::Point, RQ_FREE_POINT, g_doc); break;
    case kCorner2: Ask(rq, 123, InputKind::Point, RQ_FREE_POINT, g_doc); break;
    case kValues:
        g_threshold = ProfileDouble(kThresholdKey, g_threshold);
        g_timeStep = ProfileDouble(kTimeStepKey, g_timeStep);
        g_grid = ProfileDouble(kGridKey, g_grid);
        Ask(rq, 86, InputKind::Dialog, RQ_KEY_INPUT);
        rq->dialogId = kValuesDialog;
        LX_dialog_set_double(kThreshold, &g_threshold);
        LX_dialog_set_double(kTimeStep, &g_timeStep);
        LX_dialog_set_double(kGridSpacing, &g_grid);
        break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Event(EventData* ev) {
    const bool cancel = ev->result == ER_CANCEL;
    switch (g_step) {
    case kSelect:
        // Enter and Escape alike finish the selection.
        g_doc = ev->document;
        g_step = kCorner1;
        break;
    case kCorner1:
        if (cancel) {
            LX_select_reset(g_doc, nullptr);
            g_step = kSelect;
        } else if (ev->result == ER_ACCEPT) {
            g_corner1 = ev->point;
            g_step = kCorner2;
        }
        break;
    case kCorner2:
        if (cancel) {
            g_step = kCorner1;
        } else if (ev->result == ER_ACCEPT) {
            g_corner2 = ev->point;
            g_step = kValues;
        }
        break;
    case kValues:
        if (cancel) g_step = kCorner2;
        else if (ev->result == ER_ACCEPT) g_step = Compute();
        break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Rubber(RubberData* rd) {
    if (g_step != kCorner2) return;
    CKivRect area(g_corner1, rd->cursor);
    LX_rubber_rect(rd, &area);
}

KIV_PLUGIN_EXPORT void Ex_Reset() {
    if (g_doc != nullptr) LX_select_reset(g_doc, nullptr);
}
