// The circle through two points run through the real engine: its centre clicked onto the
// bisector, or its radius typed with a choosing click between the two circles it allows.
#include <gtest/gtest.h>

#include <cmath>

#include "app/engine/lx/KivLx.h"
#include "model/settings/CKivConfig.h"
#include "plugins/frame/tests/KivPluginHarness.h"

namespace {

class E_RingPairTest : public KivPluginHarness {
protected:
    void SetUp() override {
        KivPluginHarness::SetUp();
        ASSERT_TRUE(Start("E_RingPair.so", 49102));
    }
    void Points() {
        ClickAt({0, 0});
        ClickAt({100, 0});
    }
    void ExpectCircle(const CKivPoint& centre, double radius) {
        ASSERT_EQ(Circles().size(), 1u);
        EXPECT_POINT_NEAR(Circles()[0].centre, centre, 1e-7);
        EXPECT_NEAR(Circles()[0].radius, radius, 1e-7);
    }
};

TEST_F(E_RingPairTest, ClickPutsTheCentreOnTheBisector) {
    Points();
    EXPECT_EQ(Request().prompt, 52);
    EXPECT_NE(Request().flags & RQ_NO_CURSOR, 0);
    ClickAt({70, 40});
    EXPECT_EQ(Request().prompt, 63);
    ExpectCircle({50, 40}, std::hypot(50, 40));
    // Later lengths are measured from the centre.
    EXPECT_POINT_NEAR(Doc().ChangePoint(KIV_PAPER_TO_REAL, Doc().GetReferencePoint()),
                      CKivPoint(50, 40), 1e-9);
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(E_RingPairTest, BisectorOfPointsCloseTogether) {
    ClickAt({0, 0});
    ClickAt({1e-5, 1e-5});
    ClickAt({0, 40});
    ExpectCircle({-19.999995, 20.000005}, std::hypot(19.999995, 20.000005));
}

TEST_F(E_RingPairTest, HalfTheDistanceGivesTheCircleOnTheDiameterAtOnce) {
    Points();
    TypeLength(50);
    EXPECT_EQ(Request().prompt, 63);
    ExpectCircle({50, 0}, 50);
}

// Far from the origin the two circles about the points touch only up to rounding: half the
// distance still gives the one circle on the diameter, from points in every direction.
TEST_F(E_RingPairTest, HalfTheDistanceHoldsAtDrawingScale) {
    ClickExactly();
    const CKivPoint p1(98765.4, 43210.9);
    for (int k = 0; k < 24; ++k) {
        SCOPED_TRACE(k);
        const CKivPoint p2 = p1 + CKivAngle(15.0 * k + 0.3, 0).Rotate() * 37.3;
        ClickAt(p1);
        ClickAt(p2);
        TypeLength(p1.Distance(p2) / 2);
        ASSERT_EQ(Request().prompt, 63);
        ASSERT_EQ(Circles().size(), static_cast<std::size_t>(k + 1));
        EXPECT_POINT_NEAR(Circles().back().centre, (p1 + p2) / 2.0, 1e-6);
    }
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(E_RingPairTest, RefusesRadiiThatCannotReachBothPoints) {
    Points();
    for (double r : {49.0, 0.0, -60.0}) TypeLength(r);
    EXPECT_EQ(Beeps(), 3);
    EXPECT_EQ(Request().prompt, 52);
    EXPECT_TRUE(Circles().empty());
}

// Radius 130: centres (50, 120) first, (50, -120) second. The circle passing nearer the click
// wins; a click as far from both, on the line through the points, takes the second.
TEST_F(E_RingPairTest, ClickChoosesBetweenTwoCentres) {
    struct Case {
        const char* name;
        CKivPoint click, centre;
    };
    const Case cases[] = {
        {"above", {50, 240}, {50, 120}},
        {"just above the chord", {50, 5}, {50, -120}},
        {"tie", {150, 0}, {50, -120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Points();
        TypeLength(130);
        ASSERT_EQ(Request().prompt, 28);
        ClickAt(c.click);
        EXPECT_EQ(Request().prompt, 63);
        ASSERT_FALSE(Circles().empty());
        EXPECT_POINT_NEAR(Circles().back().centre, c.centre, 1e-7);
        EXPECT_NEAR(Circles().back().radius, 130, 1e-9);
    }
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(E_RingPairTest, RefusesEqualPointsAndAChoiceOnEitherPoint) {
    ClickAt({0, 0});
    ClickAt({0, 0});
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(Request().prompt, 63);
    ClickAt({100, 0});
    TypeLength(130);
    ClickAt({0, 0});
    ClickAt({100, 0});
    EXPECT_EQ(Beeps(), 3);
    EXPECT_EQ(Request().prompt, 28);
    EXPECT_TRUE(Circles().empty());
}

TEST_F(E_RingPairTest, CancelStepsBackOneStepAndBeepsAtTheFirst) {
    Points();
    TypeLength(130);
    const int back[] = {52, 63, 63};
    for (int prompt : back) {
        Cancel();
        EXPECT_EQ(Request().prompt, prompt);
    }
    EXPECT_EQ(Request().restriction, nullptr);
    EXPECT_EQ(Beeps(), 0);
    Cancel();
    EXPECT_EQ(Beeps(), 1);
    EXPECT_TRUE(Circles().empty());
}

}  // namespace
