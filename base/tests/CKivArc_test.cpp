#include "base/CKivArc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "base/CKivAngle.h"
#include "base/CKivLine.h"
#include "base/CKivList.h"
#include "base/CKivRect.h"
#include "base/CKivStream.h"
#include "base/KivArea.h"
#include "base/tests/KivShapeTestKit.h"

namespace {

const double kRoot3Half = std::sqrt(3.0) / 2.0;
const CKivCircle kUnit({0, 0}, 1.0);
// The corner angles of the box (-0.8, -0.8)-(0.8, 0.8) on the unit circle: 36.87 and 53.13.
const double kLow = std::atan2(0.6, 0.8) * CKivAngle::kDegreesPerRadian;
const double kHigh = 90.0 - kLow;

CKivArc Unit(double start, double end) {
    return CKivArc(kUnit, CKivAngle(start, 0), CKivAngle(end, 0));
}

::testing::AssertionResult SameArc(const CKivArc& got, const CKivArc& want) {
    const auto angle = [](const CKivAngle& a, const CKivAngle& b) {
        const double d = std::fabs(a.GetDeg(0) - b.GetDeg(0));
        return d < 1e-9 || std::fabs(d - 360.0) < 1e-9;
    };
    if (got.GetID() == ATOM_ARC && got.circle == want.circle && angle(got.start, want.start) &&
        angle(got.end, want.end))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << CKivStream(got) << " is not " << CKivStream(want);
}

}  // namespace

TEST(CKivArc, PositionOfDirections) {
    const struct {
        CKivArc arc;
        double direction, online;
        int on;
    } cases[] = {
        {Unit(0, 90), 45, 0.5, 1},
        {Unit(0, 90), -90, 3, 0},
        {Unit(0, 90), 0, 0, 1},
        {Unit(0, 90), 90, 1, 1},
        {Unit(0, 90), 90 + 1e-7, 1 + 1e-7 / 90, 1},  // slack past the end
        {Unit(0, 90), -1e-7, 4 - 1e-7 / 90, 0},      // none before the start
        {Unit(90, 0), 180, 1.0 / 3, 1},              // through 180
        {Unit(90, 0), 45, 315.0 / 270, 0},
        {Unit(30, 30), 30, 1e8, 0},                  // empty
        {CKivArc(CKivCircle({0, 0}, 0.5e-8), CKivAngle(0, 0), CKivAngle(90, 0)), 45, 1e8, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << CKivStream(c.arc) << " at " << c.direction);
        const CKivAngle a(c.direction, 0);
        EXPECT_NEAR(c.arc.Online(a), c.online, 1e-12);
        EXPECT_EQ(c.arc.IsOnline(a), c.on);
    }
    EXPECT_FALSE(Unit(0, 90).IsOnline(CKivPoint(0, 0)));  // the centre has no direction
    EXPECT_TRUE(Unit(0, 90).IsOnline(CKivPoint(5, 5)));   // the distance plays no part
}

TEST(CKivArc, SweepLengthAndPoints) {
    const struct {
        CKivArc arc;
        int empty;
        double sweep;
        CKivPoint middle;
    } cases[] = {
        {Unit(0, 90), 0, 90, {M_SQRT1_2, M_SQRT1_2}},
        {Unit(90, 0), 0, 270, {-M_SQRT1_2, -M_SQRT1_2}},
        {Unit(170, -170), 0, 20, {-1, 0}},
        {Unit(30, 30 + 0.5e-8), 1, 0.5e-8, {std::cos(M_PI / 6), 0.5}},
        {Unit(30, 30), 1, 360, {-std::cos(M_PI / 6), -0.5}},  // no full circle, but 360
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CKivStream(c.arc).Str());
        EXPECT_EQ(c.arc.IsEmpty(), c.empty);
        EXPECT_NEAR(c.arc.Sweep(), c.sweep, 1e-12);
        EXPECT_NEAR(c.arc.Length(), c.sweep * M_PI / 180, 1e-12);
        EXPECT_TRUE(Near(c.arc.Middle(), c.middle, 1e-10));
    }
    const CKivArc a(CKivCircle({1, 1}, 2), CKivPoint(5, 1), CKivPoint(1, 1.5));
    EXPECT_TRUE(a.start == CKivAngle(0, 0) && a.end == CKivAngle(90, 0));
    EXPECT_TRUE(Near(a.SP(), {3, 1}, 1e-15));
    EXPECT_TRUE(Near(a.EP(), {1, 3}, 1e-15));
}

TEST(CKivArc, CrossingsAreKeptOnTheArcInOrder) {
    const CKivCircle small({0.1, 0.1}, 0.2);
    const double tangentY = 0.1 + 0.2;  // rounds a hair outside the circle
    const CKivLine level({-2, 0.5}, {2, 0.5});
    const struct {
        CKivArc arc;
        CKivLine line;
        int n;
        CKivPoint first, second;
    } cases[] = {
        {Unit(0, 90), level, 1, {kRoot3Half, 0.5}, {}},
        {Unit(0, 90), CKivLine({-2, -0.5}, {2, -0.5}), 0, {}, {}},
        {Unit(90, 180), level, 1, {-kRoot3Half, 0.5}, {}},  // moved to the first place
        {Unit(0, 180), level, 2, {kRoot3Half, 0.5}, {-kRoot3Half, 0.5}},
        {Unit(30, 30), level, 0, {}, {}},  // an empty arc has no points
        {CKivArc(small, CKivAngle(0, 0), CKivAngle(180, 0)),
         CKivLine({-1, tangentY}, {3, tangentY}), 1, {0.1, tangentY}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << CKivStream(c.arc) << " / " << CKivStream(c.line));
        CKivPoint out[2];
        ASSERT_EQ(c.arc.CrossOnline(c.line, out), c.n);
        if (c.n >= 1) {
            EXPECT_TRUE(Near(out[0], c.first, 1e-12));
        }
        if (c.n == 2) {
            EXPECT_TRUE(Near(out[1], c.second, 1e-12));
        }
    }

    // The carrier's crossings are (1, 0) then (0, 1); each arc keeps its own.
    const CKivCircle other({1, 1}, 1);
    CKivPoint out[2];
    EXPECT_EQ(Unit(0, 90).CrossCircle(other, out), 2);
    EXPECT_EQ(Unit(45, 135).CrossCircle(other, out), 1);
    EXPECT_TRUE(Near(out[0], {0, 1}, 1e-12));
    const CKivArc otherArc(other, CKivAngle(180, 0), CKivAngle(200, 0));  // holds (0, 1) only
    EXPECT_EQ(Unit(0, 90).CrossArc(otherArc, out), 1);
    EXPECT_TRUE(Near(out[0], {0, 1}, 1e-12));
    EXPECT_EQ(otherArc.CrossArc(Unit(0, 90), out), 1);
    EXPECT_EQ(Unit(-45, 45).CrossArc(otherArc, out), 0);
    EXPECT_EQ(Unit(0, 90).CrossArc(Unit(45, 135), out), 0);  // concentric
}

TEST(CKivArc, NearAndDistance) {
    const struct {
        CKivArc arc;
        CKivPoint p, near;
        double distance;
    } cases[] = {
        {Unit(0, 90), {2, 2}, {M_SQRT1_2, M_SQRT1_2}, 2 * M_SQRT2 - 1},
        {Unit(0, 90), {0.5, 0.5}, {M_SQRT1_2, M_SQRT1_2}, 1 - M_SQRT1_2},
        {Unit(0, 90), {-2, 0}, {0, 1}, std::sqrt(5.0)},
        {Unit(0, 90), {-1, -1}, {0, 1}, std::sqrt(5.0)},  // equally far from both ends: EP
        {Unit(0, 90), {0, 0}, {0, 1}, 1},
        {Unit(90, 0), {2, 2}, {1, 0}, std::sqrt(5.0)},    // the nearest circle point is off
        {Unit(30, 30), {3, 0}, Unit(30, 30).SP(), Unit(30, 30).SP().Distance({3, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << CKivStream(c.arc) << " from " << CKivStream(c.p));
        EXPECT_TRUE(Near(c.arc.Near(c.p), c.near, 1e-12));
        EXPECT_NEAR(c.arc.Distance(c.p), c.distance, 1e-12);
    }
}

TEST(CKivArc, BoundTakesTheExtremesOnTheArc) {
    const double h = M_SQRT1_2;
    const struct {
        CKivArc arc;
        CKivRect bound;
    } cases[] = {
        {Unit(45, 135), CKivRect({-h, h}, {h, 1})},
        {Unit(-45, 45), CKivRect({h, -h}, {1, h})},
        {Unit(90, 0), CKivRect({-1, -1}, {1, 1})},
        {Unit(0, 90), CKivRect({0, 0}, {1, 1})},
        {Unit(30, 30), CKivRect(Unit(30, 30).SP(), Unit(30, 30).SP())},  // empty: no extremes
        {CKivArc(CKivCircle({2, 3}, 2), CKivAngle(-120, 0), CKivAngle(-60, 0)),
         CKivRect({1, 1}, {3, 3 - std::sqrt(3.0)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CKivStream(c.arc).Str());
        const CKivRect b = c.arc.GetBound();
        EXPECT_TRUE(Near(b.p1, c.bound.p1, 1e-12));
        EXPECT_TRUE(Near(b.p2, c.bound.p2, 1e-12));
    }
}

TEST(CKivArc, MakeWalksTheCarrierPolygon) {
    const auto at = [](double degrees) { return kUnit.AnglePoint(CKivAngle(degrees, 0)); };
    const struct {
        CKivArc arc;
        int n;
        std::vector<CKivPoint> vertices;  // the polyline's points in order
    } cases[] = {
        {Unit(0, 90), 4, {{1, 0}, {0, 1}}},
        {Unit(10, 80), 8, {at(10), at(45), at(80)}},
        {Unit(20, 10), 4, {at(20), {0, 1}, {-1, 0}, {0, -1}, {1, 0}, at(10)}},
        {Unit(-10, 10), 4, {at(-10), {1, 0}, at(10)}},
        // An empty arc is the whole polygon from its point round to it.
        {Unit(30, 30), 4, {at(30), {0, 1}, {-1, 0}, {0, -1}, {1, 0}, at(30)}},
        {Unit(0, 90), 0, {}},
        {Unit(0, 90), -2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << CKivStream(c.arc) << " n=" << c.n);
        CKivList<CKivAtom*> list;
        c.arc.Make(c.n, list);
        const std::vector<CKivLine> lines = TakeLines(list);
        ASSERT_EQ(lines.size() + (c.vertices.empty() ? 0 : 1), c.vertices.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(Near(lines[i].p1, c.vertices[i], 1e-15));
            EXPECT_TRUE(Near(lines[i].p2, c.vertices[i + 1], 1e-15));
        }
        // The ends are the arc's own points, not polygon vertices.
        if (!lines.empty()) {
            EXPECT_EQ(lines.front().p1.x, c.arc.SP().x);
            EXPECT_EQ(lines.back().p2.y, c.arc.EP().y);
        }
    }
}

TEST(CKivArc, Transforms) {
    CKivArc a = Unit(0, 90);
    a.Mirror(CKivLine({0, 0}, {1, 0}));
    EXPECT_TRUE(a == Unit(-90, 0));

    CKivArc off(CKivCircle({2, 3}, 1), CKivAngle(0, 0), CKivAngle(90, 0));
    off.Mirror(CKivLine({0, 0}, {1, 0}));
    EXPECT_TRUE(off == CKivArc(CKivCircle({2, -3}, 1), CKivAngle(-90, 0), CKivAngle(0, 0)));

    CKivArc r = Unit(135, 180);
    r.Roll({0, 0}, CKivAngle(90, 0));
    EXPECT_TRUE(r == Unit(-135, -90));
    CKivArc own(CKivCircle({1, 0}, 1), CKivAngle(30, 0), CKivAngle(60, 0));
    own.Roll({0, 0}, own.start);  // the turn is taken before the start changes
    EXPECT_TRUE(own == CKivArc(CKivCircle({std::cos(M_PI / 6), 0.5}, 1), CKivAngle(60, 0),
                               CKivAngle(90, 0)));

    CKivArc m = Unit(10, 20);
    m.Magnify({1, 0}, {2, 4});
    EXPECT_TRUE(m == CKivArc(CKivCircle({-1, 0}, 3), CKivAngle(10, 0), CKivAngle(20, 0)));
    m += CKivPoint(1, 2);
    EXPECT_TRUE(m.circle == CKivCircle({0, 2}, 3));
    m -= CKivPoint(0, 2);
    EXPECT_TRUE(m.circle == CKivCircle({0, 0}, 3));
}

// Factors of equal size mirror and scale: every point of the arc goes to a point of its image,
// which still runs counter-clockwise. Unequal sizes keep a positive mean radius.
TEST(CKivArc, NegativeFactorsMirrorAndScale) {
    const CKivArc arc(CKivCircle({1, 2}, 2), CKivAngle(20, 0), CKivAngle(110, 0));
    const CKivPoint base(5, -1);
    const auto image = [&](CKivPoint p, const CKivPoint& f) {
        p.Magnify(base, f);
        return p;
    };
    const CKivPoint factors[] = {{-1, 1}, {1, -1}, {-1, -1}, {-2, 2}, {2, -2}, {-3, -3}};
    for (const CKivPoint& f : factors) {
        SCOPED_TRACE(CKivStream(f));
        CKivArc m = arc;
        m.Magnify(base, f);
        EXPECT_DOUBLE_EQ(m.circle.radius, 2 * std::fabs(f.x));
        EXPECT_NEAR(m.Sweep(), 90, 1e-12);
        for (double a = 20; a <= 110; a += 15)
            EXPECT_LT(m.Distance(image(arc.circle.AnglePoint(CKivAngle(a, 0)), f)), 1e-12) << a;
        EXPECT_TRUE(Near(m.Middle(), image(arc.Middle(), f), 1e-12));
        const bool mirrored = (f.x < 0) != (f.y < 0);
        EXPECT_TRUE(Near(m.SP(), image(mirrored ? arc.EP() : arc.SP(), f), 1e-12));
        EXPECT_TRUE(Near(m.EP(), image(mirrored ? arc.SP() : arc.EP(), f), 1e-12));
    }
    CKivCircle c({0, 0}, 2);
    c.Magnify({0, 0}, {-1, 1});
    EXPECT_DOUBLE_EQ(c.radius, 2);
    c.Magnify({0, 0}, {-1, -3});
    EXPECT_DOUBLE_EQ(c.radius, 4);
    EXPECT_DOUBLE_EQ(c.Distance({7, 0}), 3);
}

TEST(CKivArc, EqualityCloneAndTextForm) {
    EXPECT_TRUE(Unit(10, 20) == Unit(10 + 0.5e-8, 20 - 0.5e-8));
    EXPECT_TRUE(Unit(10, 20) != Unit(10, 20 + 2e-8));
    EXPECT_TRUE(Unit(10, 20) != CKivArc(CKivCircle({0, 0}, 2), CKivAngle(10, 0), CKivAngle(20, 0)));

    const std::unique_ptr<CKivAtom> copy(Unit(10, 20).Clone());
    ASSERT_EQ(copy->GetID(), ATOM_ARC);
    EXPECT_TRUE(*static_cast<CKivArc*>(copy.get()) == Unit(10, 20));
    EXPECT_EQ(static_cast<CKivArc*>(copy.get())->circle.GetID(), ATOM_CIRCLE);

    EXPECT_EQ(CKivStream(CKivArc(CKivCircle({0, 0}, 10), CKivAngle(0, 0), CKivAngle(90, 0))),
              "0,0,10,0,90");
    EXPECT_EQ(CKivStream(Unit(270, -90)), "0,0,1,-90,-90");
    EXPECT_TRUE(CKivArc(CKivStream("1 2 3 450 -450")) ==
                CKivArc(CKivCircle({1, 2}, 3), CKivAngle(90, 0), CKivAngle(-90, 0)));
    CKivArc kept = Unit(10, 20);
    CKivStream text("5,6,7,30");
    text >> kept;  // the missing end keeps its value
    EXPECT_TRUE(kept == CKivArc(CKivCircle({5, 6}, 7), CKivAngle(30, 0), CKivAngle(20, 0)));
}

TEST(CKivArc, ClipsCirclesAndArcsToBoxes) {
    const double sin10 = std::sin(10 * M_PI / 180);
    const CKivRect corners({-0.8, -0.8}, {0.8, 0.8});
    const struct {
        const char* name;
        CKivArc arc;  // an empty arc stands for the whole carrier circle
        CKivRect box;
        int n;
        std::vector<CKivArc> pieces;
        int area;
    } cases[] = {
        {"quadrant", Unit(0, 0), CKivRect({0, 0}, {10, 10}), 1, {Unit(0, 90)}, AREA_CROSS},
        {"around", Unit(0, 0), CKivRect({-2, -2}, {2, 2}), -1, {}, AREA_INSIDE},
        {"apart", Unit(0, 0), CKivRect({5, 5}, {6, 6}), 0, {}, AREA_OUTSIDE},
        {"in the hole", Unit(0, 0), CKivRect({-0.1, -0.1}, {0.1, 0.1}), 0, {}, AREA_OUTSIDE},
        {"four corners", Unit(0, 0), corners, 4,
         {Unit(kLow, kHigh), Unit(-kHigh, -kLow), Unit(kLow - 180, kHigh - 180),
          Unit(180 - kHigh, 180 - kLow)},
         AREA_CROSS},
        {"band", Unit(0, 0), CKivRect({-5, -0.5}, {5, 0.5}), 2, {Unit(-30, 30), Unit(150, -150)},
         AREA_CROSS},
        {"arc with its gap in a corner", Unit(50, 40), corners, 5,
         {Unit(kLow, 40), Unit(50, kHigh), Unit(-kHigh, -kLow), Unit(kLow - 180, kHigh - 180),
          Unit(180 - kHigh, 180 - kLow)},
         AREA_CROSS},
        {"overlap at both ends", Unit(0, 180), CKivRect({-5, -5}, {5, sin10}), 2,
         {Unit(170, 180), Unit(0, 10)}, AREA_CROSS},
        {"overlap at one end", Unit(0, 180), CKivRect({-5, -5}, {0, 5}), 1, {Unit(90, 180)},
         AREA_CROSS},
        {"arc inside", Unit(0, 90), CKivRect({0, 0}, {1, 1}), -1, {}, AREA_INSIDE},
        {"arc apart", Unit(0, 90), CKivRect({-1, -1}, {0.5, -0.5}), 0, {}, AREA_OUTSIDE},
        {"arc in the hole", Unit(0, 90), CKivRect({0.1, 0.1}, {0.5, 0.5}), 0, {}, AREA_OUTSIDE},
        // The side x = 0 cuts the circle where the arc starts: one piece, not two overlapping.
        {"shared start", Unit(-90, 90), CKivRect({0, -5}, {5, 0.5}), 1, {Unit(-90, 30)},
         AREA_CROSS},
        // The corner (0.6, 0.8) lies on the circle: the point there is nothing to draw.
        {"corner on the circle", Unit(0, 0), CKivRect({0, -5}, {0.6, 0.8}), 1,
         {Unit(-90, -kHigh)}, AREA_CROSS},
        {"arc ends at the corner", Unit(0, kHigh), CKivRect({0, -5}, {0.6, 0.8}), 0, {},
         AREA_OUTSIDE},
        {"arc through the corner", Unit(-60, 60), CKivRect({0, -5}, {0.6, 0.8}), 1,
         {Unit(-60, -kHigh)}, AREA_CROSS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One spare place beyond the capacity shows any write past it.
        CKivArc out[6];
        const CKivArc spare(CKivCircle({9, 9}, 9), CKivAngle(1, 0), CKivAngle(2, 0));
        for (auto& o : out) o = spare;
        int n;
        if (c.arc.start == c.arc.end) {
            n = c.box.ClipCircle(c.arc.circle, out);
            EXPECT_TRUE(out[4] == spare);
            EXPECT_EQ(c.arc.circle.Clip(c.box), c.area);
        } else {
            n = c.box.ClipArc(c.arc, out);
            EXPECT_EQ(c.arc.Clip(c.box), c.area);
        }
        EXPECT_TRUE(out[5] == spare);
        ASSERT_EQ(n, c.n);
        if (n <= 0) {
            EXPECT_TRUE(out[0] == spare);  // untouched
            continue;
        }
        for (int i = 0; i < n; ++i) EXPECT_TRUE(SameArc(out[i], c.pieces[i])) << "piece " << i;
    }
}

TEST(CKivArc, ClipOfAnEmptyArcIsItsPoint) {
    const CKivArc empty = Unit(30, 30);
    CKivArc out[5];
    EXPECT_EQ(CKivRect({0, 0}, {2, 2}).ClipArc(empty, out), -1);
    EXPECT_EQ(empty.Clip(CKivRect({0, 0}, {2, 2})), AREA_INSIDE);
    EXPECT_EQ(CKivRect({-2, -2}, {0, 0}).ClipArc(empty, out), 0);
    EXPECT_EQ(empty.Clip(CKivRect({-2, -2}, {0, 0})), AREA_OUTSIDE);
}

namespace {

// A small deterministic generator, so that every run checks the same cases.
class Sequence {
public:
    double Next(double lo, double hi) {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return lo + (hi - lo) * static_cast<double>(state_ >> 11) / 9007199254740992.0;
    }
    int Pick(int n) { return static_cast<int>(Next(0, n)) % n; }

private:
    uint64_t state_ = 20240601;
};

// How far p is from the nearest of the box's four side lines.
double FromBorder(const CKivRect& box, const CKivPoint& p) {
    return std::fmin(std::fmin(std::fabs(p.x - box.p1.x), std::fabs(p.x - box.p2.x)),
                     std::fmin(std::fabs(p.y - box.p1.y), std::fabs(p.y - box.p2.y)));
}

// Compares a clip result with the circle sampled point by point: a sample is visible when it
// lies in the box (and on the arc), and must then lie on exactly one piece. Samples too near a
// border or an end of the arc to decide are left out.
::testing::AssertionResult MatchesSamples(const CKivArc* arc, const CKivCircle& circle,
                                          const CKivRect& box, int n, const CKivArc* out) {
    constexpr int kSamples = 720;
    for (int k = 0; k < kSamples; ++k) {
        const CKivAngle a((k + 0.5) * 360.0 / kSamples - 180.0, 0);
        const CKivPoint p = circle.AnglePoint(a);
        if (FromBorder(box, p) < 1e-7) continue;
        if (arc != nullptr && !arc->IsEmpty() &&
            (p.Distance(arc->SP()) < 1e-7 || p.Distance(arc->EP()) < 1e-7))
            continue;
        const bool onArc = arc == nullptr || arc->IsOnline(a);
        const bool visible = onArc && box.IsInside(p);
        int covering = 0;
        if (n < 0)
            covering = onArc ? 1 : 0;
        else
            for (int i = 0; i < n; ++i) covering += out[i].IsOnline(a);
        if (covering != (visible ? 1 : 0))
            return ::testing::AssertionFailure()
                   << "at " << a.GetDeg(0) << " degrees: visible " << visible << ", covered by "
                   << covering << " of " << n;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

// Boxes whose corners or sides lie on the circle, or a rounding error away from it, are where
// the side arcs meet end to end; the clippers must neither grow a hair of overlap into a piece
// of nearly a full turn nor write more pieces than the caller's array holds.
TEST(CKivArc, ClippingHoldsAtCornersAndTangentSides) {
    Sequence seq;
    const CKivCircle circles[] = {kUnit, CKivCircle({0.3, -0.7}, 1.3), CKivCircle({5, 5}, -2)};
    const double nudges[] = {0, 1e-15, -1e-15, 1e-9, -1e-9, 1e-6, -1e-6};
    const double special[] = {0, 90, 180, -90, 30, 45, 60, 135, -150, 10};
    const CKivArc spare(CKivCircle({9, 9}, 9), CKivAngle(1, 0), CKivAngle(2, 0));
    for (int run = 0; run < 2000; ++run) {
        const CKivCircle& c = circles[run % 3];
        const double r = std::fabs(c.radius);
        // One corner on the circle (or nudged off it), the other anywhere around; every third
        // box instead has a side tangent to the circle.
        const double t = seq.Pick(2) ? special[seq.Pick(10)] : seq.Next(-180, 180);
        CKivPoint a = c.centre + CKivAngle(t, 0).Rotate() * r;
        a += CKivPoint(nudges[seq.Pick(7)], nudges[seq.Pick(7)]);
        CKivPoint b(c.centre.x + seq.Next(-1.5, 1.5) * r, c.centre.y + seq.Next(-1.5, 1.5) * r);
        if (run % 3 == 0) {
            a.x = c.centre.x + (seq.Pick(2) ? r : -r) + nudges[seq.Pick(7)];
            if (seq.Pick(2)) std::swap(a.x, a.y), a.y += c.centre.y - c.centre.x;
        }
        const CKivRect box(a, b);
        SCOPED_TRACE(testing::Message() << "run " << run << " circle " << CKivStream(c) << " box "
                                        << CKivStream(box));

        CKivArc circleOut[5];
        for (auto& o : circleOut) o = spare;
        const int n = box.ClipCircle(c, circleOut);
        ASSERT_LE(n, 4);
        ASSERT_TRUE(circleOut[4] == spare);
        for (int i = 0; i < n; ++i) ASSERT_FALSE(circleOut[i].IsEmpty());
        ASSERT_TRUE(MatchesSamples(nullptr, c, box, n, circleOut));

        // Arcs that start or end where the box cuts the circle, or on its corner.
        const double s = seq.Pick(2) ? t : seq.Next(-180, 180);
        const double e = seq.Pick(3) ? special[seq.Pick(10)] : s + seq.Next(-1, 1);
        const CKivArc arc(c, CKivAngle(s, 0), CKivAngle(e, 0));
        CKivArc arcOut[6];
        for (auto& o : arcOut) o = spare;
        const int m = box.ClipArc(arc, arcOut);
        ASSERT_LE(m, 5);
        ASSERT_TRUE(arcOut[5] == spare);
        for (int i = 0; i < m; ++i) ASSERT_FALSE(arcOut[i].IsEmpty());
        ASSERT_TRUE(MatchesSamples(&arc, c, box, m, arcOut));
    }
}
