// The shadow diagram command run through the real engine: building lines selected, the area
// framed, the dialog confirmed; the marks on the auxiliary layer and the lines joining them as
// one undo step, the dialog values kept in the profile, and the values it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/engine/lx/KivLx.h"
#include "base/CKivStream.h"
#include "model/elements/CKivObject.h"
#include "plugins/architecture/A_ShadowHours/CShadowModel.h"
#include "plugins/frame/tests/KivPluginHarness.h"

namespace {

enum { kThreshold = 1002, kTimeStep = 1003, kGridSpacing = 1004 };

class A_ShadowHoursTest : public KivPluginHarness {
protected:
    void SetUp() override {
        KivPluginHarness::SetUp();
        ASSERT_TRUE(Start("A_ShadowHours.so", 49700));
    }

    CKivObject* Building(const CKivPoint& p1, const CKivPoint& p2, const char* tag) {
        CKivLine line(p1, p2);
        CKivObject* e = LX_dbset_line(&Doc(), &line, 0);
        CKivStream text(tag);
        LX_dbset_tag(e, &text);
        return e;
    }
    double Profile(const char* key, const char* section = "") {
        CKivStream k(key), s(section);
        return LX_ini_get_double(&k, -999, &s);
    }
    void SetSite(const char* key, double value) {
        CKivStream k(key), s("ARC");
        LX_ini_set_double(&k, value, &s);
    }
    // Selects at the points, frames the area and answers the dialog with the values.
    void Run(const std::vector<CKivPoint>& picks, const CKivPoint& c1, const CKivPoint& c2,
             double threshold, double step, double grid) {
        for (const CKivPoint& p : picks) ClickAt(p);
        Enter();
        ClickAt(c1);
        ClickAt(c2);
        ASSERT_EQ(Request().prompt, 86);
        *Binding(kThreshold)->doubleVariable = threshold;
        *Binding(kTimeStep)->doubleVariable = step;
        *Binding(kGridSpacing)->doubleVariable = grid;
        AnswerDialog(1);
    }
    std::vector<CKivPoint> Marks() {
        std::vector<CKivPoint> out;
        for (const CKivObject* e : Elements(OB_MARK)) {
            CKivPoint p;
            int kind = 0;
            LX_dbget_mark(const_cast<CKivObject*>(e), &p, &kind);
            EXPECT_EQ(LX_dbget_layer(const_cast<CKivObject*>(e)), LX_get_layer_aux(&Doc()));
            out.push_back(p);
        }
        return out;
    }
};

TEST_F(A_ShadowHoursTest, DrawsTheThresholdLineNorthOfAWall) {
    // A long wall 5 paper mm high: 10 drawing units at the test drawing's 1:2.
    Building({-100000, 0}, {100000, 0}, "BLD5 5");
    const int before = UndoSteps();
    // Grid 2 paper mm: 4 units.
    Run({{0, 0}}, {-10, 1}, {10, 41}, 155, 10, 2);
    EXPECT_EQ(Beeps(), 0);
    EXPECT_EQ(Request().prompt, 121);
    EXPECT_EQ(Doc().GetSelectionList().GetCount(), 0);

    // The same threshold the model finds on its own.
    CShadowModel model;
    model.AddWall({-100000, 0}, 10, {100000, 0}, 10);
    model.SetSun(35, -23.45, 0, 10);
    const std::vector<CKivPoint> want = ThresholdMarks(model, {-10, 1}, {10, 41}, 4, 155);
    ASSERT_EQ(want.size(), 6u);
    const std::vector<CKivPoint> marks = Marks();
    ASSERT_EQ(marks.size(), want.size());
    for (std::size_t i = 0; i < marks.size(); ++i) EXPECT_POINT_NEAR(marks[i], want[i], 1e-9);
    // The marks joined from west to east, walls untouched.
    std::vector<CKivLine> lines = Lines();
    ASSERT_EQ(lines.size(), 1u + 5u);
    EXPECT_POINT_NEAR(lines[1].p1, want[0], 1e-9);
    EXPECT_POINT_NEAR(lines[5].p2, want[5], 1e-9);
    EXPECT_EQ(UndoSteps(), before + 1);
}

TEST_F(A_ShadowHoursTest, KeepsTheDialogValuesEvenWithNothingSelected) {
    EXPECT_DOUBLE_EQ(Profile("Jikan"), -999);
    Enter();  // an empty selection still goes on to the area
    ClickAt({0, 0});
    ClickAt({50, 50});
    EXPECT_DOUBLE_EQ(*Binding(kThreshold)->doubleVariable, 150);
    EXPECT_DOUBLE_EQ(*Binding(kTimeStep)->doubleVariable, 10);
    EXPECT_DOUBLE_EQ(*Binding(kGridSpacing)->doubleVariable, 3);
    *Binding(kThreshold)->doubleVariable = 120;
    *Binding(kTimeStep)->doubleVariable = 5;
    *Binding(kGridSpacing)->doubleVariable = 4;
    AnswerDialog(1);
    EXPECT_EQ(Request().prompt, 123);  // back at the second corner, told what to select
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(Elements(~0u).empty());
    EXPECT_DOUBLE_EQ(Profile("Jikan"), 120);
    EXPECT_DOUBLE_EQ(Profile("Kankaku"), 5);
    EXPECT_DOUBLE_EQ(Profile("Komakasa"), 4);

    // The next start offers them.
    End();
    ASSERT_TRUE(Start("A_ShadowHours.so", 49700));
    Enter();
    ClickAt({0, 0});
    ClickAt({50, 50});
    EXPECT_DOUBLE_EQ(*Binding(kThreshold)->doubleVariable, 120);
    EXPECT_DOUBLE_EQ(*Binding(kGridSpacing)->doubleVariable, 4);
}

// Lines that are no building lines give no shadow: instead of an empty diagram the user learns
// which lines the command needs and how they are marked.
TEST_F(A_ShadowHoursTest, SaysWhichLinesItNeedsWhenNoneIsABuilding) {
    // Not tagged, one height only, a negative height, another prefix.
    const char* tags[] = {"", "BLD5", "BLD5 -1", "BLD-2 4", "bld5 5", "BLDx 5"};
    double y = 0;
    std::vector<CKivPoint> picks;
    for (const char* tag : tags) {
        Building({-1000, y}, {1000, y}, tag);
        picks.push_back({0, y});
        y += 20;
    }
    Run(picks, {-10, -10}, {10, 110}, 30, 10, 2);
    EXPECT_EQ(Beeps(), 1);
    ASSERT_EQ(Messages().size(), 1u);
    // CP932: the tag to give them and the tag a drawn line has now.
    EXPECT_NE(Messages()[0].find("\x81uBLD \x8d\x82\x82\xb3" "1 \x8d\x82\x82\xb3" "2\x81v"),
              std::string::npos);
    EXPECT_NE(Messages()[0].find("tagLine"), std::string::npos);
    EXPECT_EQ(Request().prompt, 123);
    EXPECT_TRUE(Marks().empty());
    EXPECT_EQ(Lines().size(), std::size(tags));
    EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(A_ShadowHoursTest, RefusesValuesWithoutEnd) {
    Building({-1000, 0}, {1000, 0}, "BLD5 5");
    struct Case {
        const char* what;
        double step, grid;
    };
    const Case cases[] = {
        {"no time step", 0, 2}, {"negative time step", -10, 2}, {"time step of a second", 1.0 / 60, 2},
        {"no grid", 10, 0}, {"negative grid", 10, -1}, {"grid too fine for the area", 10, 1e-5},
        {"not a number", std::nan(""), 2},
    };
    Run({{0, 0}}, {-10, 1}, {10, 41}, 150, 10, 2);  // a valid run first: one undo step
    const int steps = UndoSteps();
    ClickAt({0, 0});
    Enter();
    ClickAt({-10, 1});
    ClickAt({10, 41});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int beeps = Beeps();
        *Binding(kTimeStep)->doubleVariable = c.step;
        *Binding(kGridSpacing)->doubleVariable = c.grid;
        AnswerDialog(1);
        EXPECT_EQ(Beeps(), beeps + 1);
        EXPECT_EQ(Request().prompt, 86);
    }
    EXPECT_EQ(UndoSteps(), steps);
    // A refused value is not kept.
    EXPECT_DOUBLE_EQ(Profile("Kankaku"), 10);
}

TEST_F(A_ShadowHoursTest, RefusesASiteOutsideTheGlobe) {
    Building({-1000, 0}, {1000, 0}, "BLD5 5");
    struct Case {
        const char* key;
        double value;
    };
    const Case cases[] = {{"NitIdo", 91}, {"NitIdo", -120}, {"NitHid", 30}, {"NitHid", -24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.value);
        SetSite("NitIdo", 35);
        SetSite("NitHid", -23.45);
        SetSite(c.key, c.value);
        const int beeps = Beeps();
        Run({{0, 0}}, {-10, 1}, {10, 41}, 150, 10, 2);
        EXPECT_EQ(Beeps(), beeps + 1);
        EXPECT_EQ(Request().prompt, 86);
        EXPECT_TRUE(Marks().empty());
        // Back to a new selection for the next case.
        AnswerDialog(0);
        Cancel();
        Cancel();
        ASSERT_EQ(Request().prompt, 121);
    }
}

TEST_F(A_ShadowHoursTest, CancelStepsBack) {
    Building({-1000, 0}, {1000, 0}, "BLD5 5");
    ClickAt({0, 0});
    Cancel();  // finishes the selection as Enter does
    EXPECT_EQ(Request().prompt, 122);
    EXPECT_EQ(Doc().GetSelectionList().GetCount(), 1);
    ClickAt({-10, 1});
    ClickAt({10, 41});
    EXPECT_EQ(Request().prompt, 86);
    AnswerDialog(0);
    EXPECT_EQ(Request().prompt, 123);
    Cancel();
    EXPECT_EQ(Request().prompt, 122);
    Cancel();
    EXPECT_EQ(Request().prompt, 121);
    EXPECT_EQ(Doc().GetSelectionList().GetCount(), 0);
    EXPECT_EQ(Beeps(), 0);
    EXPECT_TRUE(Elements(OB_MARK).empty());
}

}  // namespace
