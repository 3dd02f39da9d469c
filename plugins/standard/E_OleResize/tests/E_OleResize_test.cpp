// The frame resize of an embedded object run through the real engine: the corner nearest to the
// first click dragged while the opposite one stays, in place and without an undo step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "app/engine/lx/KivLx.h"
#include "base/CKivRect.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivInst.h"
#include "plugins/frame/tests/KivPluginHarness.h"

namespace {

// Each test begins with one embedded object framed from (0,0) to (40,30) and the command waiting
// at its pick step.
class E_OleResizeTest : public KivPluginHarness {
protected:
    void SetUp() override {
        KivPluginHarness::SetUp();
        ClickExactly();
        // The process id in the name keeps test runs going on at the same time from sharing the
        // file.
        const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                           ("E_OleResize_" + std::to_string(::getpid()));
        std::ofstream(file) << "picture";
        ChooseFile(file.string());
        ole_ = LX_dbset_ole(&Doc(), &kFrame, 0);
        // Removed before the assertion, which leaves SetUp on failure and would otherwise leave
        // the file behind.
        std::filesystem::remove(file);
        ASSERT_NE(ole_, nullptr);
        LX_dbset_count(&Doc());
        ASSERT_TRUE(Start("E_OleResize.so", 49205));
    }
    CKivRect Frame() {
        CKivRect frame;
        int item = 0;
        LX_dbget_ole(ole_, &frame, &item);
        return frame;
    }

    CKivRect kFrame{CKivPoint(0, 0), CKivPoint(40, 30)};
    // Used again after each resize, which relies on the element being changed in place and not
    // replaced.
    CKivObject* ole_ = nullptr;
};

TEST_F(E_OleResizeTest, DragsTheNearestCornerAndKeepsTheOpposite) {
    struct Case {
        CKivPoint first, second;
        CKivRect want;
    };
    // In the second case (0,0) stays and the new corner crosses to its left, so the corners (0,0)
    // and (-10,50) must come back ordered as (-10,0) to (0,50).
    const Case cases[] = {
        {{39, 29}, {60, 50}, {{0, 0}, {60, 50}}},
        {{39, 29}, {-10, 50}, {{-10, 0}, {0, 50}}},
        {{1, 1}, {-5, -5}, {{-5, -5}, {40, 30}}},
        {{1, 29}, {-5, 40}, {{-5, 0}, {40, 40}}},
        {{39, 1}, {50, -10}, {{0, -10}, {50, 30}}},
    };
    CKivStream tag("tagMine");
    LX_dbset_tag(ole_, &tag);
    // Counted after the setup and the tag, so that only steps added by the resizes could change
    // it.
    const int steps = UndoSteps();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first.x << "," << c.first.y);
        // Undoes the previous case's resize; the pick at (0,15) needs the left edge back at x = 0.
        LX_resize_ole(ole_, &kFrame);
        ClickAt({0, 15});  // the frame's left edge
        ASSERT_EQ(Request().prompt, 46);
        EXPECT_EQ(Request().flags, RQ_FREE_POINT);
        ClickAt(c.first);
        ASSERT_EQ(Request().prompt, 77);
        EXPECT_EQ(Request().flags, RQ_NO_CURSOR);
        ClickAt(c.second);
        EXPECT_EQ(Request().prompt, 47);
        EXPECT_POINT_NEAR(Frame().p1, c.want.p1, 1e-9);
        EXPECT_POINT_NEAR(Frame().p2, c.want.p2, 1e-9);
    }
    EXPECT_EQ(Elements(OB_OLE).size(), 1u);
    EXPECT_EQ(LX_dbget_tag(ole_)->Str(), "tagMine");
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(E_OleResizeTest, RefusesAFrameWithoutWidthOrHeightAndStepsBack) {
    Cancel();  // at the pick
    EXPECT_EQ(Beeps(), 1);
    ClickAt({0, 15});
    ClickAt({39, 29});
    ClickAt({0, 50});  // above the kept corner: no width
    EXPECT_EQ(Beeps(), 2);
    EXPECT_EQ(Request().prompt, 77);
    // The refusal kept the step, so each cancel now goes back just one: from 77 to 46, then to 47.
    Cancel();
    EXPECT_EQ(Request().prompt, 46);
    Cancel();
    EXPECT_EQ(Request().prompt, 47);
    // Neither the refused point nor the cancels may have touched the stored frame.
    EXPECT_POINT_NEAR(Frame().p2, CKivPoint(40, 30), 1e-9);
}

}  // namespace
