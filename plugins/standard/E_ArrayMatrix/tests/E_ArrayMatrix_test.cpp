// The grid copy run through the real engine: the order and places of the copies, one undo step
// each, grids of any size, and the counts and points it refuses.
#include <gtest/gtest.h>

#include "app/engine/lx/KivLx.h"
#include "model/settings/CKivInst.h"
#include "plugins/frame/tests/KivPluginHarness.h"

namespace {

class E_ArrayMatrixTest : public KivPluginHarness {
protected:
    void SetUp() override {
        KivPluginHarness::SetUp();
        ClickExactly();
        ASSERT_TRUE(Start("E_ArrayMatrix.so", 49301));
        CKivLine line({0, 0}, {2, 0});
        ASSERT_NE(LX_dbset_line(&Doc(), &line, 0), nullptr);
        LX_dbset_count(&Doc());
    }
    // Selection of the line, base point (0, 0) and the counts.
    void Prepare(int x, int y) {
        ClickAt({1, 0});
        Enter();
        ClickAt({0, 0});
        Counts(x, y);
    }
    void Counts(int x, int y) {
        ASSERT_NE(Binding(1030), nullptr);
        ASSERT_NE(Binding(1029), nullptr);
        *Binding(1030)->intVariable = x;
        *Binding(1029)->intVariable = y;
        AnswerDialog(1);
    }
    // The start points of the copies, in the order they were written.
    std::vector<CKivPoint> Copies(int drawing = 0) {
        std::vector<CKivPoint> out;
        for (const CKivLine& line : Lines(drawing)) out.push_back(line.p1);
        if (drawing == 0) out.erase(out.begin());
        return out;
    }
};

TEST_F(E_ArrayMatrixTest, CopiesColumnByColumnOneUndoStepEach) {
    Prepare(2, 3);
    ClickAt({10, 0});
    ClickAt({20, 5});
    const CKivPoint want[] = {{10, 0}, {10, 5}, {10, 10}, {20, 0}, {20, 5}, {20, 10}};
    const std::vector<CKivPoint> got = Copies();
    ASSERT_EQ(got.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_POINT_NEAR(got[i], want[i], 1e-9);
    EXPECT_EQ(UndoSteps(), 1 + 6);
    EXPECT_EQ(Beeps(), 0);
    EXPECT_EQ(Doc().GetSelectionList().GetCount(), 0);
    EXPECT_EQ(Request().prompt, 17);
}

// The positions are not kept in a table of their own, so a grid may hold any number of them.
TEST_F(E_ArrayMatrixTest, MakesGridsOfMoreThanAHundredCopies) {
    Prepare(11, 10);
    ClickAt({10, 0});
    ClickAt({13, 4});
    const std::vector<CKivPoint> got = Copies();
    ASSERT_EQ(got.size(), 110u);
    EXPECT_POINT_NEAR(got.back(), CKivPoint(10 + 10 * 3, 9 * 4), 1e-9);
}

TEST_F(E_ArrayMatrixTest, RefusesEmptyCountsAndPointsThatPlaceNothing) {
    ClickAt({1, 0});
    Enter();
    ClickAt({0, 0});
    struct Case {
        int x, y;
    };
    for (Case c : {Case{0, 3}, Case{2, 0}, Case{-1, 2}, Case{101, 100}}) {
        SCOPED_TRACE(testing::Message() << c.x << " x " << c.y);
        const int before = Beeps();
        Counts(c.x, c.y);
        EXPECT_EQ(Beeps(), before + 1);
        EXPECT_EQ(Request().prompt, 106);
    }
    Counts(2, 1);
    ClickAt({0, 0});  // the grid start on the base point
    EXPECT_EQ(Beeps(), 5);
    EXPECT_EQ(Request().prompt, 15);
    ClickAt({10, 0});
    ClickAt({0, 0});   // the spacing point on the base point
    ClickAt({10, 5});  // no spacing along x, where there are two columns
    EXPECT_EQ(Beeps(), 7);
    EXPECT_EQ(Request().prompt, 16);
    EXPECT_TRUE(Copies().empty());
    ClickAt({14, 0});  // rows need no y spacing when there is one row
    EXPECT_EQ(Copies().size(), 2u);
}

TEST_F(E_ArrayMatrixTest, CopiesIntoTheDrawingOfTheGridStartOnly) {
    OpenSecondDrawing();
    Prepare(1, 2);
    Use(1);
    ClickAt({30, 30});
    Use(0);
    ClickAt({30, 40});  // the spacing point in another drawing than the grid's
    EXPECT_EQ(Beeps(), 1);
    Use(1);
    ClickAt({30, 40});
    const std::vector<CKivPoint> got = Copies(1);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_POINT_NEAR(got[0], CKivPoint(30, 30), 1e-9);
    EXPECT_POINT_NEAR(got[1], CKivPoint(30, 40), 1e-9);
    EXPECT_EQ(UndoSteps(1), 2);
}

TEST_F(E_ArrayMatrixTest, CancelAtTheGridStartGoesBackToTheSelection) {
    Cancel();  // at the first step: beeps
    EXPECT_EQ(Beeps(), 1);
    Prepare(2, 2);
    Cancel();
    EXPECT_EQ(Request().prompt, 17);
    EXPECT_EQ(Doc().GetSelectionList().GetCount(), 0);
}

}  // namespace
