// The row copy run through the real engine: copies along the row, one undo step each, into the
// same or another drawing, and the counts and steps it refuses.
#include <gtest/gtest.h>

#include "app/engine/lx/KivLx.h"
#include "model/settings/CKivConfig.h"
#include "model/settings/CKivInst.h"
#include "plugins/frame/tests/KivPluginHarness.h"

namespace {

class E_ArrayRowTest : public KivPluginHarness {
protected:
    void SetUp() override {
        KivPluginHarness::SetUp();
        // Clicks land where they are given: the fixture's lines would catch them otherwise.
        ClickExactly();
        ASSERT_TRUE(Start("E_ArrayRow.so", 49300));
        Draw({{0, 0}, {4, 0}});
        Draw({{0, 100}, {4, 100}});
    }
    void Draw(const CKivLine& line, int drawing = 0) {
        CKivLine copy = line;
        ASSERT_NE(LX_dbset_line(&Doc(drawing), &copy, 0), nullptr);
        LX_dbset_count(&Doc(drawing));
    }
    void Select(const CKivPoint& on) {
        ClickAt(on);
        Enter();
    }
    void Count(int n) {
        ASSERT_NE(Binding(1029), nullptr);
        *Binding(1029)->intVariable = n;
        AnswerDialog(1);
    }
    // The whole run: selection, base point, count, row start and step point.
    void Row(const CKivPoint& on, const CKivPoint& base, int n, const CKivPoint& start,
             const CKivPoint& next) {
        Select(on);
        ClickAt(base);
        Count(n);
        ClickAt(start);
        ClickAt(next);
    }
};

TEST_F(E_ArrayRowTest, CopiesAlongTheRowOneUndoStepEach) {
    Row({2, 0}, {0, 0}, 3, {10, 0}, {15, 0});
    const std::vector<CKivLine> lines = Lines();
    ASSERT_EQ(lines.size(), 5u);
    const double starts[] = {10, 15, 20};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_POINT_NEAR(lines[2 + k].p1, CKivPoint(starts[k], 0), 1e-9);
        EXPECT_POINT_NEAR(lines[2 + k].p2, CKivPoint(starts[k] + 4, 0), 1e-9);
    }
    EXPECT_EQ(UndoSteps(), 2 + 3);
    EXPECT_EQ(Beeps(), 0);
    // Back at the selection, which stays for the next run.
    EXPECT_EQ(Request().prompt, 17);
    EXPECT_EQ(Doc().GetSelectionList().GetCount(), 1);
    Undo();
    EXPECT_EQ(Lines().size(), 4u);
}

TEST_F(E_ArrayRowTest, ASecondRunCopiesOnlyItsOwnSelection) {
    Row({2, 0}, {0, 0}, 1, {0, 10}, {0, 20});
    LX_select_reset(&Doc(), nullptr);
    Row({2, 100}, {0, 100}, 1, {0, 50}, {0, 60});
    const std::vector<CKivLine> lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_POINT_NEAR(lines[3].p1, CKivPoint(0, 50), 1e-9);
}

// A second drawing of another scale and grid origin: the base point of the copy lands on the
// clicked point, and the copy keeps its size in drawing units.
TEST_F(E_ArrayRowTest, CopiesIntoAnotherDrawingOntoTheClickedPoints) {
    OpenSecondDrawing();
    Doc(1).Paper.Scale = CKivScale(1, 5);
    CKivPoint origin(30, -20);
    LX_set_original(&Doc(1), &origin);
    Select({2, 0});
    ClickAt({1, 0});
    Count(2);
    Use(1);
    ClickAt({50, 50});
    ClickAt({50, 70});
    const std::vector<CKivLine> copies = Lines(1);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_POINT_NEAR(copies[0].p1, CKivPoint(49, 50), 1e-9);
    EXPECT_POINT_NEAR(copies[0].p2, CKivPoint(53, 50), 1e-9);
    EXPECT_POINT_NEAR(copies[1].p1, CKivPoint(49, 70), 1e-9);
    EXPECT_EQ(UndoSteps(1), 2);
    EXPECT_EQ(Lines(0).size(), 2u);
}

TEST_F(E_ArrayRowTest, RefusesRowsThatPlaceNothingOrStackTheCopies) {
    Select({2, 0});
    ClickAt({0, 0});
    for (int count : {0, -3, 10001}) {
        SCOPED_TRACE(count);
        const int before = Beeps();
        Count(count);
        EXPECT_EQ(Beeps(), before + 1);
        EXPECT_EQ(Request().prompt, 106);
    }
    Count(2);
    ClickAt({10, 0});
    ClickAt({10, 0});  // a step of nothing
    EXPECT_EQ(Beeps(), 4);
    EXPECT_EQ(Request().prompt, 16);
    EXPECT_EQ(Lines().size(), 2u);
}

TEST_F(E_ArrayRowTest, CancelStepsBackAndAtTheStartBeeps) {
    Cancel();
    EXPECT_EQ(Beeps(), 1);
    Enter();  // nothing selected
    EXPECT_EQ(Beeps(), 2);
    EXPECT_EQ(Request().prompt, 17);
    Select({2, 0});
    ClickAt({0, 0});
    // The dialog's Escape clears the selection and asks for the base point again; the element
    // list stays, so the copy still takes the line.
    AnswerDialog(0);
    EXPECT_EQ(Request().prompt, 4);
    EXPECT_EQ(Doc().GetSelectionList().GetCount(), 0);
    ClickAt({0, 0});
    Count(1);
    ClickAt({0, 30});
    Cancel();
    EXPECT_EQ(Request().prompt, 15);
    ClickAt({0, 40});
    ClickAt({0, 50});
    ASSERT_EQ(Lines().size(), 3u);
    EXPECT_POINT_NEAR(Lines()[2].p1, CKivPoint(0, 40), 1e-9);
}

}  // namespace
