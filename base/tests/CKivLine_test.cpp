/*
 * Checks the geometry of CKivLine with small cases whose results can be worked out by hand. Some
 * operations take the line as a segment between its ends, others as endless, and the tables put
 * points and lines beyond the ends to tell these apart. Lengths and products below about 1e-8
 * count as zero, so lines with nearly equal ends have results of their own. Later tests move and
 * turn a line through its CKivAtom base and take it to text and back.
 */
#include "base/CKivLine.h"

#include <gtest/gtest.h>

#include <memory>

#include "base/CKivAngle.h"
#include "base/CKivRect.h"
#include "base/CKivStream.h"
#include "base/KivArea.h"

namespace {

// Lies on the x axis with length 10, so the parameter of a point along it is x / 10.
const CKivLine kX(CKivPoint(0, 0), CKivPoint(10, 0));
const CKivLine kEmpty(CKivPoint(2, 2), CKivPoint(2 + 0.5e-8, 2));  // ends equal within 1e-8

}  // namespace

TEST(CKivLine, NearAndDistance) {
    // A foot that falls outside the segment gives way to the nearer end. For (13, 4) the foot
    // would be (13, 0), so the end (10, 0) is used and the distance is that of a 3-4-5 triangle.
    // The line without length always gives its first end.
    const struct {
        CKivLine line;
        CKivPoint p, near;
        double distance;
    } cases[] = {
        {kX, {5, 3}, {5, 0}, 3},       // foot on the segment
        {kX, {-2, 1}, {0, 0}, 2.2360679774997898},
        {kX, {12, -1}, {10, 0}, 2.2360679774997898},
        {kX, {13, 4}, {10, 0}, 5},
        {kX, {5, 0}, {5, 0}, 0},
        {CKivLine({0, 0}, {0, 10}), {3, 5}, {0, 5}, 3},
        {CKivLine({0, 0}, {0, 10}), {-1, 11}, {0, 10}, 1.4142135623730951},
        {kEmpty, {5, 6}, kEmpty.p1, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_TRUE(c.line.Near(c.p) == c.near);
        EXPECT_NEAR(c.line.Distance(c.p), c.distance, 1e-12);
    }
}

TEST(CKivLine, OnlineMeasuresOnTheLongerAxis) {
    // The y extent of 5 is the longer, so the parameter is 2.5 / 5 = 0.5. On the diagonal both
    // extents are 2 and x decides: 1 / 2 = 0.5, where y would give 7 / -2 = -3.5.
    const CKivLine steep({0, 0}, {1, 5});
    EXPECT_DOUBLE_EQ(steep.Online({0.5, 2.5}), 0.5);
    EXPECT_DOUBLE_EQ(steep.Online({3, 2.5}), 0.5);  // x does not count
    const CKivLine diagonal({0, 0}, {2, -2});  // a tie measures on x
    EXPECT_DOUBLE_EQ(diagonal.Online({1, 7}), 0.5);
}

TEST(CKivLine, IsOnlineHasSlackBeyondTheEnds) {
    // The parameter may pass 0 or 1 by a tiny amount: x = 10.000000005 gives 1.0000000005 and is
    // accepted, x = 10.1 gives 1.01 and is not. A line without length has no parameter, so
    // closeness to its point decides, in y as well.
    const struct {
        CKivLine line;
        CKivPoint p;
        int want;
    } cases[] = {
        {kX, {5, 3}, 1},  // off the line, but only the x parameter counts
        {kX, {10.000000005, 0}, 1},
        {kX, {-0.000000005, 0}, 1},
        {kX, {10.1, 0}, 0},
        {kX, {-0.1, 0}, 0},
        {kEmpty, {2, 2 + 0.5e-8}, 1},
        {kEmpty, {2, 2.1}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_EQ(c.line.IsOnline(c.p), c.want);
    }
}

TEST(CKivLine, CrossesEndlessLines) {
    // No row crosses here, so an out point that still has this value was not written.
    const CKivPoint unset(-99, -99);
    // Cross treats both lines as endless, while CrossOnline also wants the point on both segments.
    // In the third row the lines meet at (5, 0), beyond the end (1, 0): CrossOnline returns 0 but
    // still sets out. In the last row the product is 1e-5 * 1e-5 = 1e-10, so the pair counts as
    // parallel.
    const struct {
        CKivLine a, b;
        int cross, crossOnline;
        CKivPoint out;
    } cases[] = {
        {kX, CKivLine({5, -5}, {5, 5}), 1, 1, {5, 0}},
        {kX, CKivLine({0, 1}, {10, 1}), 0, 0, unset},  // parallel: out untouched
        {CKivLine({0, 0}, {1, 0}), CKivLine({5, -5}, {5, 5}), 1, 0, {5, 0}},
        // Crossing at the very end of both.
        {CKivLine({0, 0}, {4, 4}), CKivLine({4, 4}, {8, 0}), 1, 1, {4, 4}},
        // Short segments at a right angle: the product of their directions is below 1e-8.
        {CKivLine({0, 0}, {1e-5, 0}), CKivLine({0, -0.5e-5}, {0, 0.5e-5}), 0, 0, unset},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << CKivStream(c.a) << " x " << CKivStream(c.b));
        CKivPoint out = unset;
        EXPECT_EQ(c.a.Cross(c.b, out), c.cross);
        EXPECT_TRUE(out == c.out);
        // Reset so that a point left by Cross cannot pass for the result of CrossOnline.
        out = unset;
        EXPECT_EQ(c.a.CrossOnline(c.b, out), c.crossOnline);
        EXPECT_TRUE(out == c.out);
    }
}

TEST(CKivLine, ClipGivesAreaCodes) {
    const CKivRect box({0, 0}, {10, 5});
    // The two corner rows differ by one unit. The line through (-1, 4) and (1, 6) reaches x = 0 at
    // y = 5, the corner itself; the one through (-2, 4) and (1, 7) reaches it at y = 6. The bounds
    // of the latter overlap the box, so comparing bounds alone would not do.
    const struct {
        CKivLine line;
        int want;
    } cases[] = {
        {CKivLine({1, 1}, {9, 4}), AREA_INSIDE},
        {CKivLine({0, 0}, {10, 5}), AREA_INSIDE},  // the border is inside
        {CKivLine({-5, 1}, {15, 4}), AREA_CROSS},
        {CKivLine({5, 2}, {5, 9}), AREA_CROSS},
        {CKivLine({-1, 4}, {1, 6}), AREA_CROSS},  // touches the corner (0, 5) only
        {CKivLine({-5, 1}, {-1, 4}), AREA_OUTSIDE},
        {CKivLine({-2, 4}, {1, 7}), AREA_OUTSIDE},  // passes beyond the corner
        {CKivLine({5, 2}, {5, 2}), AREA_INSIDE},
        {CKivLine({15, 2}, {15, 2}), AREA_OUTSIDE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CKivStream(c.line));
        EXPECT_EQ(c.line.Clip(box), c.want);
    }
}

TEST(CKivLine, AngleFootAndMiddle) {
    EXPECT_EQ(CKivLine({0, 0}, {0, -3}).Angle().GetDeg(0), -90);
    EXPECT_EQ(CKivLine({1, 1}, {1, 1}).Angle().GetDeg(0), 0);
    // The standard atan2(0, -0.0) is pi, so passing the difference on unchanged would give 180
    // degrees.
    EXPECT_EQ(CKivLine({0, 0}, {-0.0, 0}).Angle().GetDeg(0), 0);  // a signed zero is no direction
    EXPECT_TRUE(CKivLine({0, 0}, {4, 4}).Foot({0, 4}) == CKivPoint(2, 2));
    EXPECT_TRUE(CKivLine({0, 0}, {4, 4}).Foot({9, -1}) == CKivPoint(4, 4));  // beyond the end
    // Without a direction there is no foot, and the point itself comes back; Near gives the first
    // end in the same case.
    EXPECT_TRUE(kEmpty.Foot({7, 8}) == CKivPoint(7, 8));
    EXPECT_TRUE(CKivLine({1, 2}, {3, 6}).Middle() == CKivPoint(2, 4));
}

TEST(CKivLine, MirrorReflectsInTheEndlessLine) {
    CKivPoint p(3, 4);
    // The same point goes through all three mirrors: (3, 4) becomes (3, -4), then the diagonal
    // swaps the coordinates to (-4, 3), and an axis without length changes nothing.
    p.Mirror(kX);
    EXPECT_TRUE(p == CKivPoint(3, -4));
    p.Mirror(CKivLine({0, 0}, {1, 1}));  // the axis' extension, not only the segment
    EXPECT_TRUE(p == CKivPoint(-4, 3));
    p.Mirror(kEmpty);
    EXPECT_TRUE(p == CKivPoint(-4, 3));

    CKivLine l({1, 1}, {2, 3});
    l.Mirror(CKivLine({0, 0}, {1, 0}));
    EXPECT_TRUE(l == CKivLine({1, -1}, {2, -3}));
    // The segment as its own axis stays where it is, though its first end moves first.
    CKivLine self({1, 2}, {5, 3});
    self.Mirror(self);
    EXPECT_TRUE(self == CKivLine({1, 2}, {5, 3}));
}

TEST(CKivLine, WorksThroughTheAtomInterface) {
    // Clone hands over ownership, so the unique_ptr deletes the copy through the base class. The
    // steps build on each other: the two shifts give (4, 3) and (1, -1).
    std::unique_ptr<CKivAtom> atom(CKivLine({3, 4}, {0, 0}).Clone());
    EXPECT_EQ(atom->GetID(), ATOM_LINE);
    EXPECT_TRUE(*static_cast<CKivLine*>(atom.get()) == CKivLine({3, 4}, {0, 0}));
    EXPECT_EQ(atom->Length(), 5);
    EXPECT_TRUE(atom->GetBound() == CKivRect({0, 0}, {3, 4}));
    *atom += CKivPoint(1, 1);
    *atom -= CKivPoint(0, 2);
    EXPECT_TRUE(*static_cast<CKivLine*>(atom.get()) == CKivLine({4, 3}, {1, -1}));
    // Scaling about (1, -1) leaves that end in place. The other is 3 and 4 away, so it goes to 1 +
    // 3 * 2 = 7 and -1 + 4 * 3 = 11.
    atom->Magnify({1, -1}, {2, 3});
    EXPECT_TRUE(*static_cast<CKivLine*>(atom.get()) == CKivLine({7, 11}, {1, -1}));
    // The offset (6, 12) from the centre turns into (-12, 6), which gives (-11, 5).
    atom->Roll({1, -1}, CKivAngle(90, 0));
    EXPECT_TRUE(*static_cast<CKivLine*>(atom.get()) == CKivLine({-11, 5}, {1, -1}));
    // Rolling about the segment's own end turns the other end about where it was.
    CKivLine l({0, 0}, {2, 0});
    // The centre is a member of the line being changed, so moving that end must not disturb the
    // turn of the other.
    l.Roll(l.p1, CKivAngle(90, 0));
    EXPECT_TRUE(l == CKivLine({0, 0}, {0, 2}));
}

TEST(CKivLine, EqualityKeepsTheDirection) {
    const CKivLine l({1, 2}, {3, 4});
    EXPECT_TRUE(l == CKivLine({1 + 0.5e-8, 2}, {3, 4 - 0.5e-8}));
    // The same segment with its ends swapped is a different line.
    EXPECT_TRUE(l != CKivLine({3, 4}, {1, 2}));
    EXPECT_TRUE(l + CKivPoint(1, 1) == CKivLine({2, 3}, {4, 5}));
    EXPECT_TRUE(l - l == CKivLine());
    CKivLine m(l);
    m += l;
    EXPECT_TRUE(m == CKivLine({2, 4}, {6, 8}));
}

TEST(CKivLine, TextFormRoundTrips) {
    const CKivLine l({0, 0}, {10, 5});
    EXPECT_EQ(CKivStream(l), "0,0,10,5");
    EXPECT_TRUE(CKivLine(CKivStream(l)) == l);
    EXPECT_TRUE(CKivLine(CKivStream("1 2 3 4")) == CKivLine({1, 2}, {3, 4}));
    // Constructed from text, missing fields are 0; read into a value, they keep their value.
    EXPECT_TRUE(CKivLine(CKivStream("1,2,3")) == CKivLine({1, 2}, {3, 0}));
    // The "x" is no number, so its field keeps the 1 already in r, and reading goes on to put 9 in
    // the last field.
    CKivStream text("7,8 x,9");
    CKivLine r({1, 1}, {1, 1});
    text >> r;
    EXPECT_TRUE(r == CKivLine({7, 8}, {1, 9}));
}
