/*
 * Checks the box type from construction through set operations, line clipping, corner search,
 * rotation and text. Boxes built from two corners or from text come out ordered, and most cases
 * start from such a box. Clipping and rotation hand their results to the caller through output
 * arguments, which the tests inspect along with the return code. Computed clip ends are compared
 * by distance with a tolerance, whereas the containment test is exact at the border.
 */
#include "base/CKivRect.h"

#include <gtest/gtest.h>

#include "base/CKivAngle.h"
#include "base/CKivLine.h"
#include "base/CKivStream.h"

namespace {

::testing::AssertionResult Near(const CKivPoint& got, const CKivPoint& want, double tolerance) {
    // A NaN distance fails this comparison, so a point that is not a number is reported as a
    // mismatch.
    if (got.Distance(want) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << CKivStream(got) << " is not " << CKivStream(want);
}

}  // namespace

TEST(CKivRect, TwoCornersAreOrdered) {
    const CKivRect r({5, 1}, {2, 3});
    EXPECT_TRUE(r.P1() == CKivPoint(2, 1));
    EXPECT_TRUE(r.P2() == CKivPoint(5, 3));
    EXPECT_TRUE(r.P12() == CKivPoint(2, 3));
    EXPECT_TRUE(r.P21() == CKivPoint(5, 1));
    EXPECT_TRUE(r.Size() == CKivPoint(3, 2));
    EXPECT_TRUE(r.Center() == CKivPoint(3.5, 2));
    // Other operations keep whatever order they yield.
    CKivRect m(r);
    // The corners' x values 2 and 5 become -2 and -5 and are not swapped back, so the width is -5
    // - (-2) = -3.
    m.Magnify({0, 0}, {-1, 1});
    EXPECT_EQ(m.Width(), -3);
}

TEST(CKivRect, BorderIsInsideWithoutTolerance) {
    const CKivRect r({0, 0}, {10, 5});
    EXPECT_TRUE(r.IsInside({0, 0}));
    EXPECT_TRUE(r.IsInside({10, 2.5}));
    EXPECT_FALSE(r.IsInside({-1e-12, 0}));
    EXPECT_FALSE(r.IsInside({10, 5 + 1e-12}));
}

TEST(CKivRect, IntersectionAndUnion) {
    const CKivRect unit({0, 0}, {1, 1});
    // Boxes sharing an edge meet in a box of width 0 and height 1: empty, yet distinct from the
    // null box that disjoint operands give.
    const CKivRect touching = unit & CKivRect({1, 0}, {2, 1});
    EXPECT_TRUE(touching == CKivRect({1, 0}, {1, 1}));
    EXPECT_TRUE(touching.IsEmpty());
    EXPECT_FALSE(touching.IsNull());
    const CKivRect apart = unit & CKivRect({2, 2}, {3, 3});
    EXPECT_TRUE(apart.IsNull());
    // A default box is not neutral in a union: it counts as the point (0, 0) and pulls the result
    // to the origin. An accumulator must therefore start from a real box, as acc does.
    EXPECT_TRUE((CKivRect({2, 2}, {3, 3}) | CKivRect()) == CKivRect({0, 0}, {3, 3}));
    CKivRect acc(unit);
    acc |= CKivRect({-1, 0.5}, {0.5, 4});
    EXPECT_TRUE(acc == CKivRect({-1, 0}, {1, 4}));
    EXPECT_TRUE(acc + CKivPoint(1, 1) == CKivRect({0, 1}, {2, 5}));
    EXPECT_TRUE(acc != acc - CKivPoint(0, 1e-8));
}

TEST(CKivRect, ClipLineKeepsTheVisiblePart) {
    const CKivRect box({0, 0}, {10, 5});
    // Preset into out before each call, so the cases with result 0 also prove that a miss leaves
    // the caller's line untouched.
    const CKivLine unset({-99, -99}, {-99, -99});
    const struct {
        CKivLine line;
        int result;
        CKivLine out;
    } cases[] = {
        {CKivLine({-5, 1}, {15, 4}), 1, CKivLine({0, 1.75}, {10, 3.25})},
        {CKivLine({15, 4}, {-5, 1}), 1, CKivLine({10, 3.25}, {0, 1.75})},  // direction kept
        {CKivLine({-5, 1}, {-1, 4}), 0, unset},
        {CKivLine({-2, 4}, {1, 7}), 0, unset},  // passes beyond the corner (0, 5)
        {CKivLine({-1, 6}, {11, -1}), 1, CKivLine({5.0 / 7, 5}, {65.0 / 7, 0})},
        {CKivLine({5, -3}, {5, 9}), 1, CKivLine({5, 0}, {5, 5})},  // vertical keeps its x
        {CKivLine({-1, 4}, {1, 6}), 1, CKivLine({0, 5}, {0, 5})},  // touches the corner
        {CKivLine({2, 1}, {8, 4}), 1, CKivLine({2, 1}, {8, 4})},
        {CKivLine({5, 2}, {5, 2}), 1, CKivLine({5, 2}, {5, 2})},
        {CKivLine({15, 2}, {15, 2}), 0, unset},
    };
    // In the first case the slope is 3 / 20 = 0.15, so the line enters at y = 1 + 5 * 0.15 = 1.75
    // and leaves at y = 1 + 15 * 0.15 = 3.25.
    for (const auto& c : cases) {
        SCOPED_TRACE(CKivStream(c.line));
        CKivLine out = unset;
        EXPECT_EQ(box.ClipLine(c.line, out), c.result);
        EXPECT_TRUE(Near(out.p1, c.out.p1, 1e-12));
        EXPECT_TRUE(Near(out.p2, c.out.p2, 1e-12));
    }
}

// Segments whose end, in floating point, bounces for ever between two sides at a corner of the
// box: each move leaves it just outside the other side. The clip ends and keeps the long
// visible part, both ends on the box.
TEST(CKivRect, ClipLineEndsWhenRoundingBouncesAtACorner) {
    // The bouncing depends on how these exact values round, so shortening the digits could turn a
    // case into an ordinary clip that no longer exercises it.
    const struct {
        CKivRect box;
        CKivLine line, want;
    } cases[] = {
        {CKivRect({-1.6704114855868313, -11.649477917120088}, {85.351231670114757, 86.172776699062013}),
         CKivLine({46.041125720933266, 224.57861554328377}, {-24.771947228673277, -126.02918697941621}),
         CKivLine({18.086976691141484, 86.17277669906201}, {-1.6704114855868308, -11.649477917120088})},
        {CKivRect({-10.923442922018678, -9.8535188813939527}, {28.904143366858804, 31.764659746284693}),
         CKivLine({33.726227920186474, 14.402082134906049}, {-157.95255164969083, -89.725986736399477}),
         CKivLine({28.904143366858804, 11.782520628938121}, {-10.923442922018674, -9.853518881393953})},
        {CKivRect({36.250477929738544, -10.15983275280904}, {102.53572221347136, 64.928605762335096}),
         CKivLine({138.16038014489612, 45.981118016604917}, {-67.442274400962219, -67.282934406389643}),
         CKivLine({102.53572221347136, 26.355918466488387}, {36.250477929738544, -10.159832752809038})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CKivStream(c.line));
        CKivLine out;
        ASSERT_EQ(c.box.ClipLine(c.line, out), 1);
        // IsInside has no tolerance, so an end even one rounding step outside the box fails here;
        // the distance checks below allow 1e-12 for the position.
        EXPECT_TRUE(c.box.IsInside(out.p1));
        EXPECT_TRUE(c.box.IsInside(out.p2));
        EXPECT_TRUE(Near(out.p1, c.want.p1, 1e-12));
        EXPECT_TRUE(Near(out.p2, c.want.p2, 1e-12));
    }
}

// Corner codes are 1 for p1, 2 for p2, 12 for P12 (x of p1, y of p2) and 21 for P21. The expected
// ties fit a comparison in pairs, p1 with P12 and p2 with P21, then between the winners. At the
// centre P12 and P21 win their pairs, and the second pair's P21 wins the last tie.
TEST(CKivRect, NearFindsTheCornerWithTies) {
    const CKivRect box({0, 0}, {10, 10});
    const struct {
        CKivPoint p;
        int corner;
        CKivPoint at;
    } cases[] = {
        {{1, 9}, 12, {0, 10}},
        {{1, 1}, 1, {0, 0}},
        {{9, 9}, 2, {10, 10}},
        {{9, 1}, 21, {10, 0}},
        {{5, 5}, 21, {10, 0}},  // all four equally far
        {{0, 5}, 12, {0, 10}},  // p1 and P12 tie: P12
        {{10, 5}, 21, {10, 0}},  // p2 and P21 tie: P21
        {{5, 0}, 21, {10, 0}},  // p1 and P21 tie: the second pair
        {{5, 10}, 2, {10, 10}},  // P12 and p2 tie: the second pair
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CKivStream(c.p));
        EXPECT_EQ(box.Near(c.p), c.corner);
        EXPECT_TRUE(box.NearPoint(c.p) == c.at);
    }
}

// The corners run p1, P21, p2, P12, so for this box (1, 0), (3, 0), (3, 1), (1, 1). A quarter turn
// about the origin maps (x, y) to (-y, x), which takes (3, 1) to (-1, 3).
TEST(CKivRect, RollWritesCornersAndEdgesInOrder) {
    const CKivRect box({1, 0}, {3, 1});
    CKivPoint corners[4];
    box.Roll({0, 0}, CKivAngle(90, 0), corners);
    const CKivPoint want[4] = {{0, 1}, {0, 3}, {-1, 3}, {-1, 1}};
    CKivLine edges[4];
    box.Roll({0, 0}, CKivAngle(90, 0), edges);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(corners[i] == want[i]);
        // The modulo joins the last edge back to the first corner, so the four edges form a closed
        // outline.
        EXPECT_TRUE(edges[i] == CKivLine(want[i], want[(i + 1) % 4]));
        EXPECT_EQ(edges[i].GetID(), ATOM_LINE);
    }
    // Both overloads write to the caller's array and leave the box itself unrotated.
    EXPECT_TRUE(box == CKivRect({1, 0}, {3, 1}));
}

TEST(CKivRect, TextFormBuildsAnOrderedBox) {
    EXPECT_EQ(CKivStream(CKivRect({0, 0}, {210, 297})), "0,0,210,297");
    const CKivStream text("10,20,0,0");
    EXPECT_TRUE(CKivRect(text) == CKivRect({0, 0}, {10, 20}));
    EXPECT_EQ(text, "10,20,0,0");
    // The reader always stores a box built from fresh points: missing fields are 0, not kept.
    CKivRect r({5, 5}, {6, 6});
    CKivStream partial("7");
    partial >> r;
    // The corners read are (7, 0) and (0, 0), which ordering swaps; nothing of the earlier 5 and 6
    // survives.
    EXPECT_TRUE(r == CKivRect({0, 0}, {7, 0}));
}
