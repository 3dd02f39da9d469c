#include "plugins/civil/balloon/CRebarBalloon.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "app/engine/lx/KivLx.h"
#include "app/engine/command/KivPluginProtocol.h"
#include "base/CKivArrow.h"
#include "base/CKivCircle.h"
#include "base/CKivFont.h"
#include "base/CKivLine.h"
#include "base/CKivList.h"
#include "base/CKivSize.h"
#include "base/CKivVoidList.h"
#include "model/elements/CKivObject.h"
#include "platform/Cp932.h"
#include "plugins/frame/KivPluginNumbers.h"

namespace {

// The deformed bar letter of the label (CP932), and the times sign before the length.
constexpr char kDeformedBar[] = "D";
constexpr char kTimes[] = "\x81\x7e";

constexpr int kFirstLine = 4;  // group members: circle, symbol, subscript, label, then lines

CKivStream Key(const char* key) { return CKivStream(key); }

// text into a buffer of size bytes, cut at a character boundary and terminated.
void CopyText(std::string_view text, char* out, int size) {
    if (out == nullptr || size < 1) return;
    const std::size_t n =
        kiv::platform::CharBoundaryBefore(text, static_cast<std::size_t>(size - 1));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// The decimal number at the front of text as the C library's atoi reads it, held within the
// range of an int instead of overflowing.
int ToInt(std::string_view text) { return kiv::plugin::LeadingInt(text, INT_MIN, INT_MAX); }

// The first "_" character at or after from, npos when none: the trail byte of a double-byte
// character may be 0x5F, and splitting there would cut a symbol such as "\x83\x5f" in half.
std::size_t FindSeparator(std::string_view text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); i += kiv::platform::CharLength(text, i))
        if (text[i] == '_') return i;
    return std::string_view::npos;
}

// The fields of a tag. Create joins them with single "_", so an empty symbol or subscript
// leaves two "_" side by side; a split at every "_" keeps that field in its place. A tag that
// does not give a balloon's number of fields that way is split at runs of "_", as tags have
// always been read.
std::vector<std::string_view> SplitTag(std::string_view tag) {
    std::vector<std::string_view> exact;
    for (std::size_t from = 0;;) {
        const std::size_t at = FindSeparator(tag, from);
        exact.push_back(tag.substr(from, at == std::string_view::npos ? at : at - from));
        if (at == std::string_view::npos) break;
        from = at + 1;
    }
    if (exact.size() == 5 || exact.size() == 7) return exact;
    std::vector<std::string_view> runs;
    for (std::string_view field : exact)
        if (!field.empty()) runs.push_back(field);
    return runs;
}

// A size from the profile that no balloon can have falls back to the built-in one.
double SavedSize(const char* key, double fallback) {
    CKivStream section(kRebarSection);
    CKivStream name = Key(key);
    const double value = LX_ini_get_double(&name, fallback, &section);
    return std::isfinite(value) && value > 0.0 ? value : fallback;
}

void SavedText(const char* key, char* out) {
    CKivStream section(kRebarSection);
    CKivStream name = Key(key);
    CKivStream empty;
    CKivStream text;
    LX_ini_get_text(&name, &text, &empty, &section);
    CopyText(text.Str(), out, CRebarBalloon::kTextSize);
}

CKivFont TextStyle(double width, double height, const CKivAngle& angle) {
    CKivFont font;
    font.width = width;
    font.height = height;
    font.angle = angle;
    return font;
}

}  // namespace

// Everything the geometry of a balloon gives, for Create and DrawRubber alike.
struct CRebarBalloon::Layout {
    CKivCircle circle;
    CKivPoint symbolAt, subscriptAt, labelAt;
    CKivFont symbolFont, subscriptFont, labelFont;
    CKivStream label;
    CKivLine underline;  // from the last leader point in the unfolded direction
};

CRebarBalloon::CRebarBalloon() {
    SavedText(kBalloonSymbolKey, symbol);
    SavedText(kBalloonSubscriptKey, subscript);
    CKivStream section(kRebarSection);
    CKivStream kindKey = Key(kBalloonBarKindKey);
    barKind = LX_ini_get_int(&kindKey, 0, &section);
    size = SavedSize(kBalloonSizeKey, 7.0);
    textHeight = SavedSize(kBalloonTextHeightKey, 4.0);
}

void CRebarBalloon::SetSinglePoint(const CKivPoint& p) {
    points.assign(1, p);
    arrowedCount = 0;
}

std::string_view CRebarBalloon::KeptSymbol() const {
    // The symbol is one character, whole: half of a double-byte one would not be text.
    const std::string_view s(symbol, strnlen(symbol, kTextSize - 1));
    return s.substr(0, s.empty() ? 0 : kiv::platform::CharLength(s, 0));
}

std::string_view CRebarBalloon::KeptSubscript() const {
    const std::string_view s(subscript, strnlen(subscript, kTextSize - 1));
    return s.substr(0, kiv::platform::CharBoundaryBefore(s, kSubscriptBytes));
}

void CRebarBalloon::CutTexts() {
    symbol[KeptSymbol().size()] = '\0';
    subscript[KeptSubscript().size()] = '\0';
}

bool CRebarBalloon::TextsFitTag() const {
    return FindSeparator(KeptSymbol(), 0) == std::string_view::npos &&
           FindSeparator(KeptSubscript(), 0) == std::string_view::npos;
}

void CRebarBalloon::GetLabel(char* out, int length) const {
    std::string label;
    if (count >= 2) label += std::to_string(count) + "-";
    label += barKind >= 100 ? kDeformedBar : kRoundBar;
    label += std::to_string(barKind % 100);
    if (totalLength > 0) label += kTimes + std::to_string(totalLength);
    CopyText(label, out, length);
}

CKivStream CRebarBalloon::GetTag() const {
    CKivStream tag;
    if (totalLength > 0)
        tag.Format("CK_%s_%s_%d_%d_%d_%d", symbol, subscript, count, barKind, totalLength,
                   shapeNumber);
    else
        tag.Format("CH_%s_%s_%d_%d", symbol, subscript, count, barKind);
    return tag;
}

bool CRebarBalloon::IsFolded(const CKivAngle& direction) {
    const double degrees = direction.GetDeg(0);
    return degrees > 90.0 || degrees <= -90.0;
}

CKivPoint CRebarBalloon::ToDrawing(const CKivPoint& p) const {
    return AddRotated(direction, workPoint, p - workPoint);
}

CKivPoint CRebarBalloon::AddRotated(const CKivAngle& a, const CKivPoint& base,
                                    const CKivPoint& v) {
    return base + a._1ji(v);
}

CRebarBalloon::Layout CRebarBalloon::MakeLayout(CKivDoc* doc) {
    Layout out;
    const double S = LX_get_scale(doc);
    const double h = textHeight;
    const double D = size / S;
    const double R = D / 2.0;
    const double g = LX_get_size(doc)->textGap / S;
    double gx = totalLength == 0 ? g : 0.0;

    char label[kLabelSize];
    GetLabel(label);
    out.label = label;

    // Texts read from the left: a direction pointing left turns the frame half round while the
    // mark is laid out.
    const CKivAngle unfolded = direction;
    const bool folded = IsFolded(unfolded);
    if (folded) direction += CKivAngle(180.0, 0);

    out.symbolFont = TextStyle(0.5 * h, h, direction);
    out.subscriptFont = TextStyle(0.25 * h, 0.5 * h, direction);
    out.labelFont = TextStyle(0.5 * h, h, direction);
    // The underline spans circle and label in the balloon frame, so the label is measured
    // unturned.
    CKivPoint corners[4];
    TextStyle(0.5 * h, h, CKivAngle()).GetCorner(CKivPoint(0, 0), out.label, corners);
    const double labelWidth = corners[1].x;

    const CKivPoint s(labelWidth / S + D + gx, 0.0);
    CKivPoint u = direction._1ji(s);
    const CKivPoint last = points.back();
    workPoint = last;
    // A fabrication balloon has no underline to keep on the side it points to: laid out
    // backwards, it would move by the underline's length, and Load (which sees only its texts)
    // would give that moved point back, so every turn to the left and back would shift it.
    // It stays laid out from its point, its texts turned to read.
    if (folded && totalLength == 0) {
        // The mark is laid out backwards from the far end of the underline.
        workPoint = last - u;
        u = -u;
        gx = 0.0;
    }
    const CKivPoint& W = workPoint;
    out.circle = CKivCircle(ToDrawing(W + CKivPoint(R + gx, R + g)), R);
    out.symbolAt = ToDrawing(W + CKivPoint(R + gx - 0.5 * h / S, R + g - h / (3.0 * S)));
    out.subscriptAt = ToDrawing(W + CKivPoint(R + gx, R + g - h / (2.0 * S)));
    out.labelAt = ToDrawing(W + CKivPoint(D + gx, g));
    out.underline = CKivLine(last, AddRotated(unfolded, last, s));

    direction = unfolded;
    return out;
}

CKivObject* CRebarBalloon::Create(CKivDoc* doc, int aux) {
    // A closed drawing gives scale 0; nothing can be laid out without a leader end.
    if (points.empty() || !(LX_get_scale(doc) > 0.0)) return nullptr;

    const int savedLayer = LX_get_layer(doc);
    const CKivArrow savedEnds = *LX_get_arrow(doc);
    const CKivFont savedFont = *LX_get_text_font(doc);
    const int savedPattern = LX_get_pattern(doc);
    LX_set_layer(doc, LX_get_layer_size(doc));
    LX_set_pattern(doc, 0);

    Layout lay = MakeLayout(doc);
    CKivList<CKivObject*> members;
    auto keep = [&members](CKivObject* element) {
        if (element != nullptr) members.AddTail(element);
    };
    keep(LX_dbset_circle(doc, &lay.circle, aux));
    CKivStream symbolText(symbol), subscriptText(subscript);
    LX_set_text_font(doc, &lay.symbolFont);
    keep(LX_dbset_text(doc, &lay.symbolAt, &symbolText, aux));
    LX_set_text_font(doc, &lay.subscriptFont);
    keep(LX_dbset_text(doc, &lay.subscriptAt, &subscriptText, aux));
    LX_set_text_font(doc, &lay.labelFont);
    keep(LX_dbset_text(doc, &lay.labelAt, &lay.label, aux));

    if (totalLength == 0) {
        const int last = PointCount() - 1;
        const int arrowed = std::clamp(arrowedCount, 0, last);
        CKivArrow ends(ARROW_OPEN, ARROW_NONE);
        LX_set_arrow(doc, &ends);
        for (int i = 0; i < last; ++i) {
            if (i == arrowed) {
                ends = CKivArrow(ARROW_NONE, ARROW_NONE);
                LX_set_arrow(doc, &ends);
            }
            CKivLine segment(points[static_cast<std::size_t>(i)],
                             points[static_cast<std::size_t>(i) + 1]);
            keep(LX_dbset_line(doc, &segment, aux));
        }
        ends = CKivArrow(ARROW_NONE, ARROW_NONE);
        LX_set_arrow(doc, &ends);
        keep(LX_dbset_line(doc, &lay.underline, aux));
    }

    CKivObject* group = LX_dbset_compose(doc, &members);
    if (group != nullptr) {
        CKivStream tag = GetTag();
        LX_dbset_tag(group, &tag);
    }

    CKivStream section(kRebarSection);
    CKivStream symbolKey = Key(kBalloonSymbolKey), subscriptKey = Key(kBalloonSubscriptKey),
               kindKey = Key(kBalloonBarKindKey);
    LX_ini_set_text(&symbolKey, &symbolText, &section);
    LX_ini_set_text(&subscriptKey, &subscriptText, &section);
    LX_ini_set_int(&kindKey, barKind, &section);

    CKivArrow ends = savedEnds;
    LX_set_arrow(doc, &ends);
    LX_set_pattern(doc, savedPattern);
    LX_set_layer(doc, savedLayer);
    CKivFont font = savedFont;
    LX_set_text_font(doc, &font);
    return group;
}

int CRebarBalloon::Load(CKivObject* element, CKivDoc* doc) {
    if (LX_dbget_id(element) != OB_COMPOSE) return kNotBalloon;
    const double S = LX_get_scale(doc);
    if (!(S > 0.0)) return kNotBalloon;
    const std::string tag = LX_dbget_tag(element)->Str();
    if (tag.size() < 7 || tag[0] != 'C') return kNotBalloon;

    const std::vector<std::string_view> fields = SplitTag(tag);
    if (fields.size() < 5 || fields.size() == 6) return kNotBalloon;
    const int kind = fields[0] == "CH" ? kRebar : kFabrication;
    CopyText(fields[1], symbol, kTextSize);
    CopyText(fields[2], subscript, kTextSize);
    CutTexts();
    count = ToInt(fields[3]);
    barKind = ToInt(fields[4]);
    totalLength = 0;
    shapeNumber = 0;
    if (fields.size() >= 7) {
        totalLength = ToInt(fields[5]);
        shapeNumber = ToInt(fields[6]);
    }

    points.clear();
    CKivVoidList members;
    LX_dbget_compose(element, &members);
    const int n = members.GetCount();
    auto member = [&members](int i) { return static_cast<CKivObject*>(members.GetAt(members[i])); };
    if (n < kFirstLine || LX_dbget_id(member(0)) != OB_CIRCLE ||
        LX_dbget_id(member(3)) != OB_TEXT)
        return kNotBalloon;
    CKivCircle circle;
    LX_dbget_circle(member(0), &circle, nullptr);
    size = 2.0 * circle.radius * S;
    CKivPoint labelAt;
    CKivFont labelFont;
    CKivStream label;
    LX_dbget_text(member(3), &labelAt, &labelFont, &label);
    textHeight = labelFont.height;

    if (kind == kRebar) {
        // Without lines there is no leader end to lay the mark out from.
        if (n == kFirstLine) return kNotBalloon;
        arrowedCount = n - kFirstLine;
        CKivLine line;
        for (int i = kFirstLine; i < n; ++i) {
            if (LX_dbget_id(member(i)) != OB_LINE) {
                points.clear();
                return kNotBalloon;
            }
            CKivArrow ends;
            LX_dbget_line(member(i), &line, nullptr, &ends);
            points.push_back(line.p1);
            if (ends.start != ARROW_OPEN && ends.end != ARROW_OPEN) --arrowedCount;
        }
        direction = CKivAngle(line.p1, line.p2);
        return kRebar;
    }
    arrowedCount = 0;
    direction = labelFont.angle;
    const double D = size / S;
    const double g = LX_get_size(doc)->textGap / S;
    points.push_back(labelAt - direction._1ji(CKivPoint(D, g)));
    return kFabrication;
}

void CRebarBalloon::DrawRubber(RubberData* rubber) {
    if (rubber == nullptr || points.empty() || !(LX_get_scale(rubber->document) > 0.0)) return;
    Layout lay = MakeLayout(rubber->document);
    LX_rubber_circle(rubber, &lay.circle);
    if (totalLength != 0) return;
    const int last = PointCount() - 1;
    for (int i = 0; i < last; ++i) {
        CKivLine segment(points[static_cast<std::size_t>(i)],
                         points[static_cast<std::size_t>(i) + 1]);
        LX_rubber_line(rubber, &segment);
    }
    LX_rubber_line(rubber, &lay.underline);
}
