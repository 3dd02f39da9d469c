#include "base/CKivEllipse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/CKivAngle.h"
#include "base/CKivLine.h"
#include "base/CKivList.h"
#include "base/CKivStream.h"
#include "base/tests/KivShapeTestKit.h"

namespace {

const CKivOval kFlat({0, 0}, {2, 1}, CKivAngle());

CKivEllipse Arc(const CKivOval& oval, double start, double end) {
    return CKivEllipse(oval, CKivAngle(start, 0), CKivAngle(end, 0));
}

// The shorter way between two directions, in degrees.
double AngleGap(const CKivAngle& a, double b) {
    const double d = std::fabs(a.GetDeg(0) - CKivAngle(b, 0).GetDeg(0));
    return d > 180 ? 360 - d : d;
}

}  // namespace

TEST(CKivEllipse, EndsAreTakenFromTheOwnAxis) {
    const CKivEllipse arc = Arc(CKivOval({1, 1}, {2, 1}, CKivAngle(90, 0)), 0, 90);
    EXPECT_TRUE(Near(arc.SP(), {1, 3}, 1e-15));
    EXPECT_TRUE(Near(arc.EP(), {0, 1}, 1e-15));
}

// The pieces start exactly at SP, run through the polygon's vertices and end exactly at EP.
TEST(CKivEllipse, MakeWalksTheOvalPolygon) {
    const struct {
        CKivEllipse arc;
        int n;
        size_t pieces;
    } cases[] = {
        // Parameters 19.4 to 95.0 degrees: the 16 vertices from 20 to 95 lie between.
        {Arc(kFlat, 10, 100), 72, 17},
        {Arc(kFlat, 300, 60), 72, 30},  // past the first vertex: 29 vertices from 290 to 70
        {Arc(kFlat, 0, 90), 4, 1},      // both ends on one chord, in order
        {Arc(kFlat, 10, 5), 8, 9},      // nearly a full turn: the ends fall on one chord
        {Arc(kFlat, 10, 10), 8, 9},     // equal angles: round from SP to SP
        {Arc(CKivOval({3, 4}, {2, 1}, CKivAngle(-30, 0)), 10, 100), 72, 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << CKivStream(c.arc) << " in " << c.n);
        CKivList<CKivAtom*> list;
        c.arc.Make(c.n, list);
        const std::vector<CKivLine> pieces = TakeLines(list);
        ASSERT_EQ(pieces.size(), c.pieces);
        EXPECT_TRUE(Near(pieces.front().p1, c.arc.SP(), 0));
        EXPECT_TRUE(Near(pieces.back().p2, c.arc.EP(), 0));
        for (size_t i = 1; i < pieces.size(); ++i) {
            EXPECT_TRUE(Near(pieces[i].p1, pieces[i - 1].p2, 0)) << i;
            // The vertices in between lie on the curve.
            const CKivPoint f = (-c.arc.oval.rotation)._1ji(pieces[i].p1 - c.arc.oval.centre);
            EXPECT_NEAR(f.x * f.x / 4 + f.y * f.y, 1.0, 1e-12) << i;
        }
    }

    // Appended after the list's contents; too few chords, or a collapsed oval, give nothing.
    CKivLine marker;
    CKivList<CKivAtom*> list;
    list.AddTail(&marker);
    Arc(kFlat, 10, 100).Make(1, list);
    Arc(kFlat, 10, 100).Make(0, list);
    Arc(CKivOval({1, 1}, {0, 0}, CKivAngle()), 10, 100).Make(72, list);
    Arc(CKivOval({1, 1}, {2, 0}, CKivAngle()), 0, 180).Make(72, list);
    Arc(CKivOval({1, 1}, {2, 0}, CKivAngle()), 30, 150).Make(72, list);
    EXPECT_EQ(list.GetCount(), 1);
    Arc(kFlat, 10, 100).Make(72, list);
    EXPECT_EQ(list.RemoveHead(), &marker);
    EXPECT_EQ(TakeLines(list).size(), 17u);
}

// The first and the last piece give the directions of the arrow heads at the ends, so none may
// be without length: not when an end falls on a vertex of the polygon, nor after a mirror.
TEST(CKivEllipse, MakeLeavesNoPieceWithoutLength) {
    std::vector<CKivEllipse> arcs = {Arc(kFlat, 90, 180), Arc(kFlat, 45, 0), Arc(kFlat, 180, 270),
                                     Arc(CKivOval({3, 4}, {20, 10}, CKivAngle(30, 0)), 0, 90)};
    const CKivLine axes[] = {CKivLine({0, 0}, {0, 1}), CKivLine({0, 0}, {1, 0}),
                             CKivLine({-5, 2}, {7, 9})};
    for (const CKivEllipse& arc : std::vector<CKivEllipse>(arcs)) {
        for (const CKivLine& axis : axes) {
            CKivEllipse m = arc;
            m.Mirror(axis);
            arcs.push_back(m);
        }
    }
    for (const CKivEllipse& arc : arcs) {
        SCOPED_TRACE(CKivStream(arc));
        CKivList<CKivAtom*> list;
        arc.Make(72, list);
        const std::vector<CKivLine> pieces = TakeLines(list);
        ASSERT_FALSE(pieces.empty());
        for (const CKivLine& piece : pieces) EXPECT_GT(piece.Length(), 1e-8);
        EXPECT_TRUE(Near(pieces.front().p1, arc.SP(), 1e-12));
        EXPECT_TRUE(Near(pieces.back().p2, arc.EP(), 1e-12));
    }
}

TEST(CKivEllipse, Transforms) {
    const CKivEllipse arc = Arc(CKivOval({0, 0}, {2, 1}, CKivAngle(30, 0)), 0, 90);

    // Mirrored in the x axis: the oval turns to -30 and the ends change places.
    CKivEllipse m(arc);
    m.Mirror(CKivLine({0, 0}, {1, 0}));
    EXPECT_LT(AngleGap(m.oval.rotation, -30), 1e-12);
    EXPECT_LT(AngleGap(m.start, -90), 1e-12);
    EXPECT_LT(AngleGap(m.end, 0), 1e-12);
    CKivPoint oldEnd = arc.EP(), oldStart = arc.SP();
    oldEnd.Mirror(CKivLine({0, 0}, {1, 0}));
    oldStart.Mirror(CKivLine({0, 0}, {1, 0}));
    EXPECT_TRUE(Near(m.SP(), oldEnd, 1e-12));
    EXPECT_TRUE(Near(m.EP(), oldStart, 1e-12));

    // In a slanted line through the arc's own end, and off the origin.
    CKivEllipse s = Arc(CKivOval({3, 1}, {2, 1}, CKivAngle(20, 0)), -40, 130);
    const CKivLine axis(s.SP(), s.oval.centre + CKivPoint(1, 3));
    CKivPoint e = s.EP(), st = s.SP();
    e.Mirror(axis);
    st.Mirror(axis);
    s.Mirror(axis);
    EXPECT_TRUE(Near(s.SP(), e, 1e-12));
    EXPECT_TRUE(Near(s.EP(), st, 1e-12));

    // Rolling and magnifying leave the angles: they turn and stretch with the axes.
    CKivEllipse r(arc);
    r.Roll({1, 0}, CKivAngle(45, 0));
    EXPECT_LT(AngleGap(r.oval.rotation, 75), 1e-12);
    EXPECT_EQ(r.start.GetDeg(0), 0);
    EXPECT_EQ(r.end.GetDeg(0), 90);
    CKivPoint rolled = arc.EP();
    rolled.Roll({1, 0}, CKivAngle(45, 0));
    EXPECT_TRUE(Near(r.EP(), rolled, 1e-12));

    CKivEllipse g(arc);
    g.Magnify({1, 1}, {2, 3});
    EXPECT_TRUE(Near(g.oval.centre, {-1, -2}, 1e-15));
    EXPECT_TRUE(Near(g.oval.radii, {4, 3}, 1e-15));
    EXPECT_EQ(g.start.GetDeg(0), 0);
    EXPECT_EQ(g.end.GetDeg(0), 90);
}

TEST(CKivEllipse, TextForm) {
    const CKivEllipse arc = Arc(CKivOval({0, 0}, {20, 10}, CKivAngle(30, 0)), 0, 180);
    EXPECT_EQ(CKivStream(arc), "0,0,20,10,30,0,180");
    const CKivEllipse back(CKivStream("1,2,3,4,5,270,-90"));
    EXPECT_TRUE(Near(back.oval.centre, {1, 2}, 0));
    EXPECT_TRUE(Near(back.oval.radii, {3, 4}, 0));
    EXPECT_EQ(back.oval.rotation.GetDeg(0), 5);
    EXPECT_EQ(back.start.GetDeg(0), -90);
    EXPECT_EQ(back.end.GetDeg(0), -90);

    CKivEllipse read(arc);
    CKivStream text("7 8 9 10 11 12");  // the end angle is missing
    text >> read;
    EXPECT_EQ(read.start.GetDeg(0), 12);
    EXPECT_EQ(read.end.GetDeg(0), 180);
    EXPECT_EQ(CKivEllipse(CKivStream("7")).end.GetDeg(0), 0);
}
