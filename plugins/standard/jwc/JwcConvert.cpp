/*
 * Turns drawing values into the codes and fixed-point numbers that JWC records hold, and turns
 * decoded records back into the program's shapes. On saving, the writer calls the table lookups,
 * FixedDegrees and EccentricOfDirection while it builds records. On reading, a JwcPlacement is
 * made once from the sheet, unit count and group scales, and CurveOfArc then uses it to place each
 * arc record. The two directions must stay inverse: a changed table, truncation or angle formula
 * on one side needs its match on the other.
 */
#include "plugins/standard/jwc/JwcConvert.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>

namespace kiv::jwc {

namespace {

// Indexed directly by paper code, so each row's position must equal its code.
constexpr JwcSheet kSheets[] = {
    {0, 1189, 841},      {1, 841, 594},        {2, 594, 420},       {3, 420, 297},
    {4, 297, 210},       {5, 210, 148},        {6, 148, 104},       {7, 104, 74},
    {8, 1682, 1189},     {9, 2378, 1682},      {10, 3364, 2378},    {11, 4758, 3364},
    {12, 10000, 7072},   {13, 50000, 35356},   {14, 100000, 70710},
};
constexpr int kWriterCodes = 5;  // the writer knows A0 to A4 only
constexpr std::uint32_t kFullTurn = 360u * 65536u;

// "ＭＳ ゴシック", the face every text of a file is read with.
constexpr char kFace[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";

// Straight across the first axis, where the eccentric and the polar angle agree exactly and
// the trigonometry would only blur them.
bool Across(double degrees) { return std::fmod(std::fabs(degrees), 180.0) == 90.0; }

double Degrees(std::uint32_t fixed) { return fixed / 65536.0; }

bool Finite(std::initializer_list<float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

}  // namespace

bool SheetOfCode(int code, JwcSheet& out) {
    if (code < 0 || code >= static_cast<int>(std::size(kSheets))) return false;
    out = kSheets[code];
    return true;
}

JwcSheet SheetForPaper(const CKivPoint& size) {
    const double longSide = std::max(size.x, size.y), shortSide = std::min(size.x, size.y);
    for (int code = 1; code < kWriterCodes; ++code) {
        // Exact comparison: 297 x 420 gives row 3, while 297.5 x 420 falls through to row 0.
        if (kSheets[code].longSide == longSide && kSheets[code].shortSide == shortSide)
            return kSheets[code];
    }
    return kSheets[0];
}

std::uint8_t JwcLineType(int pattern) {
    constexpr std::uint8_t kTypes[] = {1, 3, 2, 5, 7};
    return pattern >= 0 && pattern < 5 ? kTypes[pattern] : 0;
}

// Undoes JwcLineType for patterns 0 to 4 (3 is written as 5 and read back as 3); the remaining
// codes fold onto these patterns, and an unknown one becomes 0.
int PatternOfJwcLineType(std::uint8_t type) {
    constexpr int kPatterns[] = {0, 0, 2, 1, 1, 3, 3, 4, 4, 2};
    return type < std::size(kPatterns) ? kPatterns[type] : 0;
}

std::uint8_t JwcColour(int pen) {
    constexpr std::uint8_t kColours[] = {2, 2, 5, 2, 3, 1, 4, 2};
    return pen >= 0 && pen < 8 ? kColours[pen] : 0;
}

// The cast turns a negative remainder into its low byte: 300 gives 44, -1 gives 255.
std::uint8_t LayerByte(int layer) { return static_cast<std::uint8_t>(layer % 256); }

std::uint32_t FixedDegrees(const CKivAngle& angle) {
    const double degrees = angle.GetDeg(1);
    if (!std::isfinite(degrees)) return 0;
    // 45.5 degrees becomes 2981888. The cast needs a value that is not negative.
    return static_cast<std::uint32_t>(degrees * 65536.0);
}

// With f = 0.5, a direction of 45 degrees gives about 63.43, which DirectionOfEccentric turns back
// into 45.
double EccentricOfDirection(double phi, double f) {
    if (Across(phi)) return phi;
    const double r = phi * CKivAngle::kRadiansPerDegree;
    // atan2(sin / f, cos), scaled by f: the same angle, and no division by a flat oval's 0.
    return std::atan2(std::sin(r), f * std::cos(r)) * CKivAngle::kDegreesPerRadian;
}

double DirectionOfEccentric(double t, double f) {
    if (Across(t)) return t;
    const double r = t * CKivAngle::kRadiansPerDegree;
    return std::atan2(f * std::sin(r), std::cos(r)) * CKivAngle::kDegreesPerRadian;
}

// unitCount must not be 0, since it divides here; DecodeJwc rejects counts below 1.
JwcPlacement::JwcPlacement(const JwcSheet& sheet, int unitCount,
                           const std::array<float, kGroups>& groupScales, double unitMm)
    : k_(sheet.longSide / unitCount), half_(sheet.longSide * 0.5, sheet.shortSide * 0.5) {
    const auto usable = [](double v) { return v > 0.0 && std::isfinite(v); };
    if (!usable(unitMm)) unitMm = 1.0;
    for (std::size_t g = 0; g < units_.size(); ++g) {
        const double scale = groupScales[g];
        // A group scale of 100 with unitMm 10 makes one sheet mm 10 drawing units. unitMm was
        // replaced above if unusable, so this never divides by 0.
        units_[g] = (usable(scale) ? scale : 1.0) / unitMm;
    }
}

CKivPoint JwcPlacement::Place(float x, float y, std::uint8_t layer) const {
    // The centre is subtracted in sheet mm before scaling, so groups of different scales share the
    // sheet's centre as origin.
    return CKivPoint(x * k_ - half_.x, y * k_ - half_.y) * Units(layer);
}

JwcCurve CurveOfArc(const JwcArc& record, const JwcPlacement& at) {
    JwcCurve curve;
    const CKivPoint centre = at.Place(record.x, record.y, record.layer);
    const double radius = at.Length(record.radius, record.layer);
    if (record.flatness == kCircular) {
        std::uint32_t end = record.end;
        // An end of exactly 360 degrees becomes 0, so a record from 0 to 360 passes the equality
        // test below as a full circle.
        if (end >= kFullTurn) end -= kFullTurn;
        curve.circle = CKivCircle(centre, radius);
        if (record.start == end) {
            curve.kind = JwcCurve::Circle;
        } else {
            // The tilt turns both ends; the sums wrap as the file's 32-bit values do.
            curve.kind = JwcCurve::Arc;
            curve.arc = CKivArc(curve.circle, CKivAngle(Degrees(record.start + record.tilt), 0),
                                CKivAngle(Degrees(end + record.tilt), 0));
        }
        return curve;
    }
    const double f = record.flatness * 0.0001;
    // The tilt goes into the oval's rotation, so unlike the circular case it is not added to the
    // start and end, which stay relative to the first axis.
    curve.ellipse.oval = CKivOval(centre, CKivPoint(radius, radius * f),
                                  CKivAngle(Degrees(record.tilt), 0));
    if (record.start == record.end) {
        curve.kind = JwcCurve::Oval;
    } else {
        curve.kind = JwcCurve::Ellipse;
        curve.ellipse.start = CKivAngle(DirectionOfEccentric(Degrees(record.start), f), 0);
        curve.ellipse.end = CKivAngle(DirectionOfEccentric(Degrees(record.end), f), 0);
    }
    return curve;
}

CKivFont StyleOfSlot(const JwcDrawing& drawing, int slot, const CKivAngle& direction) {
    if (slot < 0 || slot >= kStyleSlots) slot = 0;
    const auto i = static_cast<std::size_t>(slot);
    CKivFont font;
    // Widths count twentieths of a millimetre, heights and spacings tenths, matching the writer's
    // factors of 20 and 10: a stored width of 30 is 1.5 mm.
    font.width = drawing.widths[i] * 0.05;
    font.height = drawing.heights[i] * 0.1;
    font.spacing = drawing.spacings[i] * 0.1;
    font.basePos = 0;
    font.lineSpacing = font.height;
    font.angle = direction;
    font.face = kFace;
    return font;
}

bool IsSound(const JwcLine& r) { return Finite({r.x1, r.y1, r.x2, r.y2}); }
// A radius of 0 passes; NaN is already refused by Finite.
bool IsSound(const JwcArc& r) { return Finite({r.x, r.y, r.radius}) && r.radius >= 0; }
bool IsSound(const JwcText& r) { return Finite({r.x1, r.y1, r.x2, r.y2}); }
bool IsSound(const JwcPoint& r) { return Finite({r.x, r.y}); }

}  // namespace kiv::jwc
