// The tangent line run through the real engine: the curve picked, the point clicked, and the
// side of the curve chosen by where it was picked; ellipses also from a point on their own axis.
#include <gtest/gtest.h>

#include <cmath>

#include "app/engine/lx/KivLx.h"
#include "base/CKivArc.h"
#include "model/settings/CKivInst.h"
#include "base/CKivList.h"
#include "base/CKivOval.h"
#include "model/elements/CKivObject.h"
#include "plugins/frame/tests/KivPluginHarness.h"

namespace {

const double kRoot3 = std::sqrt(3.0);

class E_TouchSegmentTest : public KivPluginHarness {
protected:
    void SetUp() override {
        KivPluginHarness::SetUp();
        // Clicks land where they are given: the written circles would catch them otherwise.
        ClickExactly();
        ASSERT_TRUE(Start("E_TouchSegment.so", 49100));
    }
    // A curve of the drawing, written before the command touches it.
    CKivObject* Put(CKivObject* element) {
        EXPECT_NE(element, nullptr);
        LX_dbset_count(&Doc());
        return element;
    }
    CKivObject* PutCircle(const CKivPoint& c, double r) {
        CKivCircle circle(c, r);
        return Put(LX_dbset_circle(&Doc(), &circle, 0));
    }
    int Selected() { return Doc().GetSelectionList().GetCount(); }
};

// Circle about the origin, radius 10, point (20, 0): the tangents touch at 60 degrees either
// side. A pick level with the centre is as far from both: the construction's second, lower one.
TEST_F(E_TouchSegmentTest, TouchesTheSideOfTheCircleWhereItWasPicked) {
    struct Case {
        CKivPoint pick, touch;
    };
    const Case cases[] = {
        {{0, 10}, {5, 5 * kRoot3}},
        {{0, -10}, {5, -5 * kRoot3}},
        {{10, 0}, {5, -5 * kRoot3}},
        {{-10, 0}, {5, -5 * kRoot3}},
    };
    PutCircle({0, 0}, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pick.x << "," << c.pick.y);
        ClickAt(c.pick);
        ASSERT_EQ(Request().prompt, 63);
        EXPECT_EQ(Request().restriction, &Doc());
        EXPECT_EQ(Selected(), 1);
        ClickAt({20, 0});
        EXPECT_EQ(Request().prompt, 24);
        EXPECT_EQ(Selected(), 0);
        ASSERT_FALSE(Lines().empty());
        EXPECT_POINT_NEAR(Lines().back().p1, c.touch, 1e-7);
        EXPECT_POINT_NEAR(Lines().back().p2, CKivPoint(20, 0), 1e-9);
    }
    EXPECT_EQ(UndoSteps(), 5);
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(E_TouchSegmentTest, PassesOverPointsOnOrInsideTheCurveSilently) {
    PutCircle({0, 0}, 10);
    ClickAt({0, 10});
    ClickAt({10, 0});  // on the circle
    ClickAt({3, 4});   // inside
    EXPECT_EQ(Request().prompt, 63);
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(Beeps(), 0);
}

// Far from the origin, where a circle's equations are dominated by rounding: every point outside
// gets its tangent, and a point on the circle (up to that rounding) none.
TEST_F(E_TouchSegmentTest, TouchesCirclesAtDrawingScale) {
    const CKivPoint c(98765.4, 43210.9);
    const double r = 30;
    PutCircle(c, r);
    int written = 0;
    for (int k = 0; k < 24; ++k) {
        const CKivPoint u = CKivAngle(15.0 * k + 0.7, 0).Rotate();
        for (double far : {1.01, 1.5, 40.0}) {
            SCOPED_TRACE(testing::Message() << k << " at " << far);
            ClickAt(c + CKivPoint(-u.y, u.x) * r);  // picked a quarter round from the point
            const CKivPoint p = c + u * (r * far);
            ClickAt(p);
            ASSERT_EQ(Request().prompt, 24);
            ASSERT_EQ(Lines().size(), static_cast<std::size_t>(++written));
            const CKivLine line = Lines().back();
            EXPECT_NEAR(line.p1.Distance(c), r, 1e-7);
            const CKivPoint radius = line.p1 - c, along = line.p2 - line.p1;
            EXPECT_NEAR(radius.x * along.x + radius.y * along.y, 0, 1e-6 * along.Distance({}));
        }
        ClickAt(c + CKivPoint(-u.y, u.x) * r);
        ClickAt(c + u * r);  // on the circle: passed over
        EXPECT_EQ(Request().prompt, 63);
        EXPECT_EQ(Lines().size(), static_cast<std::size_t>(written));
        Cancel();
    }
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(E_TouchSegmentTest, TouchesAnArcsCircleBeyondTheArc) {
    CKivArc arc(CKivCircle({0, 0}, 10), CKivAngle(90, 0), CKivAngle(180, 0));
    Put(LX_dbset_arc(&Doc(), &arc, 0));
    ClickAt({-10 / std::sqrt(2.0), 10 / std::sqrt(2.0)});
    ClickAt({20, 0});
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_POINT_NEAR(Lines()[0].p1, CKivPoint(5, 5 * kRoot3), 1e-7);
}

// Ovals and elliptic arcs, radii 30 and 10, turned; points and picks are given in the ellipse's
// own frame, each case an ellipse of its own. From (60, 0) on its own axis the tangents touch at
// x = 30² / 60 = 15.
TEST_F(E_TouchSegmentTest, TouchesEllipsesAlsoFromTheirOwnAxis) {
    struct Case {
        const char* name;
        bool arc;
        double rotation;
        CKivPoint point;
        double pickAt;   // parameter angle of the pick on the curve, degrees
        CKivPoint touch;
    };
    const double y15 = 10 * std::sqrt(1 - 0.25);
    const Case cases[] = {
        {"own axis, upper pick", false, 30, {60, 0}, 80, {15, y15}},
        {"own axis, lower pick", false, 30, {60, 0}, -80, {15, -y15}},
        {"own axis behind", true, 0, {-60, 0}, 100, {-15, y15}},
        {"own axis, unturned", false, 0, {60, 0}, -90, {15, -y15}},
        {"across the axis", true, 45, {0, 20}, 10, {15 * kRoot3, 5}},
    };
    CKivPoint centre(10, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        centre += CKivPoint(200, 0);
        const CKivAngle turn(c.rotation, 0);
        const auto world = [&](const CKivPoint& own) { return centre + turn._1ji(own); };
        CKivOval oval(centre, {30, 10}, turn);
        if (c.arc) {
            CKivEllipse arc(oval, CKivAngle(-170, 0), CKivAngle(170, 0));
            Put(LX_dbset_ellipse(&Doc(), &arc, 0));
        } else {
            Put(LX_dbset_oval(&Doc(), &oval, 0));
        }
        const double t = c.pickAt * M_PI / 180;
        ClickAt(world({30 * std::cos(t), 10 * std::sin(t)}));
        ASSERT_EQ(Request().prompt, 63);
        ClickAt(world(c.point));
        ASSERT_EQ(Request().prompt, 24);
        ASSERT_FALSE(Lines().empty());
        const CKivLine line = Lines().back();
        EXPECT_POINT_NEAR(line.p1, world(c.touch), 1e-6);
        EXPECT_POINT_NEAR(line.p2, world(c.point), 1e-9);
    }
    EXPECT_EQ(Lines().size(), 5u);
    EXPECT_EQ(Beeps(), 0);
}

// Everywhere round a turned ellipse the line touches: its end lies on the curve and the line
// runs along the curve's tangent there (u x / a² + v y / b² = 1 in the own frame).
TEST_F(E_TouchSegmentTest, EveryLineTouchesTheEllipse) {
    const CKivPoint centre(-20, 15);
    const CKivAngle turn(-35, 0);
    CKivOval oval(centre, {25, 40}, turn);
    Put(LX_dbset_oval(&Doc(), &oval, 0));
    for (int degrees = 0; degrees < 360; degrees += 15) {
        SCOPED_TRACE(degrees);
        const CKivPoint own(70 * std::cos(degrees * M_PI / 180), 90 * std::sin(degrees * M_PI / 180));
        ClickAt(centre + turn._1ji({25, 0}));
        ClickAt(centre + turn._1ji(own));
        ASSERT_FALSE(Lines().empty());
        const CKivPoint t = (-turn)._1ji(Lines().back().p1 - centre);
        EXPECT_NEAR(t.x * t.x / 625 + t.y * t.y / 1600, 1, 1e-9);
        EXPECT_NEAR(own.x * t.x / 625 + own.y * t.y / 1600, 1, 1e-9);
    }
    EXPECT_EQ(Lines().size(), 24u);
}

TEST_F(E_TouchSegmentTest, CancelBeepsFirstThenDropsThePick) {
    PutCircle({0, 0}, 10);
    Cancel();
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(Request().prompt, 24);
    EXPECT_EQ(Request().filterMask, 0x3C);
    ClickAt({10, 0});
    EXPECT_EQ(Selected(), 1);
    Cancel();
    EXPECT_EQ(Request().prompt, 24);
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(Beeps(), 1);
}

TEST_F(E_TouchSegmentTest, EndingTheCommandTakesTheHighlightAway) {
    PutCircle({0, 0}, 10);
    ClickAt({10, 0});
    ASSERT_EQ(Selected(), 1);
    End();
    EXPECT_EQ(Selected(), 0);
}

// A curve inside a group is picked as the group, which has no curve to touch.
TEST_F(E_TouchSegmentTest, RefusesACurveInsideAGroup) {
    CKivCircle circle({0, 0}, 10);
    CKivLine line({30, 0}, {40, 0});
    CKivList<CKivObject*> members;
    members.AddTail(LX_dbset_circle(&Doc(), &circle, 0));
    members.AddTail(LX_dbset_line(&Doc(), &line, 0));
    Put(LX_dbset_compose(&Doc(), &members));
    ClickAt({0, 10});
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(Request().prompt, 24);
    EXPECT_EQ(Selected(), 0);
}

}  // namespace
