// The fillet run through the real engine: the corner chosen by the picks, lines and arcs cut back
// or extended to the tangent points, the arc made with the drawing's attributes, and the inputs
// it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/engine/lx/KivLx.h"
#include "base/CKivArc.h"
#include "base/CKivArrow.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivInst.h"
#include "plugins/frame/tests/KivPluginHarness.h"

namespace {

class E_FilletTest : public KivPluginHarness {
protected:
    void SetUp() override {
        KivPluginHarness::SetUp();
        ClickExactly();
        ASSERT_TRUE(Start("E_Fillet.so", 49203));
    }
    CKivObject* PutLine(const CKivLine& l) {
        CKivLine line = l;
        return Put(LX_dbset_line(&Doc(), &line, 0));
    }
    CKivObject* PutArc(const CKivPoint& c, double r, double from, double to) {
        CKivArc arc(CKivCircle(c, r), CKivAngle(from, 0), CKivAngle(to, 0));
        return Put(LX_dbset_arc(&Doc(), &arc, 0));
    }
    // The line of the drawing that starts or ends at p.
    CKivLine LineAt(const CKivPoint& p) {
        for (const CKivLine& l : Lines())
            if (l.p1.IsNear(p) || l.p2.IsNear(p)) return l;
        ADD_FAILURE() << "no line at " << p.x << "," << p.y;
        return {};
    }
    int Selected() { return Doc().GetSelectionList().GetCount(); }
};

// Two lines and radius r; the trimmed lines compared end by end, the arc by centre and sweep.
TEST_F(E_FilletTest, RoundsTheCornerBetweenTwoLines) {
    struct Case {
        const char* name;
        CKivLine a, b;
        CKivPoint pickA, pickB;
        double r;
        CKivLine wantA, wantB;
        CKivPoint centre;
    };
    const Case cases[] = {
        {"meeting", {{0, 0}, {20, 0}}, {{0, 0}, {0, 20}}, {10, 0}, {0, 10}, 5,
         {{5, 0}, {20, 0}}, {{0, 5}, {0, 20}}, {5, 5}},
        {"meeting, picked the other way", {{0, 20}, {0, 0}}, {{20, 0}, {0, 0}}, {0, 10},
         {10, 0}, 5, {{0, 20}, {0, 5}}, {{20, 0}, {5, 0}}, {5, 5}},
        {"crossing", {{-10, 0}, {20, 0}}, {{0, -10}, {0, 20}}, {10, 0}, {0, 10}, 5,
         {{5, 0}, {20, 0}}, {{0, 5}, {0, 20}}, {5, 5}},
        {"not reaching", {{5, 0}, {20, 0}}, {{0, 5}, {0, 20}}, {10, 0}, {0, 10}, 2,
         {{2, 0}, {20, 0}}, {{0, 2}, {0, 20}}, {2, 2}},
        {"other quadrant", {{-20, 0}, {20, 0}}, {{0, -20}, {0, 20}}, {-10, 0}, {0, -10}, 3,
         {{-20, 0}, {-3, 0}}, {{0, -20}, {0, -3}}, {-3, -3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutLine(c.a);
        PutLine(c.b);
        const int steps = UndoSteps();
        ClickAt(c.pickA);
        EXPECT_EQ(Request().prompt, 115);
        ClickAt(c.pickB);
        EXPECT_EQ(Request().prompt, 52);
        EXPECT_EQ(Selected(), 2);
        TypeLength(c.r);
        EXPECT_EQ(Request().prompt, 114);
        EXPECT_EQ(Selected(), 0);
        ASSERT_EQ(Lines().size(), 2u);
        const CKivLine a = LineAt(c.wantA.p1), b = LineAt(c.wantB.p1);
        EXPECT_POINT_NEAR(a.p1, c.wantA.p1, 1e-9);
        EXPECT_POINT_NEAR(a.p2, c.wantA.p2, 1e-9);
        EXPECT_POINT_NEAR(b.p1, c.wantB.p1, 1e-9);
        EXPECT_POINT_NEAR(b.p2, c.wantB.p2, 1e-9);
        ASSERT_EQ(Arcs().size(), 1u);
        const CKivArc arc = Arcs()[0];
        EXPECT_POINT_NEAR(arc.circle.centre, c.centre, 1e-9);
        EXPECT_NEAR(arc.circle.radius, c.r, 1e-9);
        EXPECT_NEAR(arc.Sweep(), 90, 1e-9);
        EXPECT_EQ(UndoSteps(), steps + 1);
        Undo();
        Undo();
        Undo();
    }
    EXPECT_EQ(Beeps(), 0);
}

// An arc whose corner with the line lies beyond its start: the start end grows down to the
// tangent point wherever the arc was picked.
TEST_F(E_FilletTest, ExtendsAnArcAtTheEndNearerToTheCorner) {
    const double mx = std::sqrt(135.0);  // the centre lies 12 from the origin, 2 above the line
    const CKivPoint picks[] = {{0, 10}, {10 / std::sqrt(2.0), 10 / std::sqrt(2.0)}};
    for (const CKivPoint& pick : picks) {
        SCOPED_TRACE(pick.y);
        PutArc({0, 0}, 10, 0, 90);
        PutLine({{-20, -5}, {20, -5}});
        ClickAt(pick);
        ClickAt({15, -5});
        TypeLength(2);
        const std::vector<CKivArc> arcs = Arcs();
        ASSERT_EQ(arcs.size(), 2u);
        const CKivArc& trimmed = arcs[0];
        EXPECT_NEAR(trimmed.circle.radius, 10, 1e-9);
        EXPECT_NEAR(trimmed.start.GetDeg(0), std::atan2(-3.0, mx) * 180 / M_PI, 1e-9);
        EXPECT_NEAR(trimmed.end.GetDeg(0), 90, 1e-9);
        EXPECT_POINT_NEAR(arcs[1].circle.centre, CKivPoint(mx, -3), 1e-9);
        ASSERT_EQ(Lines().size(), 1u);
        EXPECT_POINT_NEAR(Lines()[0].p1, CKivPoint(mx, -5), 1e-9);
        EXPECT_POINT_NEAR(Lines()[0].p2, CKivPoint(20, -5), 1e-9);
        Undo();
        Undo();
        Undo();
    }
}

// A click on the first element measures a radius of 0: the lines are joined at their corner and
// no arc without radius is made.
TEST_F(E_FilletTest, ARadiusOfZeroJoinsTheLinesAtTheirCorner) {
    PutLine({{5, 0}, {20, 0}});
    PutLine({{0, 5}, {0, 20}});
    ClickAt({10, 0});
    ClickAt({0, 10});
    ClickAt({12, 0});
    EXPECT_TRUE(Arcs().empty());
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_POINT_NEAR(Lines()[0].p1, CKivPoint(0, 0), 1e-9);
    EXPECT_POINT_NEAR(Lines()[1].p1, CKivPoint(0, 0), 1e-9);
    EXPECT_EQ(UndoSteps(), 3);
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(E_FilletTest, TrimmedElementsKeepTheirAttributesAndTheArcTakesTheDrawings) {
    LX_set_layer(&Doc(), 3);
    LX_set_pattern(&Doc(), 2);
    CKivArrow ends(1, 1);
    LX_set_arrow(&Doc(), &ends);
    PutLine({{0, 0}, {20, 0}});
    PutLine({{0, 0}, {0, 20}});
    LX_set_layer(&Doc(), 1);
    LX_set_pattern(&Doc(), 0);
    ClickAt({10, 0});
    ClickAt({0, 10});
    TypeLength(5);
    for (const CKivObject* e : Elements(OB_LINE)) {
        CKivLine line;
        int pattern = -1;
        CKivArrow got;
        LX_dbget_line(const_cast<CKivObject*>(e), &line, &pattern, &got);
        EXPECT_EQ(LX_dbget_layer(const_cast<CKivObject*>(e)), 3);
        EXPECT_EQ(pattern, 2);
        EXPECT_EQ(got.start, 1);
    }
    ASSERT_EQ(Elements(OB_ARC).size(), 1u);
    CKivObject* arc = const_cast<CKivObject*>(Elements(OB_ARC)[0]);
    CKivArc shape;
    int pattern = -1;
    CKivArrow got(9, 9);
    LX_dbget_arc(arc, &shape, &pattern, &got);
    EXPECT_EQ(LX_dbget_layer(arc), 1);
    EXPECT_EQ(pattern, 0);
    EXPECT_EQ(got.start, 0);
    EXPECT_EQ(got.end, 0);
    EXPECT_EQ(LX_get_layer(&Doc()), 1);
    EXPECT_EQ(LX_get_arrow(&Doc())->start, 1);  // the drawing's line ends set back
}

TEST_F(E_FilletTest, RefusesPicksAndRadiiItCannotUse) {
    PutLine({{0, 0}, {20, 0}});
    PutLine({{0, 10}, {20, 10}});
    PutArc({100, 0}, 10, 0, 180);
    PutArc({100, 0}, 20, 0, 180);
    Cancel();  // at the first pick
    EXPECT_EQ(Beeps(), 1);
    ClickAt({10, 0});
    ClickAt({10, 0});   // the first line again
    ClickAt({10, 10});  // parallel to it
    EXPECT_EQ(Beeps(), 3);
    EXPECT_EQ(Request().prompt, 115);
    Cancel();
    EXPECT_EQ(Request().prompt, 114);
    EXPECT_EQ(Selected(), 0);

    // Concentric arcs have no fillet: the radius step stays, without a sound.
    ClickAt({100, 10});
    ClickAt({100, 20});
    EXPECT_EQ(Request().prompt, 52);
    TypeLength(2);
    EXPECT_EQ(Request().prompt, 52);
    EXPECT_EQ(Beeps(), 3);
    TypeLength(0);
    TypeLength(-4);
    EXPECT_EQ(Beeps(), 5);
    Cancel();
    EXPECT_EQ(Request().prompt, 115);
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Arcs().size(), 2u);
}

// The offered radius is the profile's, whatever radius the last fillet took; the preview shows
// the radius measured from the cursor to the first element.
TEST_F(E_FilletTest, OffersTheProfileRadiusAndPreviewsTheMeasuredOne) {
    PutLine({{0, 0}, {20, 0}});
    PutLine({{0, 0}, {0, 20}});
    ClickAt({10, 0});
    ClickAt({0, 10});
    EXPECT_EQ(Request().flags, RQ_FREE_POINT | RQ_NO_CURSOR | RQ_DEFAULT_VALUE);
    EXPECT_DOUBLE_EQ(Request().defaultValue, 10);
    MoveTo({6, 5});
    EXPECT_NE(StatusText().Str().find("(5.000000)"), std::string::npos);
    TypeLength(4);
    ClickAt({10, 0});
    ClickAt({0, 10});
    EXPECT_DOUBLE_EQ(Request().defaultValue, 10);
}

}  // namespace
