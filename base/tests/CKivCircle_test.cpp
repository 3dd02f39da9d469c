#include "base/CKivCircle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "base/CKivAngle.h"
#include "base/CKivArc.h"
#include "base/CKivLine.h"
#include "base/CKivList.h"
#include "base/CKivRect.h"
#include "base/CKivStream.h"
#include "base/KivArea.h"
#include "base/tests/KivShapeTestKit.h"

namespace {

const double kRoot3Half = std::sqrt(3.0) / 2.0;
const CKivCircle kUnit({0, 0}, 1.0);

}  // namespace

TEST(CKivCircle, Calc2jiCountsRealRoots) {
    const double unset = -99;
    const struct {
        double a, b, c;
        int n;
        double x1, x2;
    } cases[] = {
        {1, -3, 2, 2, 2, 1},  // the larger root first
        {1, 2, 1, 1, -1, -1},
        {1, 0, 1, 0, unset, unset},
        {1, 0, -1e-9, 1, 0, 0},  // roots about +-3.2e-5 count as one
        // A discriminant a hair below zero touches as well: -4e-9 and -8e-9.
        {1, 0, 1e-9, 1, 0, 0},
        {1, 0, 2e-9, 1, 0, 0},
        {1, 0, 3e-9, 0, unset, unset},  // -1.2e-8 is beyond the tolerance
        {1, 0, NAN, 0, unset, unset},
        // At drawing scale the discriminant's rounding alone is far beyond 1e-8: a double root
        // at 100000.1, and two roots one apart.
        {1, -200000.2, 100000.1 * 100000.1, 1, 100000.1, 100000.1},
        {1, -200001, 100000.0 * 100001.0, 2, 100001, 100000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << "," << c.b << "," << c.c);
        double x1 = unset, x2 = unset;
        EXPECT_EQ(kUnit.Calc2ji(c.a, c.b, c.c, x1, x2), c.n);
        EXPECT_NEAR(x1, c.x1, 1e-15 * std::max(1.0, std::fabs(c.x1)));
        EXPECT_NEAR(x2, c.x2, 1e-15 * std::max(1.0, std::fabs(c.x2)));
    }
}

TEST(CKivCircle, ThroughThreePoints) {
    const struct {
        CKivPoint p1, p2, p3, centre;
        double radius;
    } cases[] = {
        {{0, 0}, {2, 0}, {0, 2}, {1, 1}, std::sqrt(2.0)},
        {{4, 1}, {2, 3}, {0, 1}, {2, 1}, 2},
        {{0, 0}, {1, 1}, {2, 2}, {0, 0}, 0},  // collinear
        {{5, 5}, {5, 5}, {7, 1}, {0, 0}, 0},  // two equal points
        // Not collinear, but too close together for the absolute determinant test.
        {{10, 10}, {10.00001, 10}, {10, 10.00001}, {0, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << CKivStream(c.p1) << " " << CKivStream(c.p2));
        const CKivCircle circle(c.p1, c.p2, c.p3);
        EXPECT_EQ(circle.GetID(), ATOM_CIRCLE);
        EXPECT_TRUE(Near(circle.centre, c.centre, 1e-12));
        EXPECT_NEAR(circle.radius, c.radius, 1e-12);
    }
    EXPECT_DOUBLE_EQ(CKivCircle({1, 1}, CKivPoint(4, 5)).radius, 5);
}

TEST(CKivCircle, CrossesEndlessLinesInFixedOrder) {
    // Tangent lines that rounding puts a hair outside the circle.
    const CKivCircle small({0.1, 0.1}, 0.2);
    const double tangentY = 0.1 + 0.2;
    const struct {
        CKivCircle circle;
        CKivLine line;
        int n;
        CKivPoint first, second;
    } cases[] = {
        {kUnit, CKivLine({-2, 0}, {2, 0}), 2, {1, 0}, {-1, 0}},
        {kUnit, CKivLine({2, 0}, {-2, 0}), 2, {1, 0}, {-1, 0}},  // the direction plays no part
        {kUnit, CKivLine({0.5, -2}, {0.5, 2}), 2, {0.5, kRoot3Half}, {0.5, -kRoot3Half}},
        {kUnit, CKivLine({0, 1}, {5, 1}), 1, {0, 1}, {0, 1}},    // tangent
        {kUnit, CKivLine({-1, 5}, {-1, 9}), 1, {-1, 0}, {-1, 0}},  // vertical tangent
        {kUnit, CKivLine({5, 5}, {6, 7}), 0, {}, {}},
        {kUnit, CKivLine({1.5, 0}, {1.5, 1}), 0, {}, {}},
        // Crossings beyond the segment's ends count.
        {kUnit, CKivLine({3, 3}, {4, 4}), 2, {M_SQRT1_2, M_SQRT1_2}, {-M_SQRT1_2, -M_SQRT1_2}},
        // A segment without length stands for the vertical line through it.
        {CKivCircle({3, 0}, 1), CKivLine({3, 3}, {3, 3}), 2, {3, 1}, {3, -1}},
        {small, CKivLine({-1, tangentY}, {3, tangentY}), 1, {0.1, tangentY}, {0.1, tangentY}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << CKivStream(c.circle) << " / " << CKivStream(c.line));
        CKivPoint out[2];
        ASSERT_EQ(c.circle.CrossOnline(c.line, out), c.n);
        if (c.n == 0) continue;
        EXPECT_TRUE(Near(out[0], c.first, 1e-12));
        EXPECT_TRUE(Near(out[1], c.second, 1e-12));
    }
}

TEST(CKivCircle, CrossesCirclesInFixedOrder) {
    // Tangent circles whose discriminant, or chord term, rounds a hair below zero.
    const double outer = std::hypot(0.1, 0.1) - 0.1;
    const double levelGap = (0.3 + 0.2 - 0.3) - 0.1;
    const struct {
        CKivCircle a, b;
        int n;
        CKivPoint first, second;
    } cases[] = {
        {kUnit, CKivCircle({1, 0}, 1), 2, {0.5, kRoot3Half}, {0.5, -kRoot3Half}},
        {CKivCircle({1, 0}, 1), kUnit, 2, {0.5, kRoot3Half}, {0.5, -kRoot3Half}},
        {kUnit, CKivCircle({0, 2}, 1), 1, {0, 1}, {0, 1}},
        {kUnit, CKivCircle({1, 1}, 1), 2, {1, 0}, {0, 1}},  // larger x first
        {kUnit, CKivCircle({3, 0}, 1), 0, {}, {}},
        {kUnit, CKivCircle({0.2, 0}, 0.1), 0, {}, {}},  // one inside the other
        // Concentric within the tolerance, equal radii or not.
        {CKivCircle({1, 1}, 1), CKivCircle({1, 1}, 1), 0, {}, {}},
        {CKivCircle({1, 1}, 1), CKivCircle({1 + 0.5e-8, 1}, 3), 0, {}, {}},
        {CKivCircle({0, 0}, 0.1), CKivCircle({0.1, 0.1}, outer), 1,
         {0.1 * M_SQRT1_2, 0.1 * M_SQRT1_2}, {0.1 * M_SQRT1_2, 0.1 * M_SQRT1_2}},
        {CKivCircle({0.3, 0.7}, 0.1), CKivCircle({0.3 + 0.2, 0.7}, levelGap), 1, {0.4, 0.7},
         {0.4, 0.7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << CKivStream(c.a) << " / " << CKivStream(c.b));
        CKivPoint out[2];
        ASSERT_EQ(c.a.CrossCircle(c.b, out), c.n);
        if (c.n == 0) continue;
        EXPECT_TRUE(Near(out[0], c.first, 1e-9));
        EXPECT_TRUE(Near(out[1], c.second, 1e-9));
    }
}

// Centres from the origin to 1e5 mm, radii from 0.5 to 2,500, touching directions all round.
const CKivPoint kDrawingCentres[] = {{0, 0}, {100, 100}, {1234.5, -678.9}, {99999.7, 3.3},
                                      {1e5, 1e5}};
constexpr double kDrawingRadii[] = {0.5, 30, 2500};
constexpr int kDirections = 41;

CKivPoint Unit(int k) { return CKivAngle(360.0 * k / kDirections + 0.3, 0).Rotate(); }

TEST(CKivCircle, TangentLinesTouchAtDrawingScale) {
    for (const CKivPoint& c : kDrawingCentres) {
        for (double r : kDrawingRadii) {
            const CKivCircle circle(c, r);
            for (int k = 0; k < kDirections; ++k) {
                const CKivPoint u = Unit(k), along(-u.y, u.x);
                // The line's ends lie unevenly about the touching point, as drawn lines do.
                const CKivPoint touch = c + u * r;
                const CKivLine tangent(touch - along * (3 * r), touch + along * (7 * r + 1));
                const auto what = [&] { return CKivStream(tangent).Str(); };
                CKivPoint out[2];
                ASSERT_EQ(circle.CrossOnline(tangent, out), 1) << what();
                EXPECT_TRUE(Near(out[0], touch, 1e-7)) << what();
                EXPECT_TRUE(Near(out[1], touch, 1e-7)) << what();
                // A thousandth of a millimetre either way is no touch.
                EXPECT_EQ(circle.CrossOnline(tangent + u * 1e-3, out), 0) << what();
                EXPECT_EQ(circle.CrossOnline(tangent - u * 1e-3, out), 2) << what();
                // The arc about the touching point touches too.
                const CKivAngle at(u);
                const CKivArc arc(circle, at - CKivAngle(10, 0), at + CKivAngle(10, 0));
                ASSERT_EQ(arc.CrossOnline(tangent, out), 1) << what();
                EXPECT_TRUE(Near(out[0], touch, 1e-7)) << what();
            }
        }
    }
}

TEST(CKivCircle, TouchingCirclesMeetOnceAtDrawingScale) {
    for (const CKivPoint& c : kDrawingCentres) {
        for (double r : kDrawingRadii) {
            for (double R : kDrawingRadii) {
                const CKivCircle circle(c, r);
                for (int k = 0; k < kDirections; ++k) {
                    const CKivPoint u = Unit(k);
                    struct {
                        CKivCircle other;
                        CKivPoint touch;
                    } pairs[] = {
                        {CKivCircle(c + u * (r + R), R), c + u * r},  // from outside
                        {CKivCircle(c + u * (r - R), R), c + u * r},  // inside this one
                        {CKivCircle(c + u * (R - r), R), c - u * r},  // around this one
                    };
                    // Equal radii touch from outside only. (The message is built on failure.)
                    for (int i = 0; i < (r == R ? 1 : 3); ++i) {
                        const auto& p = pairs[i];
                        const auto what = [&] {
                            return CKivStream(circle).Str() + " / " + CKivStream(p.other).Str();
                        };
                        CKivPoint out[2];
                        ASSERT_EQ(circle.CrossCircle(p.other, out), 1) << what();
                        EXPECT_TRUE(Near(out[0], p.touch, 1e-7)) << what();
                        ASSERT_EQ(p.other.CrossCircle(circle, out), 1) << what();
                        EXPECT_TRUE(Near(out[0], p.touch, 1e-7)) << what();
                    }
                    // Pulled a thousandth apart or together they miss or cross.
                    CKivPoint out[2];
                    EXPECT_EQ(circle.CrossCircle(CKivCircle(c + u * (r + R + 1e-3), R), out), 0);
                    EXPECT_EQ(circle.CrossCircle(CKivCircle(c + u * (r + R - 1e-3), R), out), 2);
                }
            }
        }
    }
}

TEST(CKivCircle, NearAndDistance) {
    const CKivCircle c({1, 1}, 2);
    const struct {
        CKivPoint p, near;
        double distance;
    } cases[] = {
        {{4, 5}, {2.2, 2.6}, 3},
        {{1, 2}, {1, 3}, 1},  // inside
        {{-1, 1}, {-1, 1}, 0},
        {{1, 1}, {1, 1}, 2},  // the centre: itself, at the radius
        {{1 + 0.5e-8, 1}, {1, 1}, 2},  // equal to the centre within the tolerance
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(CKivStream(k.p).Str());
        EXPECT_TRUE(Near(c.Near(k.p), k.near, 1e-12));
        EXPECT_NEAR(c.Distance(k.p), k.distance, 1e-12);
    }
}

TEST(CKivCircle, MakeAppendsTheInscribedPolygon) {
    CKivList<CKivAtom*> list;
    kUnit.Make(4, list);
    const std::vector<CKivLine> square = TakeLines(list);
    const CKivPoint corners[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    ASSERT_EQ(square.size(), 4u);
    for (size_t i = 0; i < square.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Near(square[i].p1, corners[i], 1e-15));
        EXPECT_TRUE(Near(square[i].p2, corners[i + 1], 1e-15));
        if (i > 0) {
            EXPECT_EQ(square[i].p1.x, square[i - 1].p2.x);  // chained exactly
        }
    }

    // Appended at the tail, after what the list holds.
    CKivLine marker;
    list.AddTail(&marker);
    CKivCircle({5, 5}, 2).Make(3, list);
    EXPECT_EQ(list.RemoveHead(), &marker);
    const std::vector<CKivLine> triangle = TakeLines(list);
    ASSERT_EQ(triangle.size(), 3u);
    EXPECT_TRUE(Near(triangle[0].p1, {7, 5}, 1e-15));
    EXPECT_TRUE(Near(triangle[0].p2, {4, 5 + std::sqrt(3.0)}, 1e-14));

    kUnit.Make(1, list);  // one chord from the first vertex to itself
    const std::vector<CKivLine> one = TakeLines(list);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_TRUE(one[0].p1 == CKivPoint(1, 0) && one[0].p2 == CKivPoint(1, 0));

    kUnit.Make(0, list);
    kUnit.Make(-3, list);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(CKivCircle, Transforms) {
    CKivCircle c({0, 0}, 2);
    c.Magnify({0, 0}, {1, 3});
    EXPECT_TRUE(c == CKivCircle({0, 0}, 4));
    c.Magnify({2, 0}, {0.5, 0.5});
    EXPECT_TRUE(c == CKivCircle({1, 0}, 2));
    c.Magnify(c.centre, {2, 2});  // about its own centre
    EXPECT_TRUE(c == CKivCircle({1, 0}, 4));

    c.Roll({0, 0}, CKivAngle(90, 0));
    EXPECT_TRUE(c == CKivCircle({0, 1}, 4));
    c.Mirror(CKivLine({0, 3}, {1, 3}));
    EXPECT_TRUE(c == CKivCircle({0, 5}, 4));
    c += CKivPoint(1, 1);
    EXPECT_TRUE(c == CKivCircle({1, 6}, 4));
    c -= CKivPoint(1, 6);
    EXPECT_TRUE(c == CKivCircle({0, 0}, 4));
    EXPECT_TRUE(c + CKivPoint(2, 3) == CKivCircle({2, 3}, 4));
    EXPECT_TRUE(c - CKivPoint(2, 3) == CKivCircle({-2, -3}, 4));
}

TEST(CKivCircle, MeasuresAndBound) {
    const CKivCircle c({1, 2}, 3);
    EXPECT_DOUBLE_EQ(c.Length(), 3 * 6.283185307179586);
    EXPECT_EQ(c.Left(), -2);
    EXPECT_EQ(c.Right(), 4);
    EXPECT_EQ(c.Top(), 5);
    EXPECT_EQ(c.Bottom(), -1);
    EXPECT_TRUE(c.GetBound() == CKivRect({-2, -1}, {4, 5}));
    EXPECT_TRUE(Near(c.AnglePoint(CKivAngle(-90, 0)), {1, -1}, 1e-15));
}

TEST(CKivCircle, EqualityHasTolerance) {
    const CKivCircle c({1, 1}, 2);
    EXPECT_TRUE(c == CKivCircle({1 + 0.5e-8, 1 - 0.5e-8}, 2 + 0.5e-8));
    EXPECT_TRUE(c != CKivCircle({1 + 2e-8, 1}, 2));
    EXPECT_TRUE(c != CKivCircle({1, 1}, 2 + 2e-8));
}

TEST(CKivCircle, CloneIsAnOwnedCopy) {
    const CKivCircle c({1, 2}, 3);
    const std::unique_ptr<CKivAtom> copy(c.Clone());
    ASSERT_EQ(copy->GetID(), ATOM_CIRCLE);
    EXPECT_TRUE(*static_cast<CKivCircle*>(copy.get()) == c);
}

TEST(CKivCircle, ClipGivesAreaCodes) {
    const struct {
        CKivRect box;
        int want;
    } cases[] = {
        {CKivRect({-2, -2}, {2, 2}), AREA_INSIDE},
        {CKivRect({-1, -1}, {1, 1}), AREA_INSIDE},  // the bound equals the box
        {CKivRect({0, 0}, {10, 10}), AREA_CROSS},
        {CKivRect({5, 5}, {6, 6}), AREA_OUTSIDE},
        {CKivRect({-0.1, -0.1}, {0.1, 0.1}), AREA_OUTSIDE},  // within the hole
        {CKivRect({1, -5}, {3, 5}), AREA_OUTSIDE},  // touching the right side only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CKivStream(c.box).Str());
        EXPECT_EQ(kUnit.Clip(c.box), c.want);
    }
}

TEST(CKivCircle, TextForm) {
    EXPECT_EQ(CKivStream(CKivCircle({5, 5}, 2.5)), "5,5,2.5");
    EXPECT_TRUE(CKivCircle(CKivStream("1.5, -2 ,3")) == CKivCircle({1.5, -2}, 3));
    EXPECT_TRUE(CKivCircle(CKivStream("7")) == CKivCircle({7, 0}, 0));

    CKivCircle kept({1, 2}, 3);
    CKivStream text("4,x");
    text >> kept;  // a missing or unreadable field keeps its value
    EXPECT_TRUE(kept == CKivCircle({4, 2}, 3));
}
