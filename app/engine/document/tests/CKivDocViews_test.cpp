/*
 * Checks the print scale a document derives from its print settings and paper size. Settings and
 * document are made anew for each test, and each case writes the fields directly, including values
 * that name no paper or have no width.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/engine/document/CKivDoc.h"
#include "model/settings/CKivInst.h"
#include "model/tests/KivSettingsProfile.h"

namespace {

class CKivDocViewsTest : public KivSettingsProfile {
protected:
    void SetUp() override {
        KivSettingsProfile::SetUp();
        inst = std::make_unique<CKivInst>();
        document = std::make_unique<CKivDoc>(*inst);
    }
    // The document was built on a reference to the settings, so it goes first.
    void TearDown() override {
        document.reset();
        inst.reset();
        KivSettingsProfile::TearDown();
    }
    std::unique_ptr<CKivInst> inst;
    std::unique_ptr<CKivDoc> document;
};

TEST_F(CKivDocViewsTest, PrintScaleFollowsThePrintSettings) {
    ASSERT_GT(inst->Paper.GetCount(), 0);
    const CKivPoint first = inst->Paper.GetSize(0);
    const CKivPoint a4(297.0, 210.0);
    // The smaller of the two ratios lets the drawing fit in both directions: a 420 by 210 paper
    // would give min(1.41, 1) = 1.
    const double fitted = std::min(first.x / a4.x, first.y / a4.y);
    // The print settings and the paper size come from the drawing's file.
    const struct {
        int flag, paper;
        double ratio;
        CKivPoint size;
        double want;
    } cases[] = {
        {2, 0, 50.0, a4, 0.5},
        {1, 0, 100.0, a4, fitted},
        {1, -1, 100.0, a4, 1.0},     // no such paper
        {1, 9999, 100.0, a4, 1.0},
        {1, 0, 100.0, {0.0, 210.0}, 1.0},  // a paper of no size
        {0, 0, 100.0, a4, 1.0},      // the printer has not been asked yet
        {7, 0, 50.0, a4, 1.0},
    };
    // Flag 2 takes the ratio as a percentage and flag 1 fits to the paper; whatever cannot be
    // worked out falls back to 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flag << " " << c.paper << " " << c.size.x);
        document->Print.PrintMagFlag = c.flag;
        document->Print.PrintPaper = c.paper;
        document->Print.PrintRatio = c.ratio;
        document->Paper.PaperSize = c.size;
        EXPECT_DOUBLE_EQ(document->GetPrintScale(), c.want);
    }
}

}  // namespace
