// The bars of a developed reinforcement layout, one line per bar across a section. Four picked
// lines bound the section: two edges the bars run between (line 1 on top, line 2 below), then
// its left and its right end. A dialog takes the margins, the two special pitches at each end
// and either the standard pitch or the number of bars; its recalculation button turns one into
// the other.
//
// Corners: A = line 1 x line 3, B = line 1 x line 4, C = line 2 x line 3, D = line 2 x line 4.
// Lengths and pitches are drawing units. The section length's edit may cut the section short:
// the bars then end on the parallel to line 3 at that length.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "app/engine/lx/KivLx.h"
#include "base/CKivArrow.h"
#include "base/CKivLine.h"
#include "base/CKivPoint.h"
#include "base/CKivStream.h"
#include "base/CKivVoidList.h"
#include "base/KivNumberText.h"
#include "model/elements/CKivObject.h"
#include "plugins/civil/CivilTolerance.h"
#include "plugins/frame/KivPluginFrame.h"

using namespace kiv::plugin;

namespace {

enum Step { kEdge1, kEdge2, kLeftEnd, kRightEnd, kLayout };

constexpr int kLayoutDialog = 165;
enum Control {
    kMarginTop = 1044,
    kMarginBottom = 1004,
    kMarginLeft = 1002,
    kMarginRight = 1003,
    kPitchLeft1 = 1005,
    kPitchLeft2 = 1006,
    kPitchRight1 = 1007,
    kPitchRight2 = 1009,
    kLengthWhole = 1011,
    kLengthExact = 1048,
    kStandardPitch = 1010,
    kBarCount = 1008,
    kModeFirst = 1045,
    kPicture = 1082,
    kRecalculate = 1000,
};

constexpr int kTextBytes = 20;
// Numbers come back from the dialog's texts with five decimals: within half the last digit a
// value is the one that was shown.
constexpr double kShownRounding = 0.5e-5;
// The standard-pitch bars of one layout. A pitch typed far too small for its section would
// otherwise write lines without end.
constexpr int kMaxBars = 10000;
// The section length is shown whole: a typed length above the measured one by less than this
// is that shown length, the whole section.
constexpr double kWholeRounding = 0.5;

// CP932: "区間長さには、0より大きく測った長さ（%s mm）以下の数値を入れてください。"
constexpr char kSectionLengthRange[] =
    "\x8b\xe6\x8a\xd4\x92\xb7\x82\xb3\x82\xc9\x82\xcd\x81\x41\x30\x82\xe6\x82\xe8\x91\xe5\x82"
    "\xab\x82\xad\x91\xaa\x82\xc1\x82\xbd\x92\xb7\x82\xb3\x81i%s mm\x81j\x88\xc8\x89\xba\x82\xcc"
    "\x90\x94\x92l\x82\xf0\x93\xfc\x82\xea\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81\x42";

int g_step;
CKivDoc* g_doc;
CKivObject* g_picked[4];
CKivLine g_lines[4];  // as picked; line 4 possibly replaced by a parallel to line 3
CKivPoint g_a, g_b, g_c, g_d;
double g_length, g_measured;
double g_m1, g_m2, g_m3, g_m4;  // margins: top, bottom, left, right
double g_p1, g_p2, g_p3, g_p4;  // pitches from the left end (p1, p2) and from the right (p3, p4)
double g_pitch;                 // standard pitch
char g_lengthWhole[kTextBytes], g_lengthExact[kTextBytes], g_pitchText[kTextBytes],
    g_countText[kTextBytes];
char g_lengthOffered[kTextBytes];  // what the dialog put into the section length's edit
int g_recalculate, g_mode;  // mode 0: standard pitch given, 1: bar count given
int g_written;

bool NotZero(double v) { return std::fabs(v) >= civil::kTolerance; }

// The unit vector from x towards y; the zero vector when they meet.
CKivPoint Unit(const CKivPoint& x, const CKivPoint& y) {
    const CKivPoint v = y - x;
    const double length = std::hypot(v.x, v.y);
    return length > 0.0 ? v / length : CKivPoint();
}

// The numbers of the dialog's texts, written and read without regard to the process locale:
// the GUI toolkit may have changed it. False when the text would not fit its 20 bytes.
bool Format(char (&text)[kTextBytes], double value, int decimals) {
    if (!std::isfinite(value)) return false;
    const auto [end, ec] =
        std::to_chars(text, text + kTextBytes - 1, value, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return false;
    *end = '\0';
    // A value rounded to zero from below would show as "-0".
    if (std::strcmp(text, "-0") == 0) std::strcpy(text, "0");
    return true;
}

bool ReadNumber(const char* text, double& value) {
    std::string_view s(text, strnlen(text, kTextBytes));
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    double v = 0.0;
    if (!kiv::ParseDouble(s, v) || !std::isfinite(v)) return false;
    value = v;
    return true;
}

// The picked element as a line of some length; false for anything else (a pick inside a group
// delivers the group).
bool ReadLine(CKivObject* element, CKivLine& line) {
    if (LX_dbget_id(element) != OB_LINE) return false;
    int pattern = 0;
    CKivArrow ends;
    LX_dbget_line(element, &line, &pattern, &ends);
    return !line.IsEmpty();
}

bool PickedBefore(const CKivObject* element, int count) {
    for (int i = 0; i < count; ++i)
        if (g_picked[i] == element) return true;
    return false;
}

// Line 2 must not lie on the endless line of line 1.
bool Collinear(const CKivLine& edge, const CKivLine& other) {
    return edge.Foot(other.p1).Distance(other.p1) < civil::kTolerance &&
           edge.Foot(other.p2).Distance(other.p2) < civil::kTolerance;
}

// The corners of an end line with both edges. An end parallel to an edge has no corner there,
// and edges meeting on the end line leave the section without width at that end.
bool Corners(const CKivLine& end, CKivPoint& top, CKivPoint& bottom) {
    return end.Cross(g_lines[0], top) && end.Cross(g_lines[1], bottom) && !top.IsNear(bottom);
}

bool Parallel(const CKivLine& a, const CKivLine& b) {
    const CKivPoint u = Unit(a.p1, a.p2), v = Unit(b.p1, b.p2);
    return std::fabs(u.x * v.y - u.y * v.x) < civil::kTolerance;
}

// Line 4 as the parallel to line 3 through its end farther from line 3 (the second on a tie).
void ParallelRightEnd() {
    const CKivLine& left = g_lines[2];
    CKivLine& right = g_lines[3];
    const double d1 = left.Foot(right.p1).Distance(right.p1);
    const double d2 = left.Foot(right.p2).Distance(right.p2);
    const CKivPoint through = d1 > d2 ? right.p1 : right.p2;
    right = CKivLine(through, through + (left.p2 - left.p1));
}

void FillTexts() {
    Format(g_lengthWhole, g_length, 0);
    std::memcpy(g_lengthOffered, g_lengthWhole, kTextBytes);
    Format(g_lengthExact, g_length, 5);
    Format(g_pitchText, g_pitch, 5);
    Format(g_countText, g_length / g_pitch + 1.0, 0);
}

// Shows a number both in the control and in its buffer, so that the buffer read back on OK is
// what the control shows. A number too long for the control beeps and leaves both.
void Show(int control, char (&text)[kTextBytes], double value, int decimals) {
    char shown[kTextBytes];
    if (!Format(shown, value, decimals)) return Refuse();
    std::memcpy(text, shown, kTextBytes);
    LX_dialog_control_text(control, text);
}

// The section length to lay out: the measured one while its edit shows what the dialog put
// there, else the length typed into it, which cuts the section short at that distance from
// line 3. A length of 0 or less, or beyond the measured one, is refused with the reason.
bool ChosenLength(double& length) {
    if (std::strncmp(g_lengthWhole, g_lengthOffered, kTextBytes) == 0) {
        length = g_measured;
        return true;
    }
    double typed = 0.0;
    if (ReadNumber(g_lengthWhole, typed) && typed >= civil::kTolerance &&
        typed <= g_measured + kWholeRounding) {
        length = std::min(typed, g_measured);
        return true;
    }
    Refuse();
    CKivStream text;
    text.Format(kSectionLengthRange, kiv::FormatDouble(g_measured).c_str());
    LX_message_text(text);
    return false;
}

// The dialog's callback. Only the recalculation button computes: in mode 0 the bar count from
// the standard pitch, in mode 1 the standard pitch from the bar count. A change of any other
// control puts the pitch and the count back into their formats.
void Recalculate(std::int32_t control) {
    double length = 0.0, pitch = 0.0, count = 0.0;
    const bool pitchRead = ReadNumber(g_pitchText, pitch);
    const bool countRead = ReadNumber(g_countText, count);
    if (control != kRecalculate) {
        if (pitchRead) Show(kStandardPitch, g_pitchText, pitch, 5);
        if (countRead) Show(kBarCount, g_countText, count, 0);
        return;
    }
    if (!ChosenLength(length)) return;
    const double pitches[] = {g_p1, g_p2, g_p3, g_p4};
    const double sides = g_m3 + g_m4;
    if (g_mode == 1) {
        if (!countRead) return Refuse();
        double special = 0.0, spaces = count - 1.0;
        for (double p : pitches) {
            special += p;
            if (NotZero(p)) spaces -= 1.0;
        }
        // One bar, or none, left for the standard pitch has no pitch at all.
        if (spaces < 1.0) return Refuse();
        Show(kStandardPitch, g_pitchText, (length - special - sides) / spaces, 5);
        Show(kBarCount, g_countText, count, 0);
    } else {
        if (!pitchRead || pitch < civil::kTolerance) return Refuse();
        double rest = length - sides;
        double ends = rest > 0.0 ? 2.0 : 0.0;
        for (double p : pitches) {
            if (!NotZero(p)) continue;
            rest -= p;
            if (rest > 0.0) ends += 1.0;
        }
        Show(kBarCount, g_countText, rest / pitch - 1.0 + ends, 0);
        Show(kStandardPitch, g_pitchText, pitch, 5);
    }
}

// A schematic of the section for the dialog: the edges and ends, the margin lines, the bars
// with the special pitches at both ends, and dimension ticks below. Command units, about 215 by
// 100, y upward.
struct Segment {
    double x1, y1, x2, y2;
};
constexpr Segment kSchematic[] = {
    // the section
    {0, 0, 215, 0}, {0, 100, 215, 100}, {0, -6, 0, 106}, {215, -6, 215, 106},
    // top and bottom margins
    {0, 90, 215, 90}, {0, 10, 215, 10},
    // left bar, the two pitches from the left, the standard bars, the two from the right,
    // right bar
    {12, 10, 12, 90}, {22, 10, 22, 90}, {34, 10, 34, 90},
    {55, 10, 55, 90}, {76, 10, 76, 90}, {97, 10, 97, 90}, {118, 10, 118, 90},
    {139, 10, 139, 90}, {160, 10, 160, 90},
    {181, 10, 181, 90}, {193, 10, 193, 90}, {203, 10, 203, 90},
    // dimension line with a tick at every bar
    {0, -12, 215, -12}, {0, -15, 0, -9}, {12, -15, 12, -9}, {22, -15, 22, -9},
    {34, -15, 34, -9}, {55, -15, 55, -9}, {76, -15, 76, -9}, {97, -15, 97, -9},
    {118, -15, 118, -9}, {139, -15, 139, -9}, {160, -15, 160, -9}, {181, -15, 181, -9},
    {193, -15, 193, -9}, {203, -15, 203, -9}, {215, -15, 215, -9},
    // margin marks at the right of the top and bottom margins
    {220, 90, 220, 100}, {218, 90, 222, 90}, {218, 100, 222, 100},
    {220, 0, 220, 10}, {218, 0, 222, 0}, {218, 10, 222, 10},
};
constexpr int kPictureLines = static_cast<int>(sizeof kSchematic / sizeof kSchematic[0]);
CKivLine g_picture[kPictureLines];

void ShowPicture() {
    CKivVoidList atoms;
    for (int i = 0; i < kPictureLines; ++i) {
        g_picture[i] = CKivLine(CKivPoint(kSchematic[i].x1, kSchematic[i].y1),
                                CKivPoint(kSchematic[i].x2, kSchematic[i].y2));
        atoms.AddTail(&g_picture[i]);
    }
    LX_dialog_draw_atom(kPicture, &atoms);
    atoms.RemoveAll();
}

void BindLayoutDialog(CommandRequest* rq) {
    rq->dialogId = kLayoutDialog;
    rq->callback = &Recalculate;
    LX_dialog_set_double(kMarginTop, &g_m1);
    LX_dialog_set_double(kMarginBottom, &g_m2);
    LX_dialog_set_double(kMarginLeft, &g_m3);
    LX_dialog_set_double(kMarginRight, &g_m4);
    LX_dialog_set_double(kPitchLeft1, &g_p1);
    LX_dialog_set_double(kPitchLeft2, &g_p2);
    LX_dialog_set_double(kPitchRight1, &g_p3);
    LX_dialog_set_double(kPitchRight2, &g_p4);
    LX_dialog_set_text(kLengthWhole, g_lengthWhole, kTextBytes);
    LX_dialog_set_text(kLengthExact, g_lengthExact, kTextBytes);
    LX_dialog_set_text(kStandardPitch, g_pitchText, kTextBytes);
    LX_dialog_set_control(kStandardPitch);
    LX_dialog_set_text(kBarCount, g_countText, kTextBytes);
    LX_dialog_set_control(kBarCount);
    LX_dialog_set_radio(kModeFirst, &g_mode);
    LX_dialog_set_draw(kPicture, -1);
    ShowPicture();
    LX_dialog_set_button(kRecalculate, &g_recalculate);
}

// Step 3 accepted: the corners, line 4 made parallel to line 3, the section length and the
// first values of the dialog. False when the section has no length.
bool MeasureSection() {
    if (!Corners(g_lines[2], g_a, g_c)) return false;
    if (!Parallel(g_lines[2], g_lines[3])) ParallelRightEnd();
    if (!Corners(g_lines[3], g_b, g_d)) return false;
    g_length = g_measured = g_lines[2].Foot(g_b).Distance(g_b);
    g_m1 = g_m2 = g_m3 = g_m4 = 0.0;
    g_p1 = g_p2 = g_p3 = g_p4 = 0.0;
    g_pitch = g_length / 9.0;
    // A length the dialog cannot show in full would come back from it as another length.
    char probe[kTextBytes];
    return g_length >= civil::kTolerance && Format(probe, g_length, 5);
}

// The bar at distance x from the left bar, between the top and the bottom end line.
bool Bar(const CKivLine& top, const CKivLine& bottom, const CKivPoint& t, const CKivPoint& u,
         const CKivPoint& across, double x, CKivLine& bar) {
    const CKivLine line(t + across * x, u + across * x);
    return line.Cross(top, bar.p1) && line.Cross(bottom, bar.p2);
}

// Refused beeps; Told has told the user why already.
enum class Outcome { Refused, Told, Failed, Done };

// Step 4 accepted with OK: one line per bar, from the left end to the right.
Outcome Generate() {
    double length = 0.0, pitch = 0.0;
    if (!ChosenLength(length)) return Outcome::Told;
    if (!ReadNumber(g_pitchText, pitch)) return Outcome::Refused;
    g_length = length;
    g_pitch = pitch;

    // Across the section, from line 3 towards line 4.
    const CKivPoint across = Unit(g_lines[2].Foot(g_b), g_b);
    // A shorter section ends on the parallel to line 3 at its length; its left end stays.
    const CKivPoint a = g_a, c = g_c;
    CKivPoint b = g_b, d = g_d;
    if (length != g_measured) {
        const CKivLine cut(a + across * length, c + across * length);
        if (!Corners(cut, b, d)) return Outcome::Refused;
    }

    // Each margin is taken along the edge or end it starts from, the left side as the right.
    const CKivLine topLine(a + Unit(a, c) * g_m1, b + Unit(b, d) * g_m1);
    const CKivLine bottomLine(c + Unit(d, b) * g_m2, d + Unit(c, a) * g_m2);
    const CKivLine leftLine(a + Unit(a, b) * g_m3, c + Unit(c, d) * g_m3);
    const CKivLine rightLine(b + Unit(b, a) * g_m4, d + Unit(d, c) * g_m4);
    CKivPoint t, u, v, w;
    if (!topLine.Cross(leftLine, t) || !bottomLine.Cross(leftLine, u) ||
        !topLine.Cross(rightLine, v) || !bottomLine.Cross(rightLine, w) || t.IsNear(u) ||
        t.IsNear(v) || u.IsNear(w))
        return Outcome::Refused;
    const CKivLine top(t, v), bottom(u, w);

    // The room the standard pitch fills. Margins and pitches longer than the section would put
    // bars outside it.
    const double room = length - (g_m3 + g_m4 + g_p1 + g_p2 + g_p3 + g_p4);
    if (room < -civil::kTolerance) return Outcome::Refused;
    // The pitch comes back from its five-decimal text: a last bar that the rounding pushed just
    // beyond the room (or short of it) still stands at the room's end.
    double standard = 0.0;
    bool onEnd = false;
    if (pitch >= civil::kTolerance) {
        const double slack = kShownRounding * (room / pitch) + 1e-9;
        standard = std::trunc((room + slack) / pitch);
        if (!(standard <= kMaxBars)) return Outcome::Refused;
        onEnd = standard >= 1.0 && std::fabs(standard * pitch - room) <= slack;
    }
    // A last standard bar on the next fixed bar's place would draw that bar twice.
    const bool fixedAfter = NotZero(g_p4) || NotZero(g_p3) || NotZero(g_m4);
    if (onEnd && fixedAfter) {
        standard -= 1.0;
        onEnd = false;
    }

    // Distances from the left bar, in order.
    const double first = g_p1 + g_p2;
    std::vector<double> at;
    at.reserve(static_cast<std::size_t>(standard) + 4);
    if (NotZero(g_p1)) at.push_back(g_p1);
    if (NotZero(g_p2)) at.push_back(first);
    const int bars = static_cast<int>(standard);
    for (int k = 1; k <= bars; ++k) at.push_back(first + (k == bars && onEnd ? room : k * pitch));
    if (NotZero(g_p4)) at.push_back(first + room);
    if (NotZero(g_p3)) at.push_back(first + room + g_p4);

    std::vector<CKivLine> lines;
    lines.reserve(at.size() + 2);
    if (NotZero(g_m3)) lines.emplace_back(t, u);
    for (double x : at) {
        CKivLine bar;
        if (!Bar(top, bottom, t, u, across, x, bar)) return Outcome::Refused;
        lines.push_back(bar);
    }
    if (NotZero(g_m4)) lines.emplace_back(v, w);

    g_written = 0;
    for (CKivLine& bar : lines) {
        if (LX_dbset_line(g_doc, &bar, 0) == nullptr) {
            // What was written stays one undo step rather than joining the next action's.
            if (g_written > 0) CloseAction(g_doc);
            return Outcome::Failed;
        }
        ++g_written;
    }
    if (g_written > 0) CloseAction(g_doc);
    return Outcome::Done;
}

}  // namespace

KIV_PLUGIN_EXPORT void Ex_Init() {
    g_step = kEdge1;
    g_doc = nullptr;
}

KIV_PLUGIN_EXPORT void Ex_Command(CommandRequest* rq) {
    switch (g_step) {
    case kEdge1:
        Ask(rq, 212, InputKind::Element);
        rq->filterMask = OB_LINE;
        break;
    case kEdge2:
    case kLeftEnd:
    case kRightEnd:
        Ask(rq, 212 + g_step, InputKind::Element, 0, g_doc);
        rq->filterMask = OB_LINE;
        break;
    case kLayout:
        Ask(rq, 86, InputKind::Dialog, RQ_KEY_INPUT);
        BindLayoutDialog(rq);
        break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Event(EventData* ev) {
    const bool cancel = ev->result == ER_CANCEL;
    if (!cancel && ev->result != ER_ACCEPT) return;
    if (cancel) {
        if (g_step == kEdge1) return CancelFirstStep(FirstStepCancel::Stay, ev);
        LX_select_reset(g_doc, g_picked[g_step - 1]);
        --g_step;
        return;
    }
    if (g_step == kLayout) {
        switch (Generate()) {
        case Outcome::Refused:
            return Refuse();
        case Outcome::Told:
            return;
        case Outcome::Failed:
            Refuse();
            LX_select_reset(g_doc, g_picked[3]);
            g_step = kRightEnd;
            return;
        case Outcome::Done:
            LX_select_reset(g_doc, nullptr);
            g_step = kEdge1;
            return;
        }
        return;
    }

    CKivLine& line = g_lines[g_step];
    if (!ReadLine(ev->element, line) || PickedBefore(ev->element, g_step)) return Refuse();
    switch (g_step) {
    case kEdge1: g_doc = ev->document; break;
    case kEdge2:
        if (Collinear(g_lines[0], line)) return Refuse();
        break;
    case kLeftEnd: {
        CKivPoint top, bottom;
        if (!Corners(line, top, bottom)) return Refuse();
        break;
    }
    case kRightEnd:
        if (!MeasureSection()) return Refuse();
        FillTexts();
        break;
    }
    g_picked[g_step] = ev->element;
    LX_select_set(g_doc, ev->element);
    ++g_step;
}

KIV_PLUGIN_EXPORT void Ex_Rubber(RubberData*) {}

KIV_PLUGIN_EXPORT void Ex_Reset() {
    if (g_doc != nullptr) LX_select_reset(g_doc, nullptr);
}
