/*
 * Tests the spline element, whose control points are the definition and whose line atoms are
 * derived from them, 16 for each pair of neighbouring points. Set, the transforms and both loaders
 * have to leave those atoms up to date, since drawing, picking, the bound and the arrow heads work
 * from them. The tests compare drawn atoms with the element's own ones, then check lists too short
 * to form a curve, the two record formats and cloning. The installation and drawing settings come
 * from the fixture.
 */
#include "model/elements/CKivObSpline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/CKivAngle.h"
#include "base/KivTolerance.h"
#include "model/tests/KivCurveElementTest.h"

namespace {

using namespace kivcurve;
using kivtest::Double;
using kivtest::Int32;

// Supplies inst_ and config_, which are handed to the elements by address, so they have to outlive
// the splines made in the tests.
class CKivObSplineTest : public KivCurveElementTest {};

// The spline from (0,0) to (16,0) with an arrow head at both ends, right after Set and after
// each transform: 16 lines, then the start head on the segment leaving the first control point
// and the end head on the last segment reversed, leaving the last control point.
TEST_F(CKivObSplineTest, LineEndsSitOnTheEndSegmentsAfterSetAndEveryTransform) {
    // The expected ends follow from (0,0) and (16,0): the magnification halves x, the quarter turn
    // carries (16,0) to (0,16), and mirroring at x = 8 exchanges the ends. The mirrored row
    // therefore starts at (16,0), which shows that the order of the control points is kept.
    const struct {
        const char* name;
        void (*apply)(CKivObject&);
        CKivPoint first, last;
    } cases[] = {
        {"set", [](CKivObject&) {}, {0, 0}, {16, 0}},
        {"move", [](CKivObject& o) { o.Move({1, 2}); }, {1, 2}, {17, 2}},
        {"magnify", [](CKivObject& o) { o.Magnify({0, 0}, {0.5, 2}); }, {0, 0}, {8, 0}},
        {"roll", [](CKivObject& o) { o.Roll({0, 0}, CKivAngle(90.0, 0)); }, {0, 0}, {0, 16}},
        {"mirror", [](CKivObject& o) { o.Mirror(CKivLine({8, 0}, {8, 1})); }, {16, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CKivObSpline spline(inst_.get(), &config_);
        // Line ends {1, 1} ask for a head at the start and at the end. With 0 for either, fewer
        // than the 18 atoms below would be expected.
        spline.Set(SplineOf({{0, 0}, {16, 0}}), 0, {1, 1}, 0, "tagSpline");
        c.apply(spline);

        KivDrawnAtoms drawn(spline);
        EXPECT_EQ(drawn.list.GetCount(), 18);
        EXPECT_EQ(drawn.Count(DRAW_LINE), 16);
        ASSERT_EQ(drawn.list.GetTail()->GetKind(), DRAW_ARROW);
        const auto arrows = drawn.Arrows();
        ASSERT_EQ(arrows.size(), 2u);
        // Read only after the transform, so the heads are compared with the current segments and
        // not with those left by Set.
        const CKivLine& head = AtomLine(spline.GetAtoms().GetHead());
        const CKivLine& tail = AtomLine(spline.GetAtoms().GetTail());
        ExpectLine(*arrows[0]->GetLine(), head);
        ExpectPoint(arrows[0]->GetLine()->p1, c.first);
        // The last segment runs towards the end point, so it is turned round to make the head's
        // line leave that point. This is why both arrow atoms carry a start head and no end head.
        ExpectLine(*arrows[1]->GetLine(), CKivLine(tail.p2, tail.p1));
        ExpectPoint(arrows[1]->GetLine()->p1, c.last);
        EXPECT_EQ(arrows[0]->GetArrow()->start, 1);
        EXPECT_EQ(arrows[0]->GetArrow()->end, 0);
        EXPECT_EQ(arrows[1]->GetArrow()->start, 1);
        EXPECT_EQ(arrows[1]->GetArrow()->end, 0);
        // Halfway between the ends holds because two control points give a straight, even curve:
        // (8,0) after Set and (9,2) after the move. A bent spline would not allow this shortcut.
        ExpectPoint(spline.MiddlePoint(), (c.first + c.last) / 2.0);
    }
}

TEST_F(CKivObSplineTest, WithoutACurveTheMiddleIsTheFirstControlPoint) {
    const struct {
        // No point, a single point, and two points in the same place: the last shows that the
        // number of points alone does not decide whether there is a curve.
        std::vector<CKivPoint> points;
        CKivPoint middle;
    } cases[] = {{{}, {0, 0}}, {{{3, 4}}, {3, 4}}, {{{3, 4}, {3, 4}}, {3, 4}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points.size());
        CKivObSpline spline(inst_.get(), &config_);
        spline.Set(SplineOf(c.points), 0, {1, 1}, 0, "");
        EXPECT_EQ(spline.GetAtoms().GetCount(), 0);
        // The control points remain snap points even when no line can be drawn between them.
        EXPECT_EQ(spline.GetTerminals().GetCount(), static_cast<int>(c.points.size()));
        EXPECT_TRUE(spline.GetBound().IsNull());
        // With no atoms to measure against, the distance is KIV_FAR even directly on the control
        // point, so picking never finds such a spline.
        EXPECT_EQ(spline.Distance({3, 4}), KIV_FAR);
        // The arrow heads asked for in Set are left out too, as there is no end segment to put
        // them on.
        EXPECT_EQ(KivDrawnAtoms(spline).list.GetCount(), 0);
        ExpectPoint(spline.MiddlePoint(), c.middle);
    }
}

TEST_F(CKivObSplineTest, PickingAndSnappingUseTheCurveAndTheControlPoints) {
    CKivObSpline spline(inst_.get(), &config_);
    spline.Set(SplineOf({{0, 0}, {10, 10}, {20, 0}}), 0, {}, 0, "");
    EXPECT_EQ(spline.GetAtoms().GetCount(), 32);
    // The curve passes through its middle control point, and 32 lines are two intervals of 16.
    EXPECT_NEAR(spline.Distance({10, 10}), 0.0, 1e-12);
    ExpectPoint(spline.NearPoint({10, 30}), {10, 10});
    CKivPoint q;
    // Measured to the nearest control point, not to the curve; that point comes back through q.
    EXPECT_EQ(spline.TerminalDistance({10, 11}, q), 1.0);
    ExpectPoint(q, {10, 10});
}

TEST_F(CKivObSplineTest, DrawingFileRecordRoundTrips) {
    CKivObSpline spline(inst_.get(), &config_);
    spline.Set(SplineOf({{0, 0}, {16, 0}}), 7, {1, 6}, 3, "tagSpline");
    spline.SetNumber(12);
    const std::string record = SaveXdf(spline);
    // The first line holds the number of points, the pattern and the line ends. Pattern 7 is
    // written as 2, which is 7 modulo 5. One line for each point follows, then number, layer and
    // tag.
    EXPECT_EQ(record, "\t2 2 1,6\r\n\t0,0\r\n\t16,0\r\n\t12 3 tagSpline\r\n");

    CKivObSpline back(inst_.get(), nullptr);
    ASSERT_EQ(LoadXdf(back, record), 1);
    EXPECT_EQ(SaveXdf(back), record);
    // The record has no atoms, so the load must rebuild them; without that the heads checked next
    // would have no segment to sit on.
    EXPECT_EQ(back.GetAtoms().GetCount(), 16);
    EXPECT_EQ(KivDrawnAtoms(back).Arrows().size(), 2u);

    // Three points announced, two present.
    CKivObSpline cut(inst_.get(), nullptr);
    // Unlike a cut dimension record, a cut spline leaves none of the points already read in the
    // element.
    EXPECT_EQ(LoadXdf(cut, "\t3 0 0,0\r\n\t1,1\r\n\t2,2\r\n"), 0);
    EXPECT_EQ(cut.GetSpline().GetList().GetCount(), 0);
}

// Unlike the elliptic arc's, the spline's archive record holds its line ends.
TEST_F(CKivObSplineTest, ArchiveRecordRoundTripsWithTheLineEnds) {
    CKivObSpline spline(inst_.get(), &config_);
    spline.Set(SplineOf({{1, 2}, {3, 4}}), 2, {2, 3}, 1, "t");
    spline.SetNumber(8);
    const std::string bytes = StoreArchive(spline);
    // Point count and pattern come first, then the line ends 2 and 3, the coordinates, number,
    // layer and the tag after its length byte. The escape in "\x01t" stops by itself, because t is
    // no hex digit.
    EXPECT_EQ(bytes, Int32(2) + Int32(2) + Int32(2) + Int32(3) + Double(1) + Double(2) +
                         Double(3) + Double(4) + Int32(8) + Int32(1) + "\x01t");
    CKivObSpline back(inst_.get(), nullptr);
    LoadArchive(back, bytes);
    EXPECT_EQ(StoreArchive(back), bytes);
    EXPECT_EQ(back.GetArrow().start, 2);
    EXPECT_EQ(back.GetArrow().end, 3);
    EXPECT_EQ(KivDrawnAtoms(back).Arrows().size(), 2u);
}

TEST_F(CKivObSplineTest, CopyKeepsTheLineEnds) {
    CKivObSpline spline(inst_.get(), &config_);
    spline.Set(SplineOf({{0, 0}, {16, 0}}), 1, {1, 6}, 2, "tagSpline");
    KivClones copies;
    spline.CloneObject(&config_, {0, 5}, copies.list);
    ASSERT_EQ(copies.list.GetCount(), 1);
    auto* copy = dynamic_cast<CKivObSpline*>(copies.list.GetHead());
    ASSERT_NE(copy, nullptr);
    // Source and copy share the same settings, so no scaling applies and only the offset acts:
    // (16,0) becomes (16,5).
    ExpectPoint(*copy->GetSpline().GetList().GetTail(), {16, 5});
    EXPECT_EQ(copy->GetArrow().start, 1);
    EXPECT_EQ(copy->GetArrow().end, 6);
    EXPECT_EQ(copy->GetPattern(), 1);
    EXPECT_EQ(copy->GetTag(), "tagSpline");
}

}  // namespace
