// The elliptic arc run through the real engine: its centre, radii, tilt and end directions
// typed or clicked, one undo step per arc, the way back by Cancel and the refused radii.
#include <gtest/gtest.h>

#include <numbers>
#include <string>

#include "plugins/frame/tests/KivPluginHarness.h"

namespace {

// Drives the elliptic arc plug-in as a user would, with clicks, typed lengths and typed angles,
// then checks the prompts, beeps, undo steps and ellipses that result. Input has a fixed order:
// centre, first radius, second radius, tilt, start, end. Start and end are entered as directions
// in the drawing, while the ellipse holds them measured from its tilt.
class E_ConicArcTest : public KivPluginHarness {
protected:
    void SetUp() override {
        KivPluginHarness::SetUp();
        // A fatal failure here makes gtest skip the test body, so no input is sent to a plug-in
        // that did not start.
        ASSERT_TRUE(Start("E_ConicArc.so", 49103));
    }
};

TEST_F(E_ConicArcTest, WritesTheArcWithItsAnglesFromTheTilt) {
    const int prompts[] = {38, 64, 65, 79, 61, 62};
    ClickAt({10, 20});
    EXPECT_EQ(Request().restriction, &Doc());
    TypeLength(30);
    TypeLength(15);
    TypeAngle(30);   // tilt
    // Stored as 30 - 30 = 0, and the end below as 120 - 30 = 90.
    TypeAngle(30);   // start, along the own axis
    EXPECT_EQ(Request().prompt, prompts[5]);
    TypeAngle(120);  // end, across it
    // After the end the plug-in asks for a centre again, ready for the next arc.
    EXPECT_EQ(Request().prompt, prompts[0]);

    const std::vector<CKivEllipse> arcs = Ellipses();
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_POINT_NEAR(arcs[0].oval.centre, CKivPoint(10, 20), 1e-9);
    EXPECT_POINT_NEAR(arcs[0].oval.radii, CKivPoint(30, 15), 1e-9);
    EXPECT_NEAR(arcs[0].oval.rotation.GetDeg(0), 30, 1e-9);
    EXPECT_NEAR(arcs[0].start.GetDeg(0), 0, 1e-9);
    EXPECT_NEAR(arcs[0].end.GetDeg(0), 90, 1e-9);
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_EQ(Beeps(), 0);

    Undo();
    EXPECT_TRUE(Ellipses().empty());
}

TEST_F(E_ConicArcTest, TakesRadiiAndAnglesFromClicksSeenFromTheCentre) {
    ClickAt({0, 0});
    ClickAt({20, 0});   // first radius 20
    // Only the distance from the centre counts for a radius, so a click below it gives 8, not -8.
    ClickAt({0, -8});   // second radius 8
    ClickAt({0, 5});    // tilt 90
    ClickAt({0, 50});   // start along the tilt: 0
    ClickAt({-50, 0});  // end 180 - 90
    const std::vector<CKivEllipse> arcs = Ellipses();
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_POINT_NEAR(arcs[0].oval.radii, CKivPoint(20, 8), 1e-9);
    EXPECT_NEAR(arcs[0].oval.rotation.GetDeg(0), 90, 1e-9);
    EXPECT_NEAR(arcs[0].start.GetDeg(0), 0, 1e-9);
    EXPECT_NEAR(arcs[0].end.GetDeg(0), 90, 1e-9);
}

// Equal directions leave 45 - 45 = 0 for both ends. The result must still be stored as an arc, not
// turned into a full oval.
TEST_F(E_ConicArcTest, StartAndEndAlongTheTiltStillGiveAnArc) {
    ClickAt({0, 0});
    TypeLength(30);
    TypeLength(15);
    TypeAngle(45);
    TypeAngle(45);
    TypeAngle(45);
    const std::vector<CKivEllipse> arcs = Ellipses();
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_TRUE(Elements(OB_OVAL).empty());
    EXPECT_POINT_NEAR(arcs[0].SP(), arcs[0].EP(), 1e-9);
    EXPECT_POINT_NEAR(arcs[0].SP(), CKivPoint(30 / std::numbers::sqrt2, 30 / std::numbers::sqrt2), 1e-9);
}

TEST_F(E_ConicArcTest, CancelGoesBackOneStepAndBeepsAtTheFirst) {
    Cancel();
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(Request().prompt, 38);
    ClickAt({0, 0});
    TypeLength(30);
    TypeLength(15);
    TypeAngle(10);
    // With the tilt given, the start is being asked; each Cancel reopens the step before it.
    const int back[] = {79, 65, 64, 38};
    for (int prompt : back) {
        Cancel();
        EXPECT_EQ(Request().prompt, prompt);
    }
    EXPECT_EQ(Beeps(), 1);
    EXPECT_TRUE(Elements(~0u).empty());
}

TEST_F(E_ConicArcTest, RefusesRadiiOfNoLength) {
    ClickAt({5, 5});
    TypeLength(0);
    EXPECT_EQ(Request().prompt, 64);
    TypeLength(12);
    TypeLength(-1);
    // The accepted 12 moved on to the second radius, so -1 and this click are refused there.
    ClickAt({5, 5});  // a click on the centre: distance 0
    EXPECT_EQ(Beeps(), 3);
    EXPECT_EQ(Request().prompt, 65);
}

TEST_F(E_ConicArcTest, ShowsTheRadiusWhileItIsAsked) {
    ClickAt({0, 0});
    MoveTo({6, 8});
    // The cursor at (6, 8) is hypot(6, 8) = 10 from the centre.
    EXPECT_NE(StatusText().Str().find(" R(10.000000)"), std::string::npos);
}

}  // namespace
