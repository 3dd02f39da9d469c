// The balloon flip run through the real engine: each pick turns a rebar balloon half round as
// one undo step; anything else is refused.
#include <string>
#include <vector>

#include "plugins/civil/balloon/BalloonMessages.h"
#include "plugins/civil/balloon/tests/BalloonPluginTest.h"

namespace {

class R_CalloutFlipTest : public BalloonPluginTest {
protected:
    void SetUp() override {
        BalloonPluginTest::SetUp();
        ASSERT_TRUE(Start("R_CalloutFlip.so", 49505));
    }
};

TEST_F(R_CalloutFlipTest, FlippingTwiceGivesTheBalloonBack) {
    PutBalloon({{0, 0}, {20, 20}}, 1, 0);
    const std::vector<CKivLine> before = Lines();
    const int steps = UndoSteps();

    ClickAt({10, 10});
    CRebarBalloon flipped = Balloon();
    EXPECT_NEAR(flipped.direction.GetDeg(0), 180, 1e-9);
    ExpectPoints(flipped, {{0, 0}, {20, 20}});
    EXPECT_EQ(flipped.arrowedCount, 1);
    // The underline leaves the leader end to the left now.
    EXPECT_LT(Lines().back().p2.x, 20);
    EXPECT_EQ(UndoSteps(), steps + 1);

    ClickAt({10, 10});
    const std::vector<CKivLine> after = Lines();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_POINT_NEAR(after[i].p1, before[i].p1, 1e-7);
        EXPECT_POINT_NEAR(after[i].p2, before[i].p2, 1e-7);
    }
    EXPECT_EQ(Request().prompt, 210);
    EXPECT_EQ(Beeps(), 0);
}

// Two flips leave every balloon a flip takes where it was; a fabrication balloon is not taken
// and says why.
TEST_F(R_CalloutFlipTest, FlipAndBackReturnsEveryBalloonToItsPlace) {
    for (const BalloonKind& k : kBalloonKinds) {
        for (double direction : {0.0, 90.0, -90.0, 180.0, 135.0, -30.0}) {
            SCOPED_TRACE(std::string(k.what) + " at " + std::to_string(direction));
            for (CKivObject* g : Groups()) LX_dbset_delete(&Doc(), g);
            PutBalloon(k.points, k.arrowed, direction, k.total);
            const std::vector<CKivPoint> before = Place();
            const int beeps = Beeps();
            const std::size_t messages = Messages().size();
            for (int flip = 0; flip < 2; ++flip) PickBalloon();
            ExpectPlace(before);
            if (k.total > 0) {
                EXPECT_EQ(Beeps(), beeps + 2);
                ASSERT_EQ(Messages().size(), messages + 2);
                EXPECT_EQ(Messages().back(), balloon_message::kFlipRebarOnly);
            } else {
                EXPECT_EQ(Beeps(), beeps);
                EXPECT_EQ(Messages().size(), messages);
            }
        }
    }
}

TEST_F(R_CalloutFlipTest, RefusesFabricationBalloonsSayingWhy) {
    PutBalloon({{0, 0}}, 0, 0, 4500);
    PickBalloon();
    EXPECT_EQ(Beeps(), 1);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages().front(), balloon_message::kFlipRebarOnly);
    int kind = 0;
    Balloon(&kind);
    EXPECT_EQ(kind, CRebarBalloon::kFabrication);
    EXPECT_EQ(UndoSteps(), 1);
}

}  // namespace
