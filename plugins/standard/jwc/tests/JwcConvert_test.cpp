// What the reader makes of a file's numbers: the code tables, the placement on the sheet, arc
// records as circles, arcs, ovals and elliptic arcs, and text style slots.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>

#include "plugins/standard/jwc/JwcConvert.h"

namespace kiv::jwc {
namespace {

// Checks the conversions between a JWC record's numbers and drawing geometry, mostly with
// hand-built records and no file. SheetOfCode turns a paper code into side lengths, JwcPlacement
// combines these with the unit count, the group scales and the drawing's unit, and CurveOfArc uses
// the placement to turn an arc record into one of four curve kinds. The code tables, style slots
// and number checks stand apart from that chain and are tested alone.
constexpr std::uint32_t kDeg = 65536;

TEST(JwcConvert, LineTypesMapBothWays) {
    const int written[] = {1, 3, 2, 5, 7};
    for (int pattern = 0; pattern < 5; ++pattern) {
        SCOPED_TRACE(pattern);
        EXPECT_EQ(JwcLineType(pattern), written[pattern]);
        // Writing and reading back must give the same pattern, so each written type has to be one
        // that reads as its own pattern.
        EXPECT_EQ(PatternOfJwcLineType(JwcLineType(pattern)), pattern);
    }
    EXPECT_EQ(JwcLineType(5), 0);
    EXPECT_EQ(JwcLineType(-1), 0);
    // Indexed by the file's line type. Reading folds several types into one pattern, so the way
    // back is not exact: type 4 reads as pattern 1, which is written as type 3.
    const int read[] = {0, 0, 2, 1, 1, 3, 3, 4, 4, 2, 0};
    for (int type = 0; type <= 10; ++type)
        EXPECT_EQ(PatternOfJwcLineType(static_cast<std::uint8_t>(type)), read[type]) << type;
    EXPECT_EQ(PatternOfJwcLineType(255), 0);
    EXPECT_EQ(JwcColour(0), 2);
    EXPECT_EQ(JwcColour(8), 0);
    // Keeps the low eight bits, so a layer number outside 0 to 255 wraps and still gives a valid
    // index into the 256 layers.
    EXPECT_EQ(LayerByte(-1), 255);
    EXPECT_EQ(LayerByte(0x123), 0x23);
}

TEST(JwcConvert, PaperTableKnowsFifteenCodes) {
    JwcSheet s;
    ASSERT_TRUE(SheetOfCode(6, s));
    EXPECT_EQ(s.longSide, 148);
    EXPECT_EQ(s.shortSide, 104);
    ASSERT_TRUE(SheetOfCode(14, s));
    EXPECT_EQ(s.shortSide, 70710);
    // Codes run from 0 to 14. Outside them the function returns false, so the result has to be
    // tested before the sheet is used.
    EXPECT_FALSE(SheetOfCode(15, s));
    EXPECT_FALSE(SheetOfCode(-1, s));
}

// Real size = sheet position from the centre x the group's scale, in the drawing's unit.
TEST(JwcConvert, PlacementGivesRealSizesByTheLayersGroup) {
    JwcSheet a0;
    ASSERT_TRUE(SheetOfCode(0, a0));
    std::array<float, kGroups> scales;
    scales.fill(1.0f);
    // The high four bits of the layer byte select the group: 0x2A is layer 10 of group 2 and takes
    // the scale 100.
    scales[2] = 100.0f;
    scales[3] = 0.0f, scales[4] = -5.0f, scales[5] = NAN, scales[6] = INFINITY;  // taken as 1
    const struct {
        const char* what;
        double unitMm;
        std::uint8_t layer;
        CKivPoint want;
        double length;
    } cases[] = {
        {"1/1", 1, 0x0F, {10, 20}, 3},
        {"1/100", 1, 0x2A, {1000, 2000}, 300},
        {"1/100 in metres", 1000, 0x20, {1, 2}, 0.3},
        {"scale 0", 1, 0x30, {10, 20}, 3},
        {"negative scale", 1, 0x40, {10, 20}, 3},
        {"scale NaN", 1, 0x50, {10, 20}, 3},
        {"scale infinite", 1, 0x6F, {10, 20}, 3},
        {"unit 0", 0, 0x00, {10, 20}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // k is the sheet's long side over the unit count, in millimetres per unit. For layer 0x2A,
        // x is (604.5 - 594.5) x 100 = 1000, and in metres that is divided by 1000. A unit of 0
        // counts as 1 mm, so nothing is divided by zero.
        const JwcPlacement at(a0, 1189, scales, c.unitMm);  // k = 1, exact halves
        // An exact comparison works here because halves such as 594.5 and 420.5 have exact binary
        // values.
        EXPECT_EQ(at.Place(594.5f, 420.5f, c.layer), CKivPoint(0, 0));  // the sheet's centre
        const CKivPoint p = at.Place(604.5f, 440.5f, c.layer);
        EXPECT_DOUBLE_EQ(p.x, c.want.x);
        EXPECT_DOUBLE_EQ(p.y, c.want.y);
        EXPECT_DOUBLE_EQ(at.Length(3, c.layer), c.length);
    }
    // 678 units to the long side, as older files count.
    const JwcPlacement old(a0, 678, scales, 1);
    // Here k is 1189 / 678, about 1.754. The same k serves both axes, so x = 339 is the middle of
    // the long side and y = 0 lies half the short side, 420.5 mm, below the centre.
    EXPECT_NEAR(old.Place(339, 0, 0).y, -420.5, 1e-12);
    EXPECT_NEAR(old.Length(678, 0x20), 118900, 1e-9);
}

TEST(JwcConvert, ArcRecordsBecomeTheirCurves) {
    JwcSheet a3;
    ASSERT_TRUE(SheetOfCode(3, a3));
    std::array<float, kGroups> scales;
    scales.fill(1.0f);
    const JwcPlacement at(a3, 420, scales, 1);  // k = 1
    // Flatness 10000 makes a circle or arc, any other an oval or elliptic arc; equal angles modulo
    // 360 mean the whole curve. For a circular arc the tilt is added to both ends: 10 + 20 = 30,
    // and 400 - 360 + 20 = 60. An elliptic arc keeps the tilt as its rotation, and its eccentric
    // angles become directions: 135 at flatness 5000 becomes 153.43.
    const struct {
        const char* what;
        JwcArc record;
        JwcCurve::Kind kind;
        double start, end;  // degrees of the arc or elliptic arc
        double rx, ry;
    } cases[] = {
        {"circle", {210, 148.5f, 10, 10000, 0, 0, 0}, JwcCurve::Circle, 0, 0, 10, 10},
        {"circle ending at 360", {210, 148.5f, 10, 10000, 0, 360 * kDeg, 0}, JwcCurve::Circle, 0,
         0, 10, 10},
        {"arc turned by the tilt", {210, 148.5f, 10, 10000, 10 * kDeg, 400 * kDeg, 20 * kDeg},
         JwcCurve::Arc, 30, 60, 10, 10},
        {"arc across 0", {210, 148.5f, 10, 10000, 270 * kDeg, 90 * kDeg, 0}, JwcCurve::Arc, -90,
         90, 10, 10},
        {"oval", {210, 148.5f, 10, 2500, 30 * kDeg, 30 * kDeg, 45 * kDeg}, JwcCurve::Oval, 0, 0,
         10, 2.5},
        {"elliptic arc", {210, 148.5f, 10, 5000, 90 * kDeg, 135 * kDeg, 0}, JwcCurve::Ellipse, 90,
         153.434948822922, 10, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const JwcCurve curve = CurveOfArc(c.record, at);
        // Stops the test on a wrong kind, since the switch below reads the member that belongs to
        // the expected one.
        ASSERT_EQ(curve.kind, c.kind);
        switch (c.kind) {
        case JwcCurve::Circle:
            EXPECT_NEAR(curve.circle.centre.x, 0, 1e-9);
            EXPECT_NEAR(curve.circle.radius, c.rx, 1e-9);
            break;
        case JwcCurve::Arc:
            EXPECT_NEAR(curve.arc.start.GetDeg(0), c.start, 1e-9);
            EXPECT_NEAR(curve.arc.end.GetDeg(0), c.end, 1e-9);
            EXPECT_NEAR(curve.arc.circle.radius, c.rx, 1e-9);
            break;
        case JwcCurve::Oval:
        case JwcCurve::Ellipse:
            EXPECT_NEAR(curve.ellipse.oval.radii.x, c.rx, 1e-9);
            EXPECT_NEAR(curve.ellipse.oval.radii.y, c.ry, 1e-9);
            EXPECT_NEAR(curve.ellipse.oval.rotation.GetDeg(0), c.kind == JwcCurve::Oval ? 45 : 0,
                        1e-9);
            if (c.kind == JwcCurve::Ellipse) {
                // Straight across the axis, direction and eccentric angle are both 90 at any
                // flatness, and the conversion must not add a rounding error there.
                EXPECT_EQ(curve.ellipse.start.GetDeg(0), c.start);  // exactly across the axis
                EXPECT_NEAR(curve.ellipse.end.GetDeg(0), c.end, 1e-9);
            }
            break;
        }
    }
}

TEST(JwcConvert, EccentricAnglesRoundTrip) {
    for (double f : {0.25, 0.5, 1.0, 3.0}) {
        for (double phi : {-170.0, -90.0, -30.0, 0.0, 45.0, 90.0, 120.0, 180.0}) {
            SCOPED_TRACE(phi);
            // The two are linked by tan(direction) = f x tan(eccentric): at f = 0.5 the direction
            // 45 has the eccentric angle 63.43. The angles cover all four quadrants, which a plain
            // arctangent would confuse.
            const double t = EccentricOfDirection(phi, f);
            // Both sides pass through CKivAngle, so they are compared in the same form even if the
            // conversion returns an angle a full turn away.
            EXPECT_NEAR(CKivAngle(DirectionOfEccentric(t, f), 0).GetDeg(0),
                        CKivAngle(phi, 0).GetDeg(0), 1e-9);
        }
    }
    // A collapsed oval: every direction off the axis is straight across it.
    EXPECT_EQ(EccentricOfDirection(0, 0), 0);
    EXPECT_NEAR(EccentricOfDirection(30, 0), 90, 1e-12);
}

TEST(JwcConvert, StyleSlotsReadInMillimetres) {
    JwcDrawing d;
    // Slot 0 gets values that differ from slot 10, so the last check can tell which slot was read.
    d.widths[0] = 30, d.heights[0] = 30, d.spacings[0] = 5;
    d.widths[10] = 40, d.heights[10] = 50, d.spacings[10] = 2;
    const CKivFont f = StyleOfSlot(d, 10, CKivAngle(30, 0));
    // The writer's units undone: 40 / 20 = 2 mm wide, 50 / 10 = 5 mm high, 2 / 10 = 0.2 mm apart.
    EXPECT_DOUBLE_EQ(f.width, 2.0);
    EXPECT_DOUBLE_EQ(f.height, 5.0);
    EXPECT_DOUBLE_EQ(f.spacing, 0.2);
    EXPECT_DOUBLE_EQ(f.lineSpacing, 5.0);
    EXPECT_EQ(f.basePos, 0);
    EXPECT_NEAR(f.angle.GetDeg(0), 30, 1e-12);
    EXPECT_EQ(f.face, "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E");
    // A slot the table does not have reads as the default.
    EXPECT_DOUBLE_EQ(StyleOfSlot(d, 11, CKivAngle()).width, 1.5);
}

TEST(JwcConvert, RecordsWithoutNumbersAreNotDrawn) {
    // A record's floats are whatever bits the file holds, NaN and infinity included, and one bad
    // coordinate is enough to make the record unsound. An arc also needs a radius that is not
    // negative.
    EXPECT_TRUE(IsSound(JwcLine{1, 2, 3, 4}));
    EXPECT_FALSE(IsSound(JwcLine{1, NAN, 3, 4}));
    EXPECT_FALSE(IsSound(JwcArc{0, 0, -1}));
    EXPECT_FALSE(IsSound(JwcArc{0, 0, INFINITY}));
    EXPECT_FALSE(IsSound(JwcPoint{INFINITY, 0}));
    JwcText text;
    text.y2 = NAN;
    EXPECT_FALSE(IsSound(text));
}

}  // namespace
}  // namespace kiv::jwc
