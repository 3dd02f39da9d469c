// The hexagon run through the real engine: its corners from centre, radius and rotation, one
// undo step per hexagon, no line ends on its sides, repeated placing and the way back by Cancel.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "base/CKivArrow.h"
#include "model/elements/CKivObLine.h"
#include "plugins/frame/tests/KivPluginHarness.h"

namespace {

class E_Polygon6Test : public KivPluginHarness {
protected:
    void SetUp() override {
        KivPluginHarness::SetUp();
        ASSERT_TRUE(Start("E_Polygon6.so", 49105));
    }
    // Six sides from the corner at `rotation` degrees, counter-clockwise.
    void ExpectHexagon(std::size_t first, const CKivPoint& centre, double r, double rotation) {
        const std::vector<CKivLine> lines = Lines();
        ASSERT_GE(lines.size(), first + 6);
        const auto corner = [&](int k) {
            const double a = (rotation + 60.0 * k) * std::numbers::pi / 180.0;
            return centre + CKivPoint(r * std::cos(a), r * std::sin(a));
        };
        for (int k = 0; k < 6; ++k) {
            SCOPED_TRACE(k);
            EXPECT_POINT_NEAR(lines[first + k].p1, corner(k), 1e-9);
            EXPECT_POINT_NEAR(lines[first + k].p2, corner(k + 1), 1e-9);
        }
    }
};

TEST_F(E_Polygon6Test, WritesTheHexagonFromTheCornerInTheRotationsDirection) {
    Doc().Style.ArrowType = CKivArrow(1, 2);
    ClickAt({40, 20});
    EXPECT_EQ(Request().prompt, 52);
    EXPECT_EQ(Request().restriction, &Doc());
    TypeLength(10);
    EXPECT_EQ(Request().prompt, 79);
    TypeAngle(30);
    EXPECT_EQ(Request().prompt, 38);

    ExpectHexagon(0, {40, 20}, 10, 30);
    EXPECT_EQ(UndoSteps(), 1);
    for (const CKivObject* e : Elements(OB_LINE)) {
        const CKivArrow& ends = static_cast<const CKivObLine*>(e)->GetArrow();
        EXPECT_EQ(ends.start, 0);
        EXPECT_EQ(ends.end, 0);
    }
    EXPECT_EQ(Doc().Style.ArrowType.start, 1);  // the drawing's line ends as they were
    EXPECT_EQ(Doc().Style.ArrowType.end, 2);
}

TEST_F(E_Polygon6Test, PlacesTheSameHexagonAtEveryFurtherClickEachOneUndoStep) {
    ClickAt({0, 0});
    ClickAt({0, 8});   // the radius as the distance of a click from the centre
    ClickAt({-5, 0});  // the rotation as a click's direction from the centre: 180
    ClickAt({100, 50});
    ClickAt({-100, 50});
    EXPECT_EQ(Request().prompt, 38);
    EXPECT_EQ(Lines().size(), 18u);
    ExpectHexagon(0, {0, 0}, 8, 180);
    ExpectHexagon(6, {100, 50}, 8, 180);
    ExpectHexagon(12, {-100, 50}, 8, 180);
    EXPECT_EQ(UndoSteps(), 3);

    Undo();
    EXPECT_EQ(Lines().size(), 12u);
}

TEST_F(E_Polygon6Test, CancelAtTheRepeatAsksTheRotationAgainWithoutWriting) {
    Cancel();  // at the first step: silently stays
    EXPECT_EQ(Request().prompt, 38);
    EXPECT_EQ(Request().restriction, nullptr);
    ClickAt({0, 0});
    TypeLength(10);
    TypeAngle(0);
    ClickAt({50, 50});  // a second hexagon; the reference point follows the click
    Cancel();
    EXPECT_EQ(Request().prompt, 79);
    ClickAt({0, -50});  // the direction from the first centre: -90
    EXPECT_EQ(Lines().size(), 12u);
    EXPECT_EQ(Request().prompt, 38);
    ClickAt({-50, 50});
    ExpectHexagon(12, {-50, 50}, 10, -90);
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(E_Polygon6Test, RefusesARadiusOfNoLength) {
    ClickAt({0, 0});
    TypeLength(0);
    TypeLength(-3);
    EXPECT_EQ(Beeps(), 2);
    EXPECT_EQ(Request().prompt, 52);
    Cancel();
    EXPECT_EQ(Request().prompt, 38);
}

TEST_F(E_Polygon6Test, ShowsTheRadiusWhileItIsAsked) {
    ClickAt({0, 0});
    MoveTo({3, 4});
    EXPECT_NE(StatusText().Str().find(" R(5.000000)"), std::string::npos);
}

TEST_F(E_Polygon6Test, WritesTheNumberOfCornersAtTheEnd) {
    End();
    EXPECT_NE(Written().find("[E_Polygon6.so]"), std::string::npos);
    EXPECT_NE(Written().find("Kaku=6"), std::string::npos);
}

}  // namespace
