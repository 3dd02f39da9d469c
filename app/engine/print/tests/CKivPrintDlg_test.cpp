/*
 * Drives the print dialog through fake controls, so no window or printer is needed. The fixture
 * fills the print settings, builds the dialog on them and runs OnInitDialog; each test then edits
 * the controls and calls OnTimer, OnOK or OnCancel. The refresh writes straight into the shared
 * settings, which is why Cancel has to put the opening values back. The printer is just a value
 * passed in, so a test can turn the paper or make the printer fall silent between two calls.
 */
#include "app/engine/print/CKivPrintDlg.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/engine/settings/tests/KivFakeControls.h"
#include "model/settings/CKivInst.h"
#include "model/tests/KivSettingsProfile.h"

namespace {

// The size stays upright in both constants and only the orientation differs, so a sheet of 297 x
// 210 shows that the dialog did the turning.
const KivPrinterPaper kA4Portrait{1, {210.0, 297.0}, KIV_ORIENT_PORTRAIT};
const KivPrinterPaper kA4Landscape{1, {210.0, 297.0}, KIV_ORIENT_LANDSCAPE};
const KivPrinterPaper kNoPaper{};

using D = CKivPrintDlg;

// The dialog over an A3 landscape drawing's print settings, opened on an A4 portrait printer.
class CKivPrintDlgTest : public KivSettingsProfile {
protected:
    void SetUp() override {
        KivSettingsProfile::SetUp();
        inst = std::make_unique<CKivInst>();
        settings.PrintMagFlag = 2;
        settings.PrintRatio = 75.5;
        settings.PrintPaper = 4;
        dialog = std::make_unique<CKivPrintDlg>(&settings, &paper, *inst, kA4Portrait);
        dialog->OnInitDialog(controls);
    }
    void TearDown() override {
        // The dialog was built on *inst, so it goes first.
        dialog.reset();
        inst.reset();
        KivSettingsProfile::TearDown();
    }

    std::unique_ptr<CKivInst> inst;
    CKivCfPrint settings;
    CKivPoint paper{297.0, 420.0};  // A3, either way round
    // The second list is a radio group in button order: index 2, the opening PrintMagFlag, is the
    // button 4407.
    KivFakeControls controls{{D::kPrintAux, D::kPrintMono, D::kPrintVector, D::kPrintPaper,
                              D::kRatio, D::kRatioSpin, D::kSheetWidth, D::kSheetHeight},
                             {{D::kMagFlag, 4447, 4407}}};
    std::unique_ptr<CKivPrintDlg> dialog;
};

TEST_F(CKivPrintDlgTest, ShowsTheSettingsThePapersToPrintOnAndTheSheet) {
    EXPECT_EQ(controls.GetCount(D::kPrintPaper), inst->Paper.GetCount());
    EXPECT_EQ(controls.Utf8(D::kPrintPaper), "A3 -> A4");
    EXPECT_EQ(controls.GetRadio(D::kMagFlag), 2);
    EXPECT_EQ(controls.Utf8(D::kRatio), "75.5");
    EXPECT_EQ(controls[D::kRatioSpin].spinLower, 1);
    EXPECT_EQ(controls[D::kRatioSpin].spinUpper, 500);
    // The spin button holds whole numbers, so 75.5 shows as 75 there while the edit keeps the
    // fraction.
    EXPECT_EQ(controls[D::kRatioSpin].spinPosition, 75);
    EXPECT_EQ(controls.Utf8(D::kSheetWidth), "210");
    EXPECT_EQ(controls.Utf8(D::kSheetHeight), "297");

    // A paper size the list does not hold prints as "Free".
    paper = CKivPoint(100.0, 100.0);
    CKivPrintDlg other(&settings, &paper, *inst, kA4Portrait);
    other.OnInitDialog(controls);
    EXPECT_EQ(controls.Utf8(D::kPrintPaper), "Free -> A4");
}

TEST_F(CKivPrintDlgTest, RefreshReadsTheControlsAndFollowsThePrintersOrientation) {
    controls.SetRadio(D::kMagFlag, 0);
    controls.SetCheck(D::kPrintMono, 1);
    EXPECT_EQ(dialog->OnTimer(controls, kA4Landscape), D::kRefreshMs);
    EXPECT_EQ(settings.PrintMagFlag, 0);
    EXPECT_EQ(settings.PrintMono, 1);
    EXPECT_EQ(dialog->GetPrinterSheetSize(), CKivPoint(297.0, 210.0));
    EXPECT_EQ(controls.Utf8(D::kSheetWidth), "297");
    EXPECT_EQ(controls.Utf8(D::kSheetHeight), "210");
    // A printer that answers nothing leaves the last sheet.
    dialog->OnTimer(controls, kNoPaper);
    EXPECT_EQ(dialog->GetPrinterSheetSize(), CKivPoint(297.0, 210.0));
}

TEST_F(CKivPrintDlgTest, RefreshLeavesARatioBeingTypedAloneAndSaysNothing) {
    // The text already reads as 12, but rewriting it as "12" would take away the point just before
    // the user types the decimals.
    controls.SetText(D::kRatio, CKivStream("12."));
    dialog->OnTimer(controls, kA4Portrait);
    EXPECT_EQ(settings.PrintRatio, 12.0);
    EXPECT_EQ(controls.Utf8(D::kRatio), "12.");
    controls.SetText(D::kRatio, CKivStream("1x"));
    dialog->OnTimer(controls, kA4Portrait);
    // "1x" is no number, so the ratio stays at the 12 read by the refresh before.
    EXPECT_EQ(settings.PrintRatio, 12.0);
    EXPECT_EQ(controls.Utf8(D::kRatio), "1x");
    EXPECT_TRUE(controls.messages.empty());
    // OK does not take it: the user is told and the dialog stays.
    EXPECT_FALSE(dialog->OnOK(controls));
    EXPECT_EQ(controls.messages.size(), 1u);
    EXPECT_EQ(controls.focus, D::kRatio);
}

TEST_F(CKivPrintDlgTest, CancelPutsBackWhatTheRefreshesWrote) {
    controls.SetText(D::kRatio, CKivStream("50"));
    controls.SetCheck(D::kPrintAux, 1);
    controls.SetSelection(D::kPrintPaper, 2);
    dialog->OnTimer(controls, kA4Portrait);
    // Shows that the refresh did change the settings; without it the checks after OnCancel could
    // pass with nothing to undo.
    ASSERT_EQ(settings.PrintRatio, 50.0);
    dialog->OnCancel();
    EXPECT_EQ(settings.PrintRatio, 75.5);
    EXPECT_EQ(settings.PrintAux, 0);
    EXPECT_EQ(settings.PrintPaper, 4);
    EXPECT_EQ(settings.PrintMagFlag, 2);
}

TEST_F(CKivPrintDlgTest, OkKeepsWhatTheControlsSay) {
    // The blanks around the number are accepted and dropped.
    controls.SetText(D::kRatio, CKivStream(" 50 "));
    controls.SetRadio(D::kMagFlag, 1);
    controls.SetSelection(D::kPrintPaper, 3);
    ASSERT_TRUE(dialog->OnOK(controls));
    EXPECT_EQ(settings.PrintRatio, 50.0);
    EXPECT_EQ(settings.PrintMagFlag, 1);
    EXPECT_EQ(settings.PrintPaper, 3);
}

TEST_F(CKivPrintDlgTest, SheetIsZeroUntilThePrinterFirstAnswers) {
    CKivPrintDlg other(&settings, &paper, *inst, kNoPaper);
    // Without a first answer there is no last sheet to keep, so the size is zero. UpdatePaper
    // returns 0 for an unknown paper and 1 once it has a sheet.
    EXPECT_EQ(other.GetPrinterSheetSize(), CKivPoint(0.0, 0.0));
    EXPECT_EQ(other.UpdatePaper(kNoPaper), 0);
    EXPECT_EQ(other.UpdatePaper(kA4Landscape), 1);
    EXPECT_EQ(other.GetPrinterSheetSize(), CKivPoint(297.0, 210.0));
}

}  // namespace
