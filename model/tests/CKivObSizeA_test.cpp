/*
 * Checks the angle dimension: an arc with a head at either end, extension lines from two measured
 * points, and a text that follows the arc. Make sets up one worked example, a quarter circle of
 * radius 20 about the origin, and the tests vary the text position and the text. Where the text
 * sits decides its angle and base position, whether the arc is prolonged, and which way the heads
 * point. Arcs and Lines pull the drawn geometry out by kind, and the tests rely on the order in
 * which the element emits it. Later tests check picking, reflection, turning and scaling against
 * the same example.
 */
#include "model/elements/CKivObSizeA.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/CKivAngle.h"
#include "base/CKivArc.h"
#include "base/CKivFont.h"
#include "base/CKivLine.h"
#include "base/KivArea.h"
#include "model/tests/KivDimensionTests.h"

namespace {

using kivdim::Atoms;
using kivdim::ExpectLine;
using kivdim::ExpectPoint;

constexpr double kDeg = 57.29577951308232;
// overshoot 5 on radius 20, in degrees.
constexpr double kM = 14.32394487827058;

// Characters 2 wide and 4 high.
CKivFont Font() {
    CKivFont font;
    font.face = "Gothic";
    return font;
}

// Scales the direction of the given angle, so Polar(20, 45) is the point of the example's arc at
// 45 degrees.
CKivPoint Polar(double radius, double degrees) {
    return CKivAngle(degrees, 0).Rotate() * radius;
}

// The example: centre (0, 0), radius 20, from 0 to 90 degrees, measured points (30, 0) and
// (0, 30), in the constructor's dimension style (text gap 2, point gap 2, extension 1,
// overshoot 5).
void Make(CKivObSizeA& e, const CKivPoint& pos, const char* text = "90", int center = 0) {
    e.Set(SIZE_ANGLE, CKivArc(CKivCircle(CKivPoint(0, 0), 20), CKivAngle(0.0, 0), CKivAngle(90.0, 0)),
          CKivPoint(30, 0), CKivPoint(0, 30), pos, text, Font(), kivdim::ConstructorStyle(),
          center, 0, 0, "");
}

// Copies the arcs out, because the atoms hold pointers and the local Atoms ends with this
// function. The order is fixed: the dimension arc first, then the prolongation before its start,
// then the one beyond its end.
std::vector<CKivArc> Arcs(const CKivObSizeA& e) {
    std::vector<CKivArc> arcs;
    Atoms atoms(e);
    for (const CKivDrawAtom* atom : atoms.OfKind(DRAW_ARC)) arcs.push_back(*atom->GetArc());
    return arcs;
}

std::vector<CKivLine> Lines(const CKivObSizeA& e) {
    std::vector<CKivLine> lines;
    Atoms atoms(e);
    for (const CKivDrawAtom* atom : atoms.OfKind(DRAW_LINE)) lines.push_back(*atom->GetLine());
    return lines;
}

TEST(CKivObSizeA, WorkedExample) {
    CKivObSizeA e(nullptr, nullptr);
    Make(e, Polar(20, 45));
    Atoms atoms(e);
    EXPECT_EQ(atoms.Kinds(), (std::vector<DrawAtomKind>{DRAW_ARC, DRAW_ARC, DRAW_ARC, DRAW_LINE,
                                                        DRAW_LINE, DRAW_ARROW, DRAW_ARROW,
                                                        DRAW_TEXT}));
    const std::vector<CKivArc> arcs = Arcs(e);
    EXPECT_EQ(arcs[0], e.GetArc());
    EXPECT_TRUE(arcs[1].IsEmpty() && arcs[2].IsEmpty());  // no prolongation

    // Heads at the ends of the arc, wings inside along the tangents.
    const auto heads = kivdim::Heads(atoms);
    ASSERT_EQ(heads.size(), 2u);
    ExpectPoint(heads[0].tip, 20, 0);
    // The wings value is a point that gives the direction of the shaft. The tangents at (20, 0)
    // and (0, 20) meet in (20, 20), so both heads share it.
    ExpectPoint(heads[0].wings, 20, 20);
    ExpectPoint(heads[1].tip, 0, 20);
    ExpectPoint(heads[1].wings, 20, 20);

    const std::vector<CKivLine> lines = Lines(e);
    // The extension line starts the point gap 2 short of the measured point, 30 - 2 = 28, and runs
    // past the arc by the extension 1, 20 - 1 = 19.
    ExpectLine(lines[0], 28, 0, 19, 0);
    ExpectLine(lines[1], 0, 28, 0, 19);

    ASSERT_EQ(e.GetTerminals().GetCount(), 2);
    ExpectPoint(*e.GetTerminals().GetHead(), 20, 0);
    ExpectPoint(*e.GetTerminals().GetTail(), 0, 20);
}

// The text point lies the text gap 2 further out than the position, so radius 20 becomes 22. Base
// position 1 goes with the rows where that gap runs towards the top of the text, 7 with those
// where it runs towards its foot. In the last row (30, 5) is projected onto the bisector, (30 + 5)
// / 2 = 17.5 in both coordinates, and the gap of 2 along the diagonal then adds the square root of
// 2 to each.
const struct {
    const char* why;
    CKivPoint pos;
    int center;
    int basePos;
    double angle;
    CKivPoint textPoint;
} kPlacement[] = {
    {"on the arc at 45 degrees", Polar(20, 45), 0, 1, -45, Polar(22, 45)},
    {"below and left of the centre", Polar(20, 225), 0, 7, -45, Polar(22, 225)},
    {"level with the centre, right", {20, 0}, 0, 7, 90, {22, 0}},
    {"level with the centre, left", {-20, 0}, 0, 1, 90, {-22, 0}},
    {"at the centre", {0, 0}, 0, 7, 0, {0, -2}},
    {"centred: slid onto the bisector", {30, 5}, 1, 1, -45, {17.5 + M_SQRT2, 17.5 + M_SQRT2}},
};

TEST(CKivObSizeA, TextStandsOnTheTangentOutsideReadingLeftToRight) {
    for (const auto& c : kPlacement) {
        SCOPED_TRACE(c.why);
        CKivObSizeA e(nullptr, nullptr);
        Make(e, c.pos, "90", c.center);
        // The same Font() goes in for all rows, so base position and angle are worked out by the
        // element and overwrite what the caller's font held.
        EXPECT_EQ(e.GetFont().basePos, c.basePos);
        EXPECT_NEAR(e.GetFont().angle.GetDeg(0), c.angle, 1e-9);
        ExpectPoint(*Atoms(e).OfKind(DRAW_TEXT)[0]->GetPosition(), c.textPoint.x, c.textPoint.y);
    }
}

// Text half-widths w seen from the centre at radius 22 span atan(w / 22).
double Half(double w) { return std::atan(w / 22) * kDeg; }

// A character is 2 wide, so the half-width equals the number of characters. Text overlapping an
// end prolongs the arc by at least kM: "90" at 90 degrees reaches only Half(2), about 5.2 degrees,
// so 14.3 is used, while twelve characters reach 28.6 and win. Text clear of the arc is met
// exactly: "1" at 100 degrees ends at about 102.6, short of 90 + kM. The opposite side then gets
// kM. Equal angles mean an empty prolongation.
const struct {
    const char* why;
    CKivPoint pos;
    const char* text;
    double before1, before2, after1, after2;  // the two prolongations, in degrees
} kProlongations[] = {
    {"text over the arc", Polar(20, 45), "90", 0, 0, 90, 90},
    {"text overhangs the end", Polar(20, 90), "90", -kM, 0, 90, 90 + kM},
    {"text overhangs the start, farther than m", Polar(20, 0), "TWELVE CHARS", -Half(12), 0, 90,
     90 + kM},
    {"text covers the arc", Polar(20, 45), "0123456789012345678901234567890123456789",
     45 - Half(40), 0, 90, 45 + Half(40)},
    {"text clear beyond the end: reaches it however short", Polar(20, 100), "1", -kM, 0, 90,
     100 + Half(1)},
    {"text clear before the start", Polar(20, -20), "1", -20 - Half(1), 0, 90, 90 + kM},
};

TEST(CKivObSizeA, TextOffTheArcProlongsItAndTurnsTheHeads) {
    for (const auto& c : kProlongations) {
        SCOPED_TRACE(c.why);
        CKivObSizeA e(nullptr, nullptr);
        Make(e, c.pos, c.text);
        const std::vector<CKivArc> arcs = Arcs(e);
        ASSERT_EQ(arcs.size(), 3u);
        EXPECT_NEAR(arcs[1].start.GetDeg(0), c.before1, 1e-9);
        EXPECT_NEAR(arcs[1].end.GetDeg(0), c.before2, 1e-9);
        EXPECT_NEAR(arcs[2].start.GetDeg(0), c.after1, 1e-9);
        EXPECT_NEAR(arcs[2].end.GetDeg(0), c.after2, 1e-9);

        // Outside, the shafts run from the arc's ends away from it over the prolongations.
        const bool outside = !arcs[1].IsEmpty();
        // The first prolongation answers for both, since in the table they are either both empty
        // or both drawn.
        Atoms atoms(e);
        const auto heads = kivdim::Heads(atoms);
        ASSERT_EQ(heads.size(), 2u);
        ExpectPoint(heads[0].tip, 20, 0);
        ExpectPoint(heads[0].wings, 20, outside ? -20 : 20);
        ExpectPoint(heads[1].tip, 0, 20);
        ExpectPoint(heads[1].wings, outside ? -20 : 20, 20);
    }
}

TEST(CKivObSizeA, BoxMeetingOnlyTheEndProlongationIsCrossed) {
    CKivObSizeA e(nullptr, nullptr);
    Make(e, Polar(20, 100), "1");
    // The arc ends at 90 degrees and its prolongation at about 102.6, so a point at 96 degrees
    // lies on the prolongation alone.
    const CKivPoint p = Polar(20, 96);
    const CKivRect box(p - 0.3, p + 0.3);
    EXPECT_EQ(e.IsInside(box), AREA_CROSS);
    EXPECT_NEAR(e.Distance(p), 0.0, 1e-9);
    // Moved 3 to the left, the box sits near 104 degrees, just past the end of the prolongation.
    EXPECT_EQ(e.IsInside(box + CKivPoint(-3, 0)), AREA_OUTSIDE);
}

TEST(CKivObSizeA, ReflectionKeepsTheArcCounterClockwiseAndTheMeasuredPointsAtTheirEnds) {
    CKivObSizeA e(nullptr, nullptr);
    Make(e, Polar(20, 45));
    const CKivLine xAxis(CKivPoint(0, 0), CKivPoint(1, 0));
    e.Mirror(xAxis);
    // Reflecting 0..90 in the x axis turns the direction round, so the ends are swapped to keep
    // the arc counter-clockwise from -90 to 0. The measured points must swap along with them, or
    // the extension lines would cross over to the wrong ends.
    EXPECT_NEAR(e.GetArc().start.GetDeg(0), -90, 1e-9);
    EXPECT_NEAR(e.GetArc().end.GetDeg(0), 0, 1e-9);
    ExpectPoint(e.GetStart(), 0, -30);
    ExpectPoint(e.GetEnd(), 30, 0);
    std::vector<CKivLine> lines = Lines(e);
    ExpectLine(lines[0], 0, -28, 0, -19);
    ExpectLine(lines[1], 28, 0, 19, 0);

    e.Mirror(xAxis);
    EXPECT_NEAR(e.GetArc().start.GetDeg(0), 0, 1e-9);
    EXPECT_NEAR(e.GetArc().end.GetDeg(0), 90, 1e-9);
    ExpectPoint(e.GetStart(), 30, 0);
    ExpectPoint(e.GetEnd(), 0, 30);
    ExpectPoint(e.GetPos(), Polar(20, 45).x, Polar(20, 45).y);
    lines = Lines(e);
    ExpectLine(lines[0], 28, 0, 19, 0);
    ExpectLine(lines[1], 0, 28, 0, 19);
}

TEST(CKivObSizeA, TurnAndScaleCarryTheWholeDimension) {
    CKivObSizeA e(nullptr, nullptr);
    Make(e, Polar(20, 45));
    e.Roll(CKivPoint(0, 0), CKivAngle(90.0, 0));
    EXPECT_NEAR(e.GetArc().start.GetDeg(0), 90, 1e-9);
    EXPECT_NEAR(e.GetArc().end.GetDeg(0), 180, 1e-9);
    ExpectPoint(e.GetStart(), 0, 30);
    ExpectPoint(e.GetEnd(), -30, 0);
    ExpectPoint(*e.GetTerminals().GetHead(), 0, 20);
    EXPECT_NEAR(e.GetFont().angle.GetDeg(0), 45, 1e-9);  // recomputed, not turned twice

    e.Magnify(CKivPoint(0, 0), CKivPoint(2, 2));
    EXPECT_DOUBLE_EQ(e.GetArc().circle.radius, 40);
    ExpectPoint(e.GetStart(), 0, 60);
    // With the radius at 40 and the measured point at (0, 60), the line runs from 60 - 2 = 58 to
    // 40 - 1 = 39.
    ExpectLine(Lines(e)[0], 0, 58, 0, 39);  // the style's gaps stay in paper millimetres
    // The font is scaled with the element, 2 * 2 = 4, unlike the gaps of the style.
    EXPECT_DOUBLE_EQ(e.GetFont().width, 4);
}

}  // namespace
