// The arc copy run through the real engine: copies turned with the step or keeping their
// orientation, scaled per copy, the full-circle spread, the settings it refuses and the
// switches it keeps in the profile.
#include <gtest/gtest.h>

#include "app/engine/lx/KivLx.h"
#include "model/settings/CKivInst.h"
#include "plugins/frame/tests/KivPluginHarness.h"

namespace {

class E_ArrayPolarTest : public KivPluginHarness {
protected:
    void SetUp() override {
        KivPluginHarness::SetUp();
        ClickExactly();
        ASSERT_TRUE(Start("E_ArrayPolar.so", 49302));
        CKivLine line({10, 0}, {14, 0});
        ASSERT_NE(LX_dbset_line(&Doc(), &line, 0), nullptr);
        LX_dbset_count(&Doc());
    }
    struct Settings {
        double factor = 1, degrees = 90;
        int count = 3, mode = 0, full = 0;
    };
    void Select() {
        ClickAt({12, 0});
        Enter();
    }
    void Answer(const Settings& s) {
        ASSERT_NE(Binding(1011), nullptr);
        *Binding(1011)->doubleVariable = s.factor;
        *Binding(1009)->doubleVariable = s.degrees;
        *Binding(1010)->intVariable = s.count;
        *Binding(1012)->intVariable = s.mode;
        *Binding(1008)->intVariable = s.full;
        AnswerDialog(1);
    }
    void Run(const Settings& s) {
        Select();
        Answer(s);
        ClickAt({0, 0});
    }
    std::vector<CKivLine> Copies() {
        std::vector<CKivLine> all = Lines();
        all.erase(all.begin());
        return all;
    }
};

TEST_F(E_ArrayPolarTest, TurnsEachCopyOneStepFurtherAsOneUndoStep) {
    struct Case {
        const char* name;
        double degrees;
        int full;
    };
    // With the full circle the step is 360 / (count + 1) whatever was typed.
    for (Case c : {Case{"typed", 90, 0}, Case{"full circle", 50, 1}}) {
        SCOPED_TRACE(c.name);
        Settings s;
        s.degrees = c.degrees;
        s.full = c.full;
        const int steps = UndoSteps();
        Run(s);
        const std::vector<CKivLine> got = Copies();
        ASSERT_EQ(got.size(), 3u);
        const CKivLine want[] = {{{0, 10}, {0, 14}}, {{-10, 0}, {-14, 0}}, {{0, -10}, {0, -14}}};
        for (int k = 0; k < 3; ++k) {
            EXPECT_POINT_NEAR(got[k].p1, want[k].p1, 1e-9);
            EXPECT_POINT_NEAR(got[k].p2, want[k].p2, 1e-9);
        }
        EXPECT_EQ(UndoSteps(), steps + 1);
        EXPECT_EQ(Doc().GetSelectionList().GetCount(), 0);
        EXPECT_EQ(Request().prompt, 17);
        Undo();
    }
    EXPECT_EQ(Beeps(), 0);
}

// The k-th copy keeps the orientation, is 2^k times as large, and its centre is the turned
// centre of the selection scaled about the centre by 2^k.
TEST_F(E_ArrayPolarTest, KeepingTheShapeCarriesTheCentreRoundAndScales) {
    Settings s;
    s.factor = 2;
    s.count = 2;
    s.mode = 1;
    Run(s);
    const std::vector<CKivLine> got = Copies();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_POINT_NEAR(got[0].p1, CKivPoint(-4, 24), 1e-9);
    EXPECT_POINT_NEAR(got[0].p2, CKivPoint(4, 24), 1e-9);
    EXPECT_POINT_NEAR(got[1].p1, CKivPoint(-56, 0), 1e-9);
    EXPECT_POINT_NEAR(got[1].p2, CKivPoint(-40, 0), 1e-9);
}

// Small sizes are sizes: the ninth copy at 0.1 per copy is 1e-9 times as large, and there.
TEST_F(E_ArrayPolarTest, ShrinksCopiesHoweverSmall) {
    Settings s;
    s.factor = 0.1;
    s.count = 9;
    Run(s);
    const std::vector<CKivLine> got = Copies();
    ASSERT_EQ(got.size(), 9u);
    EXPECT_NEAR(got.back().Length(), 4e-9, 1e-20);
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(E_ArrayPolarTest, RefusesSettingsWithoutCopiesOrSize) {
    Select();
    struct Case {
        const char* name;
        double factor;
        int count, full;
    };
    const Case cases[] = {
        {"no copies", 1, 0, 0},
        {"more copies than one run makes", 1, 10001, 0},
        {"full circle of -1 copies", 1, -1, 1},
        {"no size", 0, 3, 0},
        {"negative size", -2, 3, 0},
        {"sizes past any drawing", 1e10, 40, 0},
        {"sizes that vanish", 1e-200, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = Beeps();
        Settings s;
        s.factor = c.factor;
        s.count = c.count;
        s.full = c.full;
        Answer(s);
        EXPECT_EQ(Beeps(), before + 1);
        EXPECT_EQ(Request().prompt, 86);
    }
    EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(E_ArrayPolarTest, KeepsTheShapeChoiceAndFullCircleInTheProfile) {
    Settings s;
    s.mode = 1;
    s.full = 1;
    Select();
    Answer(s);
    End();
    ASSERT_TRUE(Start("E_ArrayPolar.so", 49302));
    Select();
    EXPECT_EQ(*Binding(1012)->intVariable, 1);
    EXPECT_EQ(*Binding(1008)->intVariable, 1);
}

TEST_F(E_ArrayPolarTest, CancelAtTheSelectionClearsItAndBeeps) {
    ClickAt({12, 0});
    Cancel();
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(Doc().GetSelectionList().GetCount(), 0);
    Select();
    Answer(Settings());
    Cancel();
    EXPECT_EQ(Request().prompt, 86);
    Cancel();
    EXPECT_EQ(Request().prompt, 17);
    EXPECT_EQ(Doc().GetSelectionList().GetCount(), 1);
}

}  // namespace
