// The writer's tables and the file they make: paper codes and the coordinate mapping, arrow
// heads, arcs and ovals in fixed-point degrees, text base lines, and the style table that holds
// ten styles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <span>
#include <string>

#include "base/CKivArc.h"
#include "base/CKivArrow.h"
#include "base/CKivCircle.h"
#include "base/CKivEllipse.h"
#include "base/CKivFont.h"
#include "base/CKivLine.h"
#include "base/CKivOval.h"
#include "base/CKivStream.h"
#include "plugins/standard/jwc/CJwcWriter.h"
#include "plugins/standard/jwc/JwcFormat.h"

namespace kiv::jwc {
namespace {

// Feeds drawing elements to a CJwcWriter, encodes them and reads the bytes back with DecodeJwc, so
// that most checks compare decoded records, not raw offsets. The order is Begin with the factor
// from drawing units to sheet millimetres, then the Add calls, which store scaled records, then
// Encode with the paper and the scale denominator, which moves the origin to the sheet's centre.
// Some tests look at the writer's own tables before Encode, where positions still count from the
// drawing's origin. A writer without a Begin call works at factor 1.
constexpr std::uint32_t kDeg = 65536;

JwcDrawing Decoded(const std::string& bytes) {
    JwcDrawing d;
    // The span borrows the string's bytes, so the string must outlive the decoding. DecodeJwc
    // copies what it keeps into d.
    const std::span<const std::uint8_t> file(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             bytes.size());
    // EXPECT, since gtest's ASSERT macros need a function returning void. After a failure the
    // caller still gets d, whose contents then mean nothing.
    EXPECT_EQ(DecodeJwc(file, d), JwcStatus::Ok);
    return d;
}

TEST(CJwcWriter, PaperCodeComesFromTheExactSidesEitherWayRound) {
    // Sides must match a known sheet exactly, in either order. 400 x 300 and even 297.0001 x 210
    // fall back to code 0 with its long side of 1189.
    const struct {
        CKivPoint paper;
        int code;
        double longSide;
    } cases[] = {
        {{297, 210}, 4, 297},    {{420, 297}, 3, 420},  {{297, 420}, 3, 420},
        {{594, 420}, 2, 594},    {{841, 594}, 1, 841},  {{400, 300}, 0, 1189},
        {{1189, 841}, 0, 1189},  {{297.0001, 210}, 0, 1189},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        CJwcWriter w;
        w.AddPoint({10, 0}, 0);
        const JwcDrawing d = Decoded(w.Encode(c.paper, 1.0));
        EXPECT_EQ(d.paperCode, c.code);
        // One unit to the millimetre; the drawing's origin is the sheet's centre.
        EXPECT_EQ(d.unitCount, c.longSide);
        // For code 4 this is 297 / 2 + 10 = 158.5, for the fallback 1189 / 2 + 10 = 604.5: the
        // centre follows the sheet chosen, not the paper passed in.
        EXPECT_FLOAT_EQ(d.points[0].x, static_cast<float>(c.longSide / 2 + 10));
    }
}

TEST(CJwcWriter, SheetPositionsAreDrawingUnitsTimesTheScale) {
    CJwcWriter w;
    w.Begin(0.01);  // 1/100
    // At 0.01 the first corner is (-210, -148.5) mm from the centre, and adding half of 420 x 297
    // brings it to (0, 0).
    w.AddLine(CKivLine({-21000, -14850}, {21000, 14850}), 0, 0, CKivArrow());
    w.AddCircle(CKivCircle({0, 0}, 4200), 0, 0);
    w.AddOval(CKivOval({0, 0}, {1000, 500}, CKivAngle()), 0, 0);
    // The 100 goes into the group scales and does not move anything: the positions were scaled by
    // the factor given to Begin. The two must agree for a reader to get the real sizes back.
    const JwcDrawing d = Decoded(w.Encode({420, 297}, 100));
    ASSERT_EQ(d.lines.size(), 1u);
    // A3: the drawing's corners at 1/100 are the sheet's.
    EXPECT_FLOAT_EQ(d.lines[0].x1, 0.0f);
    EXPECT_FLOAT_EQ(d.lines[0].y1, 0.0f);
    EXPECT_FLOAT_EQ(d.lines[0].x2, 420.0f);
    EXPECT_FLOAT_EQ(d.lines[0].y2, 297.0f);
    EXPECT_FLOAT_EQ(d.arcs[0].radius, 42.0f);
    EXPECT_FLOAT_EQ(d.arcs[1].radius, 10.0f);
    // Second radius over first, times 10000: 500 / 1000 gives 5000, whatever the scale.
    EXPECT_EQ(d.arcs[1].flatness, 5000);
    for (float scale : d.groupScales) EXPECT_EQ(scale, 100.0f);

    // A scale that is no positive number writes the drawing as it is, at 1/1.
    for (double bad : {0.0, -1.0, double(NAN)}) {
        // Begin and Encode both get the bad value and both take 1 for it, so x is 10 + 420 / 2 =
        // 220 and the denominator is 1. NaN is among the cases because it fails every ordered
        // comparison.
        w.Begin(bad);
        w.AddPoint({10, 0}, 0);
        const JwcDrawing one = Decoded(w.Encode({420, 297}, bad));
        EXPECT_FLOAT_EQ(one.points[0].x, 220.0f);
        EXPECT_EQ(one.groupScales[0], 1.0f);
    }
}

TEST(CJwcWriter, LineEndsBecomeTwoHeadLinesEach) {
    CJwcWriter w;
    w.Begin(0.5);  // heads are sheet sizes: 3 x 1.5 mm at any scale
    // On the sheet the line runs from (0, 0) to (10, 0). A filled head and a dot come out alike,
    // as two strokes that end at the line's end point. Layer 300 does not fit a byte and wraps to
    // 44.
    w.AddLine(CKivLine({0, 0}, {20, 0}), 300, 3, CKivArrow(ARROW_FILLED, ARROW_DOT));
    ASSERT_EQ(w.lines.size(), 5u);
    const CKivPoint want[4][2] = {
        {{3, 1.5}, {0, 0}}, {{3, -1.5}, {0, 0}},  // at the first end, opening toward the second
        {{7, -1.5}, {10, 0}}, {{7, 1.5}, {10, 0}},
    };
    EXPECT_EQ(w.lines[0].pattern, 3);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Index 0 is the line itself, so the heads start at 1, with the first end's pair before
        // the second's. They take the line's layer but pattern 0, not its pattern 3.
        const JwcLineRec& head = w.lines[static_cast<std::size_t>(i + 1)];
        EXPECT_NEAR(head.p1.x, want[i][0].x, 1e-12);
        EXPECT_NEAR(head.p1.y, want[i][0].y, 1e-12);
        EXPECT_EQ(head.p2.x, want[i][1].x);
        EXPECT_EQ(head.pattern, 0);
        EXPECT_EQ(head.layer, 300 % 256);
    }
}

TEST(CJwcWriter, CurvesGoInAsFixedPointDegrees) {
    // Angles go in as directions seen from the centre and come out from 0 up, in 1/65536 degree:
    // -90 becomes 270 x 65536. For unequal radii the record holds eccentric angles instead, which
    // agree with directions only on the axes.
    const struct {
        const char* what;
        void (*add)(CJwcWriter&);
        float radius;
        std::uint16_t flatness;
        std::uint32_t start, end, tilt;
    } cases[] = {
        {"circle", [](CJwcWriter& w) { w.AddCircle(CKivCircle({0, 0}, 10), 0, 0); }, 10, 10000,
         0, 0, 0},
        {"arc -90 to 90",
         [](CJwcWriter& w) {
             w.AddArc(CKivArc(CKivCircle({0, 0}, 10), CKivAngle(-90, 0), CKivAngle(90, 0)), 0, 0);
         },
         10, 10000, 270 * kDeg, 90 * kDeg, 0},
        {"oval",
         [](CJwcWriter& w) { w.AddOval(CKivOval({0, 0}, {10, 4}, CKivAngle(30, 0)), 0, 0); }, 10,
         4000, 0, 0, 30 * kDeg},
        {"oval of equal radii",
         [](CJwcWriter& w) { w.AddOval(CKivOval({0, 0}, {5, 5}, CKivAngle()), 0, 0); }, 5, 10000,
         0, 0, 0},
        {"elliptic arc ending straight across the axis",
         [](CJwcWriter& w) {
             w.AddEllipse(CKivEllipse(CKivOval({0, 0}, {10, 5}, CKivAngle()), CKivAngle(0, 0),
                                      CKivAngle(90, 0)),
                          0, 0);
         },
         10, 5000, 0, 90 * kDeg, 0},
        {"elliptic arc at 153.43 degrees",
         [](CJwcWriter& w) {
             // Works backwards from the wanted answer: the point at eccentric angle 135 on a 10 x
             // 5 oval is seen from the centre at atan2(0.5 sin 135, cos 135) = 153.43 degrees.
             // Given that direction, the writer has to find 135 again.
             const double r = 135 * CKivAngle::kRadiansPerDegree;
             const double phi =
                 std::atan2(0.5 * std::sin(r), std::cos(r)) * CKivAngle::kDegreesPerRadian;
             w.AddEllipse(CKivEllipse(CKivOval({0, 0}, {10, 5}, CKivAngle()), CKivAngle(phi, 0),
                                      CKivAngle(-90, 0)),
                          0, 0);
         },
         10, 5000, 135 * kDeg, 270 * kDeg, 0},
        // Ten times flatter than round does not fit 16 bits: written from the other axis.
        {"oval flatter than 6.5536",
         [](CJwcWriter& w) { w.AddOval(CKivOval({0, 0}, {1, 10}, CKivAngle(10, 0)), 0, 0); }, 10,
         1000, 0, 0, 100 * kDeg},
        {"elliptic arc flatter than 6.5536",
         [](CJwcWriter& w) {
             // The ratio 10 / 1 would need flatness 100000, above the 65535 that 16 bits hold.
             // With the second axis taken as the first, the radius is 10, the flatness 1000 and
             // the tilt 90 degrees more, so the ends lose 90 degrees: 90 to 180 becomes 0 to 90.
             w.AddEllipse(CKivEllipse(CKivOval({0, 0}, {1, 10}, CKivAngle()), CKivAngle(90, 0),
                                      CKivAngle(180, 0)),
                          0, 0);
         },
         10, 1000, 0, 90 * kDeg, 90 * kDeg},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CJwcWriter w;
        c.add(w);
        const JwcDrawing d = Decoded(w.Encode({297, 420}, 1.0));
        ASSERT_EQ(d.arcs.size(), 1u);
        const JwcArc& a = d.arcs[0];
        EXPECT_FLOAT_EQ(a.radius, c.radius);
        EXPECT_EQ(a.flatness, c.flatness);
        // Computed angles may lose one unit (1/65536 degree) to truncation.
        EXPECT_NEAR(a.start, c.start, 1);
        EXPECT_NEAR(a.end, c.end, 1);
        EXPECT_EQ(a.tilt, c.tilt);
        // The Add calls take no colour; these records all carry 2.
        EXPECT_EQ(a.colour, 2);
    }
}

TEST(CJwcWriter, TextBaseLineRunsTheTextsLengthAlongTheStyle) {
    CJwcWriter w;
    w.Begin(0.5);  // the base point is drawing units, the length sheet mm as the style's sizes
    CKivFont style;
    style.width = 2, style.height = 4, style.spacing = 0.5, style.angle = CKivAngle(90, 0);
    // Length counts bytes, so the double-byte character takes two widths: 7 mm in all. The base
    // point (20, 20) lands at (10, 10), and at 90 degrees the line ends at (10, 17). The length is
    // not multiplied by the factor 0.5.
    w.AddText({20, 20}, style, CKivStream("A\x93\xFA"));  // three bytes: 3 x 2 + 2 x 0.5
    style.angle = CKivAngle();
    w.AddText({0, 0}, style, CKivStream("B"));
    ASSERT_EQ(w.texts.size(), 2u);
    EXPECT_NEAR(w.texts[0].end.x, 10, 1e-12);
    EXPECT_NEAR(w.texts[0].end.y, 17, 1e-12);
    EXPECT_NEAR(w.texts[1].end.x, 2, 1e-12);
    EXPECT_EQ(w.texts[1].style, 0);  // the same sizes: the same style

    const JwcDrawing d = Decoded(w.Encode({420, 297}, 1.0));
    EXPECT_EQ(d.texts[0].bytes, "A\x93\xFA");
    // The first text takes three bytes and its NUL, so the second starts at offset 4.
    EXPECT_EQ(d.texts[1].address, kBlockAddress + 4);
    // Style 0 of the writer's table is slot 1 in the file, because slot 0 is kept for the default.
    EXPECT_EQ(d.texts[0].style, 1);
    EXPECT_EQ(d.texts[0].layer, 0);
    // Slot 0 the default, slot 1 the text's style, the rest the default again.
    EXPECT_EQ(d.widths[0], 30);
    // Widths are stored in 1/20 mm and heights and spacings in 1/10 mm, so 2 mm and 4 mm both read
    // 40 and a spacing of 0.5 mm reads 5.
    EXPECT_EQ(d.widths[1], 40);
    EXPECT_EQ(d.heights[1], 40);
    EXPECT_EQ(d.spacings[1], 5);
    EXPECT_EQ(d.widths[2], 30);
}

TEST(CJwcStyleTable, KeepsTenStylesThenTakesTheNearestByHeightAndWidth) {
    CJwcStyleTable t;
    // Fills the table with width and height pairs from (1, 2) to (10, 11); the returned index is
    // the order of arrival.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(t.FindOrAdd(1.0 + i, 2.0 + i, 0.5), i);
    EXPECT_EQ(t.FindOrAdd(4.0, 5.0, 0.5), 3);   // equal
    EXPECT_EQ(t.FindOrAdd(4.0, 5.0, 0.25), 3);  // full: nearest, spacing aside
    EXPECT_EQ(t.FindOrAdd(4.5, 5.5, 0.5), 3);   // halfway: the first of equals
    // No distance is too great once the table is full: the last style, (10, 11), is the nearest to
    // (100, 100).
    EXPECT_EQ(t.FindOrAdd(100, 100, 0), 9);
    EXPECT_EQ(t.styles.size(), 10u);

    CJwcWriter w;
    CKivFont style;
    // The eleventh text, 11 x 12 mm, finds the table full and shares index 9 with the tenth. In
    // the file that is slot 10, whose width stays 10 x 20 = 200.
    for (int i = 0; i < 11; ++i) {
        style.width = 1.0 + i, style.height = 2.0 + i;
        w.AddText({0, 0}, style, CKivStream("x"));
    }
    EXPECT_EQ(w.texts[10].style, 9);
    const JwcDrawing d = Decoded(w.Encode({420, 297}, 1.0));
    EXPECT_EQ(d.widths[10], 200);
    EXPECT_EQ(d.texts[10].style, 10);
}

TEST(CJwcWriter, BeginStartsEverySaveAfresh) {
    CJwcWriter w;
    w.Begin(0.5);
    w.AddPoint({2, 2}, 0);
    w.arrowSize = CKivPoint(9, 9);
    const std::string first = w.Encode({420, 297}, 1.0);
    // Begin has to empty the tables and put back the arrow size as well as set the factor. Since 2
    // x 0.5 and 4 x 0.25 are the same position, any leftover from the first save would show as a
    // difference in the bytes.
    w.Begin(0.25);
    EXPECT_TRUE(w.points.empty());
    EXPECT_EQ(w.arrowSize.x, 3.0);
    w.AddPoint({4, 4}, 0);
    EXPECT_EQ(w.Encode({420, 297}, 1.0), first);
}

}  // namespace
}  // namespace kiv::jwc
