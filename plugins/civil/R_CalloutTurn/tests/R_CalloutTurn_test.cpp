// The balloon turn run through the real engine: a balloon picked, then a line whose direction
// it takes; rebar and fabrication balloons alike.
#include <string>
#include <utility>
#include <vector>

#include "app/engine/lx/KivLx.h"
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

// A turn and the turn back leave every kind of balloon where it was, also through directions
// that fold its texts.
TEST_F(R_CalloutTurnTest, TurningAndBackReturnsEveryBalloonToItsPlace) {
    const double starts[] = {0, 150};
    const double turns[] = {180, 135, 91, 90, -90, -135, 30};
    // One line per direction, away from the balloons, picked at its middle.
    std::vector<std::pair<double, CKivPoint>> lines;
    for (double degrees : {0.0, 150.0, 180.0, 135.0, 91.0, 90.0, -90.0, -135.0, 30.0}) {
        const CKivPoint from(400, 150.0 * static_cast<double>(lines.size()));
        const CKivPoint to = from + CKivAngle(degrees, 0)._1ji(CKivPoint(100, 0));
        PutLine(from, to);
        lines.emplace_back(degrees, (from + to) / 2.0);
    }
    auto lineOf = [&lines](double degrees) {
        for (const auto& [d, middle] : lines)
            if (d == degrees) return middle;
        ADD_FAILURE() << degrees;
        return CKivPoint();
    };
    for (const BalloonKind& k : kBalloonKinds) {
        for (double start : starts) {
            for (double turn : turns) {
                SCOPED_TRACE(std::string(k.what) + ", from " + std::to_string(start) + " to " +
                             std::to_string(turn));
                for (CKivObject* g : Groups()) LX_dbset_delete(&Doc(), g);
                PutBalloon(k.points, k.arrowed, start, k.total);
                const std::vector<CKivPoint> before = Place();
                for (double direction : {turn, start}) {
                    PickBalloon();
                    ASSERT_EQ(Request().prompt, 208);
                    ClickAt(lineOf(direction));
                    ASSERT_EQ(Request().prompt, 210);
                }
                ExpectPlace(before);
            }
        }
    }
    EXPECT_EQ(Beeps(), 0);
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
