// The leader alignment run through the real engine: a rebar balloon, the bar line one of its
// arrow tips lies on, and a line giving the new direction.
#include "plugins/civil/balloon/tests/BalloonPluginTest.h"

namespace {

class R_CalloutAlignTest : public BalloonPluginTest {
protected:
    void SetUp() override {
        BalloonPluginTest::SetUp();
        ASSERT_TRUE(Start("R_CalloutAlign.so", 49502));
    }
};

// Tips (0,0), (5,5), (10,10), junction (30,20), one more point (40,20); bar line y = 0, second
// line vertical.
TEST_F(R_CalloutAlignTest, LinesTheTipsUpThroughTheJunctionInTheNewDirection) {
    PutBalloon({{0, 0}, {5, 5}, {10, 10}, {30, 20}, {40, 20}}, 3, 0);
    PutLine({-10, 0}, {-5, 0});
    PutLine({100, 0}, {100, 50});
    const int steps = UndoSteps();
    ClickAt({20, 15});
    EXPECT_EQ(Request().prompt, 207);
    EXPECT_EQ(Request().flags, RQ_FREE_POINT);
    ClickAt({-8, 0});
    EXPECT_EQ(Request().prompt, 208);
    ClickAt({100, 25});

    const CRebarBalloon b = Balloon();
    ExpectPoints(b, {{30, 0}, {30, 5}, {30, 10}, {30, 20}});
    EXPECT_EQ(b.arrowedCount, 3);
    EXPECT_NEAR(b.direction.GetDeg(0), 90, 1e-9);
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(Request().prompt, 210);
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(R_CalloutAlignTest, RefusesLinesThatCannotAlignAndCancelsStepByStep) {
    PutBalloon({{0, 0}, {10, 10}, {30, 10}}, 1, 0);
    PutLine({-10, 5}, {-5, 5});   // no tip on it
    PutLine({-10, 0}, {-5, 0});   // the bar line
    PutLine({50, -20}, {0, -20}); // parallel to it, the other way
    ClickAt({5, 5});
    const int balloonHighlight = Selected();
    ClickAt({-8, 5});
    EXPECT_EQ(Request().prompt, 207);
    EXPECT_EQ(Beeps(), 1);
    ClickAt({-8, 0});
    ClickAt({25, -20});
    EXPECT_EQ(Request().prompt, 208);
    EXPECT_EQ(Beeps(), 2);
    Cancel();
    EXPECT_EQ(Request().prompt, 207);
    EXPECT_EQ(Selected(), balloonHighlight);  // the bar line is released, the balloon not
    Cancel();
    EXPECT_EQ(Request().prompt, 210);
    EXPECT_EQ(Selected(), 0);
    ExpectPoints(Balloon(), {{0, 0}, {10, 10}, {30, 10}});
}

}  // namespace
