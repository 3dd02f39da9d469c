#include "base/CKivOval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/CKivAngle.h"
#include "base/CKivCircle.h"
#include "base/CKivLine.h"
#include "base/CKivList.h"
#include "base/CKivStream.h"
#include "base/tests/KivShapeTestKit.h"

namespace {

const CKivOval kFlat({0, 0}, {2, 1}, CKivAngle());      // wider than high
const CKivOval kUpright({1, 1}, {2, 1}, CKivAngle(90, 0));  // the same, turned and moved

// How far p lies off the oval, as a fraction of its size: 0 on the curve.
double OffOval(const CKivOval& o, const CKivPoint& p) {
    const CKivPoint f = (-o.rotation)._1ji(p - o.centre);
    const double rx = o.radii.x, ry = o.radii.y;
    return std::fabs(f.x * f.x / (rx * rx) + f.y * f.y / (ry * ry) - 1.0);
}

}  // namespace

TEST(CKivOval, AnglePointTakesThePolarDirectionFromTheOwnAxis) {
    const double k = 2.0 / std::sqrt(5.0);  // polar 45 degrees, not the parameter 45
    const struct {
        CKivOval oval;
        double angle;
        CKivPoint want;
    } cases[] = {
        {kFlat, 45, {k, k}},
        {kFlat, 90, {0, 1}},
        {kFlat, 180, {-2, 0}},
        {kUpright, 0, {1, 3}},
        {kUpright, 90, {0, 1}},
        {CKivOval({0, 0}, {-2, 1}, CKivAngle()), 45, {k, k}},  // the sign of a radius is lost
        // A zero radius collapses the oval onto its other axis: the end of that axis where the
        // ray runs along it, the centre on every other ray.
        {CKivOval({5, 5}, {2, 0}, CKivAngle()), 0, {7, 5}},
        {CKivOval({5, 5}, {2, 0}, CKivAngle()), 180, {3, 5}},
        {CKivOval({5, 5}, {2, 0}, CKivAngle()), 30, {5, 5}},
        {CKivOval({5, 5}, {0, 1}, CKivAngle()), 90, {5, 6}},
        {CKivOval({5, 5}, {0, 1}, CKivAngle()), -90, {5, 4}},
        {CKivOval({5, 5}, {0, 1}, CKivAngle()), 0, {5, 5}},
        {CKivOval({5, 5}, {0, -1}, CKivAngle(90, 0)), 90, {4, 5}},
        {CKivOval({5, 5}, {0, 0}, CKivAngle()), 0, {5, 5}},
        {CKivOval({5, 5}, {0, 0}, CKivAngle()), 45, {5, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << CKivStream(c.oval) << " at " << c.angle);
        const CKivPoint p = c.oval.AnglePoint(CKivAngle(c.angle, 0));
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        EXPECT_TRUE(Near(p, c.want, 1e-12));
    }
}

TEST(CKivOval, MakeAppendsTheClosedPolygon) {
    CKivLine marker;
    CKivList<CKivAtom*> list;
    list.AddTail(&marker);
    kFlat.Make(4, list);
    EXPECT_EQ(list.RemoveHead(), &marker);  // appended after what the list held
    const std::vector<CKivLine> four = TakeLines(list);
    const CKivPoint corners[] = {{2, 0}, {0, 1}, {-2, 0}, {0, -1}, {2, 0}};
    ASSERT_EQ(four.size(), 4u);
    for (size_t i = 0; i < four.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Near(four[i].p1, corners[i], 1e-15));
        EXPECT_TRUE(Near(four[i].p2, corners[i + 1], 1e-15));
        if (i > 0) {
            EXPECT_EQ(four[i].p1.x, four[i - 1].p2.x);
        }
    }
    // The polygon closes exactly on the first vertex, formed afresh.
    EXPECT_EQ(four[3].p2.x, 2.0);
    EXPECT_EQ(four[3].p2.y, 0.0);

    // Vertices at equal steps of the parameter, turned with the oval; the first is the end of
    // its own x axis.
    kUpright.Make(72, list);
    const std::vector<CKivLine> many = TakeLines(list);
    ASSERT_EQ(many.size(), 72u);
    EXPECT_TRUE(Near(many[0].p1, {1, 3}, 1e-15));
    EXPECT_TRUE(Near(many[18].p1, {0, 1}, 1e-12));  // parameter 90: the end of the own y axis
    for (const CKivLine& chord : many) EXPECT_LT(OffOval(kUpright, chord.p1), 1e-12);
    EXPECT_EQ(many[71].p2.x, many[0].p1.x);
    EXPECT_EQ(many[71].p2.y, many[0].p1.y);

    for (int n : {1, 0, -3}) {  // one chord of zero length at the first vertex
        SCOPED_TRACE(n);
        kFlat.Make(n, list);
        const std::vector<CKivLine> one = TakeLines(list);
        ASSERT_EQ(one.size(), 1u);
        EXPECT_TRUE(Near(one[0].p1, {2, 0}, 0));
        EXPECT_TRUE(Near(one[0].p2, {2, 0}, 0));
    }
}

TEST(CKivOval, Transforms) {
    CKivOval o({1, 2}, {3, 1}, CKivAngle(30, 0));
    o.Magnify({1, 0}, {2, 3});  // per axis whatever the rotation, which stays
    EXPECT_TRUE(Near(o.centre, {1, 6}, 1e-15));
    EXPECT_TRUE(Near(o.radii, {6, 3}, 1e-15));
    EXPECT_NEAR(o.rotation.GetDeg(0), 30, 1e-12);

    o = CKivOval({1, 0}, {3, 1}, CKivAngle(170, 0));
    o.Roll({0, 0}, CKivAngle(90, 0));
    EXPECT_TRUE(Near(o.centre, {0, 1}, 1e-15));
    EXPECT_NEAR(o.rotation.GetDeg(0), -100, 1e-12);
    o.Roll(o.centre, o.rotation);  // its own fields as arguments
    EXPECT_TRUE(Near(o.centre, {0, 1}, 1e-15));
    EXPECT_NEAR(o.rotation.GetDeg(0), 160, 1e-12);

    // The mirrored oval carries the reflection of every point of the original.
    const CKivOval before({1, 2}, {3, 1}, CKivAngle(30, 0));
    const CKivLine axis({0, -1}, {4, 1});
    CKivOval after(before);
    after.Mirror(axis);
    CKivPoint c = before.centre;
    c.Mirror(axis);
    EXPECT_TRUE(Near(after.centre, c, 1e-15));
    EXPECT_NEAR(after.rotation.GetDeg(0), 2 * axis.Angle().GetDeg(0) - 30, 1e-12);
    for (double a = 0; a < 360; a += 40) {
        CKivPoint p = before.AnglePoint(CKivAngle(a, 0));
        p.Mirror(axis);
        EXPECT_LT(OffOval(after, p), 1e-12) << a;
    }
}

TEST(CKivOval, CrossLine) {
    const struct {
        CKivOval oval;
        CKivLine line;
        int n;
        CKivPoint first, second;
    } cases[] = {
        {kFlat, {{-5, 0}, {5, 0}}, 2, {2, 0}, {-2, 0}},
        {kFlat, {{1, -5}, {1, 5}}, 2, {1, std::sqrt(0.75)}, {1, -std::sqrt(0.75)}},
        {kFlat, {{2, -5}, {2, 5}}, 1, {2, 0}, {2, 0}},   // tangent, in both places
        {kFlat, {{0, 1}, {5, 1}}, 1, {0, 1}, {0, 1}},
        {kFlat, {{3, -5}, {3, 5}}, 0, {}, {}},
        {kFlat, {{0, 2}, {5, 2}}, 0, {}, {}},
        {kFlat, {{0, 1}, {2, 0}}, 2, {2, 0}, {0, 1}},    // the chord between two axis ends
        // Nearly vertical in the oval frame: through the slope form, still exact.
        {kUpright, {{-5, 1}, {5, 1}}, 2, {2, 1}, {0, 1}},
        // Collapsed ovals are their axis segment (or centre point).
        {CKivOval({1, 1}, {2, 0}, CKivAngle()), {{2, -5}, {2, 5}}, 1, {2, 1}, {2, 1}},
        {CKivOval({1, 1}, {2, 0}, CKivAngle()), {{4, -5}, {4, 5}}, 0, {}, {}},
        {CKivOval({1, 1}, {0, 2}, CKivAngle()), {{1, -5}, {1, 5}}, 0, {}, {}},  // along it
        {CKivOval({1, 1}, {0, 0}, CKivAngle()), {{0, 0}, {2, 2}}, 1, {1, 1}, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << CKivStream(c.oval) << " with " << CKivStream(c.line));
        CKivPoint out[2];
        ASSERT_EQ(c.oval.CrossLine(c.line, out), c.n);
        for (const CKivPoint& p : out) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        if (c.n == 0) continue;
        EXPECT_TRUE(Near(out[0], c.first, 1e-14));
        EXPECT_TRUE(Near(out[1], c.second, 1e-14));
    }
}

TEST(CKivOval, TangentLinesTouchAtDrawingScale) {
    const CKivOval ovals[] = {CKivOval({100, 100}, {30, 12}, CKivAngle(0, 0)),
                              CKivOval({99999.7, 5e4}, {2500, 0.5}, CKivAngle(33, 0)),
                              CKivOval({1e5, 1e5}, {40, 900}, CKivAngle(-120, 0))};
    for (const CKivOval& oval : ovals) {
        for (int k = 0; k < 37; ++k) {
            const CKivPoint u = CKivAngle(10.0 * k + 0.7, 0).Rotate();
            const CKivPoint touch =
                oval.centre + oval.rotation._1ji({oval.radii.x * u.x, oval.radii.y * u.y});
            CKivPoint along = oval.rotation._1ji({-oval.radii.x * u.y, oval.radii.y * u.x});
            along = along / std::hypot(along.x, along.y);
            const CKivLine tangent(touch - along * 50, touch + along * 170);
            CKivPoint out[2];
            ASSERT_EQ(oval.CrossLine(tangent, out), 1) << CKivStream(oval) << " " << k;
            EXPECT_TRUE(Near(out[0], touch, 1e-6)) << CKivStream(oval) << " " << k;
        }
    }
}

// The crossings come counter-clockwise along the oval from the end of its own x axis, each
// once, the rest of out holding the centre. Among the cases are circles centred on the oval's
// own x axis (exactly, or up to rounding once turned), where eliminating y between the two
// curve equations leaves nothing to recover y from.
TEST(CKivOval, CrossCircle) {
    const double h = std::sqrt(0.75), g = std::sqrt(35.0 / 36.0);
    const double cx = std::sqrt(5.0 / 3.0), cy = std::sqrt(7.0 / 12.0);
    const CKivOval turned({3, -2}, {2, 1}, CKivAngle(90, 0));
    const CKivOval round({0, 0}, {1, 1}, CKivAngle());
    const struct {
        CKivOval oval;
        CKivCircle circle;
        std::vector<CKivPoint> want;
        double tolerance;
    } cases[] = {
        // (1.9564..., 0.2078...) then (0.1327..., 0.9978...), found independently by bisection
        // along the oval's parameter.
        {kFlat, {{1, 0.5}, 1},
         {{1.956351141515384, 0.207780058650641}, {0.132705971982494, 0.997796212284876}}, 1e-9},
        {kFlat, {{5, 5}, 1}, {}, 0},
        {kFlat, {{0, 0}, 1.5}, {{cx, cy}, {-cx, cy}, {-cx, -cy}, {cx, -cy}}, 1e-12},
        {kFlat, {{0.5, 0}, 1}, {{1, h}, {1.0 / 3, g}, {1.0 / 3, -g}, {1, -h}}, 1e-12},
        {turned, {{3, -1.5}, 1},
         {{3 - h, -1}, {3 - g, -2 + 1.0 / 3}, {3 + g, -2 + 1.0 / 3}, {3 + h, -1}}, 1e-12},
        // From the first start Bairstow's iteration cycles here; a later start settles.
        {CKivOval({0, 0}, {1, 4}, CKivAngle()), {{2, 0}, 2},
         {{0.908033290120887, 1.675592045969360}, {0.908033290120887, -1.675592045969362}}, 1e-9},
        {CKivOval({0, 0}, {5, 1}, CKivAngle()), {{2, -2}, 1.5},
         {{0.896680979469954, -0.983787847476412}, {2.916175153130293, -0.812303452565986}}, 1e-9},
        // Touching from outside at the top, at the circle's lowest point: counted once.
        {kFlat, {{0, 1.5}, 0.5}, {{0, 1}}, 1e-6},
        {round, {{1, 0}, 1}, {{0.5, h}, {0.5, -h}}, 1e-12},
        {round, {{0, 0}, 1}, {}, 0},  // coinciding curves
        // A circle of radius 0 is a point, on the curve or not.
        {kFlat, {{0, -1}, 0}, {{0, -1}}, 0},
        {kFlat, {{0, 0}, 0}, {}, 0},
        // Collapsed ovals are the segment of their remaining axis, or their centre.
        {CKivOval({0, 0}, {2, 0}, CKivAngle()), {{0, 0}, 1}, {{1, 0}, {-1, 0}}, 1e-15},
        {CKivOval({0, 0}, {2, 0}, CKivAngle()), {{0, 0}, 3}, {}, 0},
        {CKivOval({0, 0}, {0, 2}, CKivAngle()), {{1, 0}, std::sqrt(2.0)}, {{0, 1}, {0, -1}},
         1e-15},
        {CKivOval({0, 0}, {0, 0}, CKivAngle()), {{3, 4}, 5}, {{0, 0}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << CKivStream(c.oval) << " with " << CKivStream(c.circle));
        CKivPoint out[4];
        ASSERT_EQ(c.oval.CrossCircle(c.circle, out), static_cast<int>(c.want.size()));
        for (size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_TRUE(Near(out[i], c.want[i], c.tolerance)) << i;
            if (c.oval.radii.x != 0 && c.oval.radii.y != 0) {
                EXPECT_LT(OffOval(c.oval, out[i]), 1e-12) << i;
            }
            EXPECT_NEAR(out[i].Distance(c.circle.centre), c.circle.radius, 1e-12) << i;
        }
        for (size_t i = c.want.size(); i < 4; ++i) EXPECT_TRUE(Near(out[i], c.oval.centre, 0));
    }

    // Circles ever closer beside the oval's own x axis keep their four crossings, on both
    // curves, moving towards those of the circle on the axis.
    for (double q : {1e-2, 1e-3, 1e-6, 3e-8, 1e-9}) {
        SCOPED_TRACE(q);
        const CKivCircle circle({0.5, q}, 1.0);
        CKivPoint out[4];
        ASSERT_EQ(kFlat.CrossCircle(circle, out), 4);
        for (const CKivPoint& p : out) {
            EXPECT_LT(OffOval(kFlat, p), 1e-12);
            EXPECT_NEAR(p.Distance(circle.centre), 1.0, 1e-12);
        }
        EXPECT_TRUE(Near(out[0], {1, h}, 5 * q + 1e-12));
        EXPECT_TRUE(Near(out[3], {1, -h}, 5 * q + 1e-12));
    }
}

// Values from a damaged file or an overflowing construction: whatever the count, no crossing
// that is reported is other than a finite point.
TEST(CKivOval, CrossingsOfUnusableValuesAreNeverNotANumber) {
    const double nan = std::nan(""), inf = INFINITY;
    const CKivOval ovals[] = {kFlat, CKivOval({nan, 0}, {2, 1}, CKivAngle()),
                              CKivOval({0, 0}, {inf, 1}, CKivAngle()),
                              CKivOval({0, 0}, {1e300, 1e-300}, CKivAngle(30, 0)),
                              CKivOval({0, 0}, {1e-9, 1e-9}, CKivAngle())};
    const CKivCircle circles[] = {
        {{nan, 0}, 1}, {{0, 0}, inf}, {{1e300, 0}, 1e300}, {{0, 0}, 1e-300}};
    const CKivLine lines[] = {{{nan, 0}, {1, 1}}, {{0, 0}, {inf, 1}}, {{0, -1}, {1e-300, 1}},
                              {{-1e300, 0}, {1e300, 1}}};
    for (const CKivOval& o : ovals) {
        for (const CKivCircle& c : circles) {
            SCOPED_TRACE(testing::Message() << CKivStream(o) << " with " << CKivStream(c));
            CKivPoint out[4];
            const int n = o.CrossCircle(c, out);
            EXPECT_TRUE(n >= 0 && n <= 4);
            for (int i = 0; i < n; ++i) {
                EXPECT_TRUE(std::isfinite(out[i].x) && std::isfinite(out[i].y));
            }
        }
        for (const CKivLine& l : lines) {
            SCOPED_TRACE(testing::Message() << CKivStream(o) << " with " << CKivStream(l));
            CKivPoint out[2];
            const int n = o.CrossLine(l, out);
            EXPECT_TRUE(n >= 0 && n <= 2);
            for (int i = 0; i < n; ++i) {
                EXPECT_TRUE(std::isfinite(out[i].x) && std::isfinite(out[i].y));
            }
        }
    }
}

TEST(CKivOval, TextForm) {
    const CKivOval o({0, 0}, {20, 10}, CKivAngle(30, 0));
    EXPECT_EQ(CKivStream(o), "0,0,20,10,30");
    const CKivOval back(CKivStream("1.5 -2,3,4,390"));
    EXPECT_TRUE(Near(back.centre, {1.5, -2}, 0));
    EXPECT_TRUE(Near(back.radii, {3, 4}, 0));
    EXPECT_NEAR(back.rotation.GetDeg(0), 30, 1e-12);

    // A short text fills the leading fields and leaves the rest as they were.
    CKivOval read(o);
    CKivStream text("7,8,9");
    text >> read;
    EXPECT_TRUE(Near(read.centre, {7, 8}, 0));
    EXPECT_TRUE(Near(read.radii, {9, 10}, 0));
    EXPECT_NEAR(read.rotation.GetDeg(0), 30, 1e-12);
    EXPECT_TRUE(Near(CKivOval(CKivStream("7")).radii, {0, 0}, 0));  // constructed from zero
}
