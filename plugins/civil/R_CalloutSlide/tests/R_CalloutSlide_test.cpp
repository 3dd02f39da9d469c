// The balloon slide run through the real engine: the junction of the leader follows the foot of
// the clicked point on the last arrowed segment, and the rest of the leader and the mark move
// with it.
#include "plugins/civil/balloon/BalloonMessages.h"
#include "plugins/civil/balloon/tests/BalloonPluginTest.h"

namespace {

class R_CalloutSlideTest : public BalloonPluginTest {
protected:
    void SetUp() override {
        BalloonPluginTest::SetUp();
        ASSERT_TRUE(Start("R_CalloutSlide.so", 49503));
    }
};

// Leader (0,0) -> (20,20) arrowed, then (40,20); the slide line is the diagonal y = x.
TEST_F(R_CalloutSlideTest, MovesTheJunctionToTheFootOfThePoint) {
    struct Case {
        const char* name;
        CKivPoint click;
        CKivPoint junction;
    } cases[] = {
        {"beyond the junction: longer", {25, 35}, {30, 30}},
        {"between: shorter", {5, 15}, {10, 10}},
        {"behind the tip: reversed", {-5, -15}, {-10, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (CKivObject* g : Groups()) LX_dbset_delete(&Doc(), g);
        PutBalloon({{0, 0}, {20, 20}, {40, 20}}, 1, 0);
        const int steps = UndoSteps();
        ClickAt({5, 5});
        EXPECT_EQ(Request().prompt, 37);
        EXPECT_EQ(Request().restriction, &Doc());
        MoveTo(c.click);  // feedback for the moved balloon
        ClickAt(c.click);
        const CRebarBalloon b = Balloon();
        const CKivPoint shift = c.junction - CKivPoint(20, 20);
        ExpectPoints(b, {{0, 0}, c.junction, CKivPoint(40, 20) + shift});
        EXPECT_EQ(b.arrowedCount, 1);
        EXPECT_EQ(UndoSteps(), steps + 1);
        EXPECT_EQ(Selected(), 0);
    }
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(R_CalloutSlideTest, RefusesWhatCannotSlide) {
    // No arrowed segment: no line to slide along, which the drawing does not make plain.
    PutBalloon({{0, 0}, {20, 20}}, 0, 0);
    ClickAt({10, 10});
    EXPECT_EQ(Request().prompt, 210);
    EXPECT_EQ(Beeps(), 1);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages().back(), balloon_message::kNoArrowedSegment);

    // A fabrication balloon has no leader at all.
    for (CKivObject* g : Groups()) LX_dbset_delete(&Doc(), g);
    PutBalloon({{0, 0}}, 0, 0, 4500);
    PickBalloon();
    EXPECT_EQ(Request().prompt, 210);
    EXPECT_EQ(Beeps(), 2);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages().back(), balloon_message::kRebarOnly);

    for (CKivObject* g : Groups()) LX_dbset_delete(&Doc(), g);
    PutBalloon({{0, 0}, {20, 20}}, 1, 0);
    ClickAt({10, 10});
    // A point whose foot is the junction moves nothing.
    ClickAt({30, 10});
    EXPECT_EQ(Request().prompt, 37);
    EXPECT_EQ(Beeps(), 3);
    EXPECT_EQ(Messages().size(), 2u);  // the point shows itself why
    ExpectPoints(Balloon(), {{0, 0}, {20, 20}});
    Cancel();
    EXPECT_EQ(Request().prompt, 210);
    EXPECT_EQ(Selected(), 0);
}

}  // namespace
