// The centred rectangle run through the real engine: sizes typed or measured, one rectangle and
// one undo step per click, the angle guide's tilt, the sizes kept for the next start, and the
// drawing the rectangle goes into.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/elements/CKivObject.h"
#include "model/settings/CKivInst.h"
#include "plugins/frame/tests/KivPluginHarness.h"

namespace {

class E_MidBoxTest : public KivPluginHarness {
protected:
    void SetUp() override {
        KivPluginHarness::SetUp();
        ASSERT_TRUE(Start("E_MidBox.so", 49104));
    }
    void ExpectRectangle(const std::vector<CKivLine>& lines, std::size_t first,
                         const CKivPoint (&corners)[4]) {
        ASSERT_GE(lines.size(), first + 4);
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_POINT_NEAR(lines[first + i].p1, corners[i], 1e-9);
            EXPECT_POINT_NEAR(lines[first + i].p2, corners[(i + 1) % 4], 1e-9);
        }
    }
};

TEST_F(E_MidBoxTest, PlacesARectangleAtEveryClickEachOneUndoStep) {
    EXPECT_EQ(Request().prompt, 82);
    EXPECT_EQ(Request().flags, RQ_FREE_POINT | RQ_NO_CURSOR | RQ_DEFAULT_VALUE);
    TypeLength(40);
    EXPECT_EQ(Request().prompt, 81);
    TypeLength(20);
    EXPECT_EQ(Request().prompt, 37);
    ClickAt({100, 50});
    ClickAt({-100, -50});
    EXPECT_EQ(Request().prompt, 37);  // stays for the next rectangle

    const std::vector<CKivLine> lines = Lines();
    ASSERT_EQ(lines.size(), 8u);
    ExpectRectangle(lines, 0, {{120, 60}, {80, 60}, {80, 40}, {120, 40}});
    ExpectRectangle(lines, 4, {{-80, -40}, {-120, -40}, {-120, -60}, {-80, -60}});
    EXPECT_EQ(UndoSteps(), 2);
    EXPECT_EQ(Beeps(), 0);

    Undo();
    EXPECT_EQ(Lines().size(), 4u);
    ExpectRectangle(Lines(), 0, {{120, 60}, {80, 60}, {80, 40}, {120, 40}});
}

TEST_F(E_MidBoxTest, TiltsTheRectangleByTheAngleGuideStart) {
    const double c = std::sqrt(3.0) / 2.0;  // cos 30
    struct Case {
        double start;
        CKivPoint corners[4];
    } cases[] = {
        {0, {{10, 5}, {-10, 5}, {-10, -5}, {10, -5}}},
        // (±10, ±5) turned by 30 degrees.
        {30,
         {{10 * c - 2.5, 5 + 5 * c},
          {-10 * c - 2.5, -5 + 5 * c},
          {-10 * c + 2.5, -5 - 5 * c},
          {10 * c + 2.5, 5 - 5 * c}}},
    };
    TypeLength(20);
    TypeLength(10);
    std::size_t first = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.start);
        Inst().Tool.LimitStart = CKivAngle(k.start, 0);
        ClickAt({0, 0});
        ExpectRectangle(Lines(), first, k.corners);
        first += 4;
    }
}

TEST_F(E_MidBoxTest, MeasuresAWidthBetweenTwoClicksAndOffersTheSizesAtTheNextStart) {
    EXPECT_DOUBLE_EQ(Request().defaultValue, 50);  // the built-in sizes first
    ClickAt({0, 100});    // a click is the first measuring point, not a distance
    EXPECT_EQ(Request().prompt, 82);
    EXPECT_EQ(Request().flags, RQ_NO_CURSOR);
    ClickAt({30, 100});
    EXPECT_EQ(Request().prompt, 81);
    EXPECT_DOUBLE_EQ(Request().defaultValue, 25);
    TypeLength(10);
    ClickAt({0, 0});
    ExpectRectangle(Lines(), 0, {{15, 5}, {-15, 5}, {-15, -5}, {15, -5}});

    End();
    ASSERT_TRUE(Start("E_MidBox.so", 49104));
    EXPECT_DOUBLE_EQ(Request().defaultValue, 30);
    TypeLength(30);
    EXPECT_DOUBLE_EQ(OfferedLength(), 30);
    EXPECT_DOUBLE_EQ(Request().defaultValue, 10);
}

TEST_F(E_MidBoxTest, CancelSteps) {
    Cancel();  // at the first step: silently stays
    EXPECT_EQ(Request().prompt, 82);
    EXPECT_EQ(Request().flags & RQ_DEFAULT_VALUE, RQ_DEFAULT_VALUE);
    TypeLength(40);
    ClickAt({0, 0});  // first point of a measured height
    EXPECT_EQ(Request().prompt, 81);
    EXPECT_EQ(Request().flags, RQ_NO_CURSOR);
    Cancel();         // back to the height
    EXPECT_EQ(Request().flags, RQ_NO_CURSOR | RQ_DEFAULT_VALUE);
    Cancel();         // the height goes back to the width, not to its measuring point
    EXPECT_EQ(Request().prompt, 82);
    EXPECT_EQ(Request().flags & RQ_DEFAULT_VALUE, RQ_DEFAULT_VALUE);
    TypeLength(40);
    TypeLength(20);
    Cancel();         // the centre goes back to the width
    EXPECT_EQ(Request().prompt, 82);
    EXPECT_EQ(Beeps(), 0);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(E_MidBoxTest, RefusesSizesOfNoLengthWithABeep) {
    TypeLength(0);
    TypeLength(-5);
    EXPECT_EQ(Beeps(), 2);
    EXPECT_EQ(Request().prompt, 82);
    ClickAt({10, 10});
    ClickAt({10, 10});  // the second measuring point on the first
    TypeLength(7);      // a typed value measures to the event's point: the first one again
    EXPECT_EQ(Beeps(), 4);
    EXPECT_EQ(Request().prompt, 82);
    ClickAt({10, 20});
    EXPECT_EQ(Request().prompt, 81);
    TypeLength(0);
    EXPECT_EQ(Beeps(), 5);
    EXPECT_EQ(Request().prompt, 81);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(E_MidBoxTest, WritesIntoTheDrawingTheCentreWasClickedIn) {
    OpenSecondDrawing();
    Doc(1).Paper.Scale = CKivScale(1, 5);
    TypeLength(40);
    TypeLength(20);
    Use(1);
    ClickAt({100, 50});
    EXPECT_TRUE(Elements(~0u, 0).empty());
    EXPECT_EQ(UndoSteps(0), 0);
    ExpectRectangle(Lines(1), 0, {{120, 60}, {80, 60}, {80, 40}, {120, 40}});
    EXPECT_EQ(UndoSteps(1), 1);
}

TEST_F(E_MidBoxTest, MeasuresOnlyBetweenClicksInOneDrawing) {
    OpenSecondDrawing();
    ClickAt({0, 0});
    Use(1);
    ClickAt({30, 0});
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(Request().prompt, 82);
    Use(0);
    ClickAt({30, 0});
    EXPECT_EQ(Request().prompt, 81);
}

TEST_F(E_MidBoxTest, ASavedSizeNoRectangleCanHaveGivesTheBuiltInOne) {
    struct Case {
        const char* saved;
        double offered;
    } cases[] = {{"12.5", 12.5}, {"-5", 50}, {"0", 50}, {"nan", 50}, {"abc", 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        End();
        WriteProfile(std::string("[E_MidBox.so]\r\nCenterBoxW=") + c.saved + "\r\n");
        ASSERT_TRUE(Start("E_MidBox.so", 49104));
        EXPECT_DOUBLE_EQ(Request().defaultValue, c.offered);
    }
}

}  // namespace
