// The offset command run through the real engine: chains of lines and arcs offset as one
// connected figure, circles and arcs that would shrink to nothing, the distance typed or measured
// by a click, and the attributes the offsets take.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/engine/lx/KivLx.h"
#include "base/CKivArc.h"
#include "base/CKivArrow.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivInst.h"
#include "plugins/frame/tests/KivPluginHarness.h"

namespace {

class E_ParallelTest : public KivPluginHarness {
protected:
    void SetUp() override {
        KivPluginHarness::SetUp();
        ClickExactly();
        ASSERT_TRUE(Start("E_Parallel.so", 49201));
    }
    CKivObject* PutLine(const CKivPoint& a, const CKivPoint& b) {
        CKivLine line(a, b);
        return Put(LX_dbset_line(&Doc(), &line, 0));
    }
    CKivObject* PutArc(const CKivPoint& c, double r, double from, double to) {
        CKivArc arc(CKivCircle(c, r), CKivAngle(from, 0), CKivAngle(to, 0));
        return Put(LX_dbset_arc(&Doc(), &arc, 0));
    }
    CKivObject* PutCircle(const CKivPoint& c, double r) {
        CKivCircle circle(c, r);
        return Put(LX_dbset_circle(&Doc(), &circle, 0));
    }
    // Put, and kept for the next SelectAll.
    CKivObject* Put(CKivObject* e) {
        selection_.push_back(KivPluginHarness::Put(e));
        return e;
    }
    // Selects what was put since the last run and confirms the selection.
    void SelectAll() {
        for (CKivObject* e : selection_) LX_select_set(&Doc(), e);
        selection_.clear();
        Enter();
    }
    // Offsets the selection by a typed distance towards side.
    void Offset(double distance, const CKivPoint& side) {
        SelectAll();
        TypeLength(distance);
        ClickAt(side);
    }
    int Selected() { return Doc().GetSelectionList().GetCount(); }

    std::vector<CKivObject*> selection_;
};

TEST_F(E_ParallelTest, OffsetsAClosedRectangleAsASmallerClosedRectangle) {
    PutLine({0, 0}, {40, 0});
    PutLine({40, 0}, {40, 30});
    PutLine({0, 30}, {40, 30});  // against the others' direction
    PutLine({0, 0}, {0, 30});
    EXPECT_EQ(Request().prompt, 17);
    EXPECT_EQ(Request().filterMask, 14);
    SelectAll();
    EXPECT_EQ(Request().prompt, 80);
    EXPECT_EQ(Request().restriction, &Doc());
    TypeLength(5);
    EXPECT_EQ(Request().prompt, 10);
    ClickAt({20, 15});

    std::vector<CKivLine> lines = Lines();
    ASSERT_EQ(lines.size(), 8u);
    lines.erase(lines.begin(), lines.begin() + 4);
    // Every corner of the inner rectangle is met by exactly two offset ends.
    const CKivPoint corners[] = {{5, 5}, {35, 5}, {35, 25}, {5, 25}};
    for (const CKivPoint& corner : corners) {
        SCOPED_TRACE(testing::Message() << corner.x << "," << corner.y);
        int ends = 0;
        for (const CKivLine& l : lines) ends += l.p1.IsNear(corner) + l.p2.IsNear(corner);
        EXPECT_EQ(ends, 2);
    }
    EXPECT_EQ(UndoSteps(), 5);  // four puts and the offset
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(Request().prompt, 17);
    EXPECT_EQ(Beeps(), 0);
}

// Open chains join where their offsets cross; outer ends and parallel neighbours stay as offset.
TEST_F(E_ParallelTest, JoinsNeighboursWhereTheirOffsetsCross) {
    struct Case {
        const char* name;
        CKivLine a, b;
        CKivPoint side;
        CKivLine wantA, wantB;
    };
    const Case cases[] = {
        {"right angle", {{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {5, 5},
         {{0, 2}, {8, 2}}, {{8, 2}, {8, 10}}},
        {"right angle, outside", {{0, 0}, {10, 0}}, {{10, 10}, {10, 0}}, {20, -5},
         {{0, -2}, {12, -2}}, {{12, 10}, {12, -2}}},
        {"collinear", {{0, 0}, {10, 0}}, {{10, 0}, {20, 0}}, {5, 5},
         {{0, 2}, {10, 2}}, {{10, 2}, {20, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutLine(c.a.p1, c.a.p2);
        PutLine(c.b.p1, c.b.p2);
        const std::size_t before = Lines().size();
        Offset(2, c.side);
        const std::vector<CKivLine> lines = Lines();
        ASSERT_EQ(lines.size(), before + 2);
        // The later selected element is treated first.
        const CKivLine got[2] = {lines[before + 1], lines[before]};
        const CKivLine want[2] = {c.wantA, c.wantB};
        for (int i = 0; i < 2; ++i) {
            // Either element may be written first, so look for the one with the first end.
            const CKivLine& g = got[0].p1.IsNear(want[i].p1) ? got[0] : got[1];
            EXPECT_POINT_NEAR(g.p1, want[i].p1, 1e-9);
            EXPECT_POINT_NEAR(g.p2, want[i].p2, 1e-9);
        }
        Undo();
        Undo();
        Undo();
    }
}

// The arc from (10, 0) to (0, 10) about the origin, then a line on at 135 degrees. Inward by 2
// the arc's offset (radius 8) and the line's meet at one point of the smaller circle.
TEST_F(E_ParallelTest, JoinsALineAndAnArcOnTheOffsetCircle) {
    PutArc({0, 0}, 10, 0, 90);
    PutLine({0, 10}, {-10, 20});
    Offset(2, {3, 3});
    ASSERT_EQ(Arcs().size(), 2u);
    ASSERT_EQ(Lines().size(), 2u);
    const CKivArc arc = Arcs()[1];
    const CKivLine line = Lines()[1];
    EXPECT_NEAR(arc.circle.radius, 8, 1e-9);
    EXPECT_NEAR(arc.start.GetDeg(0), 0, 1e-9);  // the open end stays
    EXPECT_NEAR(line.p1.Distance({0, 0}), 8, 1e-9);
    EXPECT_POINT_NEAR(arc.EP(), line.p1, 1e-9);
    EXPECT_POINT_NEAR(line.p2, CKivPoint(-10 - std::sqrt(2.0), 20 - std::sqrt(2.0)), 1e-9);
}

// A distance of the radius or more leaves an arc (inward) or a circle (side point inside)
// without an offset, and the arc's neighbour keeps its unjoined end.
TEST_F(E_ParallelTest, CurvesThatWouldShrinkToNothingHaveNoOffset) {
    PutArc({0, 0}, 5, 0, 90);
    PutLine({0, 5}, {-10, 5});
    PutCircle({0, 0}, 5);
    Offset(5, {1, 1});
    EXPECT_EQ(Arcs().size(), 1u);
    EXPECT_EQ(Circles().size(), 1u);  // the circle is treated by the same side point
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_POINT_NEAR(Lines()[1].p1, CKivPoint(0, 0), 1e-9);
    EXPECT_POINT_NEAR(Lines()[1].p2, CKivPoint(-10, 0), 1e-9);
    EXPECT_EQ(UndoSteps(), 4);

    PutCircle({0, 50}, 5);
    Offset(5, {0, 60});  // outside: the circle grows
    ASSERT_EQ(Circles().size(), 3u);
    EXPECT_NEAR(Circles()[2].radius, 10, 1e-9);
}

// A half disc: a line and an arc meeting at both ends. Both offsets go into the region for a
// side point inside it and out of it for one outside, and cross at the shared points.
TEST_F(E_ParallelTest, OffsetsBothElementsOfAClosedPairToTheSidePoint) {
    struct Case {
        const char* name;
        CKivPoint side;
        double radius, lineY;
    };
    const Case cases[] = {
        {"inside near the line", {0, 1}, 8, 2},
        {"inside near the arc", {0, 9}, 8, 2},
        {"outside beyond the arc", {0, 15}, 12, -2},
        {"outside below the line", {0, -5}, 12, -2},
    };
    PutArc({0, 0}, 10, 0, 180);
    PutLine({-10, 0}, {10, 0});
    const std::vector<CKivObject*> pair = selection_;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selection_ = pair;
        Offset(2, c.side);
        ASSERT_EQ(Arcs().size(), 2u);
        ASSERT_EQ(Lines().size(), 2u);
        const CKivArc arc = Arcs()[1];
        const CKivLine line = Lines()[1];
        EXPECT_NEAR(arc.circle.radius, c.radius, 1e-9);
        EXPECT_NEAR(line.p1.y, c.lineY, 1e-9);
        EXPECT_NEAR(line.p1.Distance({0, 0}), c.radius, 1e-9);
        EXPECT_NEAR(line.p2.Distance({0, 0}), c.radius, 1e-9);
        // The arc keeps the half above the line's offset.
        EXPECT_NEAR(arc.SP().y, c.lineY, 1e-9);
        EXPECT_NEAR(arc.EP().y, c.lineY, 1e-9);
        EXPECT_GT(arc.Middle().y, c.lineY);
        Undo();
    }
}

// A click in the distance step measures from the nearest element and places the side at once;
// the distance is kept for the next start.
TEST_F(E_ParallelTest, AClickMeasuresTheDistanceAndGivesTheSide) {
    PutLine({0, 0}, {20, 0});
    PutLine({0, 40}, {20, 40});
    SelectAll();
    EXPECT_DOUBLE_EQ(Request().defaultValue, 10);
    ClickAt({10, 35});  // 5 from the upper line
    ASSERT_EQ(Lines().size(), 4u);
    EXPECT_POINT_NEAR(Lines()[2].p1, CKivPoint(0, 35), 1e-9);
    EXPECT_POINT_NEAR(Lines()[3].p1, CKivPoint(0, 5), 1e-9);
    EXPECT_EQ(Request().prompt, 17);

    End();
    ASSERT_TRUE(Start("E_Parallel.so", 49201));
    LX_select_set(&Doc(), const_cast<CKivObject*>(Elements(OB_LINE)[0]));
    Enter();
    EXPECT_DOUBLE_EQ(Request().defaultValue, 5);
}

TEST_F(E_ParallelTest, OffsetsTakeTheirElementsAttributes) {
    LX_set_layer(&Doc(), 3);
    LX_set_pattern(&Doc(), 2);
    CKivArrow ends(1, 2);
    LX_set_arrow(&Doc(), &ends);
    PutLine({0, 0}, {10, 0});
    LX_set_layer(&Doc(), 0);
    LX_set_pattern(&Doc(), 0);
    CKivArrow none;
    LX_set_arrow(&Doc(), &none);
    Offset(2, {5, 5});
    ASSERT_EQ(Elements(OB_LINE).size(), 2u);
    CKivObject* made = const_cast<CKivObject*>(Elements(OB_LINE)[1]);
    CKivLine line;
    int pattern = -1;
    CKivArrow got;
    LX_dbget_line(made, &line, &pattern, &got);
    EXPECT_EQ(LX_dbget_layer(made), 3);
    EXPECT_EQ(pattern, 2);
    EXPECT_EQ(got.start, 1);
    EXPECT_EQ(got.end, 2);
    EXPECT_EQ(LX_get_layer(&Doc()), 3);  // left as the last offset's
}

TEST_F(E_ParallelTest, RefusesNothingSelectedAndDistancesOfNoLength) {
    Cancel();  // clears the selection silently
    EXPECT_EQ(Beeps(), 0);
    Enter();
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(Request().prompt, 17);

    PutLine({0, 0}, {10, 0});
    SelectAll();
    TypeLength(0);
    TypeLength(-3);
    ClickAt({5, 0});  // on the line itself
    EXPECT_EQ(Beeps(), 4);
    EXPECT_EQ(Request().prompt, 80);
    EXPECT_EQ(Lines().size(), 1u);
    TypeLength(3);
    Cancel();
    EXPECT_EQ(Request().prompt, 80);
    Cancel();
    EXPECT_EQ(Request().prompt, 17);
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(Lines().size(), 1u);
}

}  // namespace
