// The balloon turn run through the real engine: a balloon picked, then a line whose direction
// it takes; rebar and fabrication balloons alike.
#include "app/engine/KivLx.h"
#include "base/CKivFont.h"
#include "base/CKivVoidList.h"
#include "plugins/civil/balloon/tests/BalloonPluginTest.h"

namespace {

class R_CalloutTurnTest : public BalloonPluginTest {
protected:
    void SetUp() override {
        BalloonPluginTest::SetUp();
        ASSERT_TRUE(Start("R_CalloutTurn.so", 49504));
    }
    // The angle of the balloon's label text.
    double LabelAngle() {
        CKivVoidList members;
        LX_dbget_compose(Groups().front(), &members);
        CKivPoint at;
        CKivFont font;
        CKivStream text;
        LX_dbget_text(static_cast<CKivObject*>(members.GetAt(members[3])), &at, &font,
                      &text);
        return font.angle.GetDeg(0);
    }
};

TEST_F(R_CalloutTurnTest, TurnsARebarBalloonToALineDrawnRightToLeftWithReadableTexts) {
    PutBalloon({{0, 0}, {20, 20}}, 1, 0);
    PutLine({100, 0}, {50, 0});
    ClickAt({10, 10});
    EXPECT_EQ(Request().prompt, 208);
    EXPECT_EQ(Request().restriction, &Doc());
    EXPECT_GT(Selected(), 0);
    ClickAt({75, 0});

    CRebarBalloon b = Balloon();
    EXPECT_NEAR(b.direction.GetDeg(0), 180, 1e-9);
    ExpectPoints(b, {{0, 0}, {20, 20}});
    EXPECT_NEAR(LabelAngle(), 0, 1e-9);  // folded, so it reads left to right
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(Request().prompt, 210);
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(R_CalloutTurnTest, TurnsAFabricationBalloonAboutItsPoint) {
    PutBalloon({{10, 10}}, 0, 0, 4500);
    PutLine({100, 0}, {100, 50});
    const CKivCircle mark = Circles().front();
    ClickAt(mark.centre + CKivPoint(mark.radius, 0));
    ClickAt({100, 25});

    int kind = 0;
    CRebarBalloon b = Balloon(&kind);
    EXPECT_EQ(kind, CRebarBalloon::kFabrication);
    EXPECT_EQ(b.totalLength, 4500);
    EXPECT_NEAR(b.direction.GetDeg(0), 90, 1e-9);
    ExpectPoints(b, {{10, 10}});
}

TEST_F(R_CalloutTurnTest, CancelAtTheLineBeepsAndReleasesTheBalloon) {
    PutBalloon({{0, 0}, {20, 20}}, 1, 0);
    Cancel();  // at the first step: silent
    EXPECT_EQ(Beeps(), 0);
    ClickAt({10, 10});
    Cancel();
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(Request().prompt, 210);
}

}  // namespace
