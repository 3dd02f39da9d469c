// The touching circle run through the real engine: a line gives its one radius at once, a
// circle or arc two radii and a choosing click, and the picked element's drawing stays the one
// the command works in.
#include <gtest/gtest.h>

#include "app/engine/lx/KivLx.h"
#include "base/CKivArc.h"
#include "model/settings/CKivInst.h"
#include "plugins/frame/tests/KivPluginHarness.h"

namespace {

class E_TouchRingTest : public KivPluginHarness {
protected:
    void SetUp() override {
        KivPluginHarness::SetUp();
        // Clicks land where they are given: the written circles would catch them otherwise.
        ClickExactly();
        ASSERT_TRUE(Start("E_TouchRing.so", 49101));
        CKivLine line({0, 0}, {100, 0});
        ASSERT_NE(LX_dbset_line(&Doc(), &line, 0), nullptr);
        CKivCircle circle({0, 200}, 10);
        ASSERT_NE(LX_dbset_circle(&Doc(), &circle, 0), nullptr);
        LX_dbset_count(&Doc());
    }
    int Selected() { return Doc().GetSelectionList().GetCount(); }
    // The circles the command wrote: the fixture's circle comes first.
    std::vector<CKivCircle> Written() {
        std::vector<CKivCircle> all = Circles();
        all.erase(all.begin());
        return all;
    }
};

const CKivPoint kOnLine(50, 0), kOnCircle(0, 210);

TEST_F(E_TouchRingTest, TouchesALineAtOnceFromAnyCentreOffIt) {
    struct Case {
        CKivPoint centre;
        double radius;
    };
    const Case cases[] = {{{30, 20}, 20}, {{150, -10}, 10}};  // beyond the segment: its line
    for (const Case& c : cases) {
        ClickAt(kOnLine);
        EXPECT_EQ(Selected(), 1);
        EXPECT_EQ(Request().prompt, 38);
        ClickAt(c.centre);
        EXPECT_EQ(Request().prompt, 17);
        EXPECT_EQ(Selected(), 0);
        ASSERT_FALSE(Written().empty());
        EXPECT_POINT_NEAR(Written().back().centre, c.centre, 1e-9);
        EXPECT_NEAR(Written().back().radius, c.radius, 1e-9);
    }
    EXPECT_EQ(UndoSteps(), 3);
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(E_TouchRingTest, RefusesACentreWithNothingToTouch) {
    ClickAt(kOnLine);
    ClickAt({200, 0});  // on the line's extension
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(Request().prompt, 38);
    Cancel();
    ClickAt(kOnCircle);
    ClickAt({0, 200});  // the circle's centre
    EXPECT_EQ(Beeps(), 2);
    EXPECT_EQ(Request().prompt, 38);
    EXPECT_TRUE(Written().empty());
}

TEST_F(E_TouchRingTest, CentreOnTheCircleGivesTheDoubleRadiusAtOnce) {
    ClickAt(kOnCircle);
    ClickAt({10, 200});
    EXPECT_EQ(Request().prompt, 17);
    ASSERT_EQ(Written().size(), 1u);
    EXPECT_NEAR(Written()[0].radius, 20, 1e-9);
}

// Circle (0, 200) radius 10; the click's distance from the centre chooses the circle it is
// nearer to, the first (nearer) circle on a tie.
TEST_F(E_TouchRingTest, ChoosesBetweenTwoCirclesByTheClick) {
    struct Case {
        const char* name;
        CKivPoint centre;
        double reach;  // of the choosing click from the centre
        double radius;
    };
    const Case cases[] = {
        {"inside, near", {4, 200}, 6.5, 6},
        {"inside, far", {4, 200}, 13, 14},
        {"inside, tie", {4, 200}, 10, 6},
        {"outside, near", {25, 200}, 20, 15},
        {"outside, far", {25, 200}, 30, 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClickAt(kOnCircle);
        ClickAt(c.centre);
        ASSERT_EQ(Request().prompt, 28);
        EXPECT_EQ(Request().restriction, &Doc());
        ClickAt(c.centre + CKivPoint(0, -c.reach));
        EXPECT_EQ(Request().prompt, 17);
        ASSERT_FALSE(Written().empty());
        EXPECT_POINT_NEAR(Written().back().centre, c.centre, 1e-9);
        EXPECT_NEAR(Written().back().radius, c.radius, 1e-9);
    }
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(E_TouchRingTest, AnArcCountsAsItsWholeCircle) {
    CKivArc arc(CKivCircle({200, 200}, 10), CKivAngle(0, 0), CKivAngle(90, 0));
    ASSERT_NE(LX_dbset_arc(&Doc(), &arc, 0), nullptr);
    ClickAt({200, 210});
    ClickAt({190, 200});  // on the circle, off the arc
    ASSERT_EQ(Written().size(), 1u);
    EXPECT_NEAR(Written()[0].radius, 20, 1e-9);
}

TEST_F(E_TouchRingTest, CancelStepsBackAndForgetsThePick) {
    Cancel();
    EXPECT_EQ(Beeps(), 1);
    ClickAt(kOnCircle);
    ClickAt({4, 200});
    Cancel();
    EXPECT_EQ(Request().prompt, 38);
    EXPECT_EQ(Selected(), 1);
    Cancel();
    EXPECT_EQ(Request().prompt, 17);
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(Request().restriction, nullptr);
    EXPECT_EQ(Beeps(), 1);
    EXPECT_TRUE(Written().empty());
}

TEST_F(E_TouchRingTest, EndingTheCommandTakesTheHighlightAway) {
    ClickAt(kOnCircle);
    ClickAt({4, 200});
    ASSERT_EQ(Selected(), 1);
    End();
    EXPECT_EQ(Selected(), 0);
}

// After a circle is written the next pick stays in its drawing; the centre and the choice are
// always asked in the picked element's drawing.
TEST_F(E_TouchRingTest, WorksInThePickedElementsDrawing) {
    OpenSecondDrawing();
    ClickAt(kOnLine);
    EXPECT_EQ(Request().restriction, &Doc());
    Use(1);
    ClickAt({30, 20});  // another drawing: not delivered
    EXPECT_EQ(Request().prompt, 38);
    Use(0);
    ClickAt({30, 20});
    EXPECT_EQ(Request().prompt, 17);
    EXPECT_EQ(Request().restriction, &Doc());
    EXPECT_EQ(Written().size(), 1u);
    EXPECT_TRUE(Elements(~0u, 1).empty());
}

}  // namespace
