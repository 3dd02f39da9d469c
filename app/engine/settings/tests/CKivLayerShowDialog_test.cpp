// The layer display dialog on scripted controls, the view's command around it, and the About
// box's texts.
#include "app/engine/settings/CKivLayerShowDialog.h"

#include <gtest/gtest.h>

#include "app/engine/settings/CKivAboutDlg.h"
#include "app/engine/settings/tests/KivFakeControls.h"
#include "app/engine/settings/tests/KivSettingsFixture.h"
#include "app/engine/view/CKivViewState.h"
#include "model/settings/CKivLayer.h"

namespace {

// The dialog's texts are CP932 bytes, so they are turned into UTF-8 before being compared with the
// literals of this file.
std::string Utf8(const CKivStream& text) { return kiv::platform::Cp932ToUtf8(text.Str()); }

// Three layers, each with a record at the same index as its row in the list. Layer 0 has both
// flags on, layer 1 is hidden and layer 2 is not searched, so selecting all three gives a mixed
// state for both boxes.
class CKivLayerShowDialogTest : public KivSettingsFixture {
protected:
    void SetUp() override {
        KivSettingsFixture::SetUp();
        doc_->Layer.RemoveAll();
        for (int i = 0; i < 3; ++i) doc_->Layer.Append();
        for (int i = 0; i < 3; ++i) records_.emplace_back(doc_->Layer.GetAt(i));
        records_[1].SetDisplay(0);
        records_[2].SetSearch(0);
    }
    // Plays the user's selection. The fake controls send no notifications themselves, so the rows
    // are written into the record first and the dialog is told afterwards, when it can read the
    // new selection.
    void Select(CKivLayerShowDialog& dialog, std::vector<int> rows) {
        controls_[CKivLayerShowDialog::kList].selected = std::move(rows);
        dialog.OnNotify(controls_, CKivLayerShowDialog::kList, KivPageNotify::SelChange);
    }
    // Sends the click without moving the check state of the box, so the state found in the box
    // afterwards is what the dialog itself set.
    void Click(CKivLayerShowDialog& dialog, std::int32_t box) {
        dialog.OnNotify(controls_, box, KivPageNotify::Clicked);
    }
    std::string Item(int row) { return Utf8(controls_[CKivLayerShowDialog::kList].items.at(row)); }

    std::vector<CKivDisplayer> records_;
    KivFakeControls controls_{{CKivLayerShowDialog::kList, CKivLayerShowDialog::kDisplay,
                               CKivLayerShowDialog::kSearch}};
};

TEST_F(CKivLayerShowDialogTest, ItemsMarkShownAndSearchedLayers) {
    CKivLayerShowDialog dialog(records_);
    dialog.OnInitDialog(controls_);
    // The first bracket holds D for a displayed layer and the second S for a searched one; a blank
    // takes the letter's place when the flag is off.
    EXPECT_EQ(Item(0), "[D][S]Layer 0");
    EXPECT_EQ(Item(1), "[ ][S]Layer 1");
    EXPECT_EQ(Item(2), "[D][ ]Layer 2");
}

// The first layer opens selected with its flags in the boxes, and the boxes act on it.
TEST_F(CKivLayerShowDialogTest, TheFirstLayerOpensSelectedWithItsFlagsInTheBoxes) {
    // With search off and display on, the two boxes must open with different states, 0 and 1,
    // which shows that each box reads its own flag.
    records_[0].SetSearch(0);
    CKivLayerShowDialog dialog(records_);
    dialog.OnInitDialog(controls_);
    EXPECT_EQ(controls_[CKivLayerShowDialog::kList].selected, std::vector<int>{0});
    EXPECT_EQ(controls_[CKivLayerShowDialog::kDisplay].check, 1);
    EXPECT_EQ(controls_[CKivLayerShowDialog::kSearch].check, 0);
    // The box goes from 0 to 1 for the selected layer 0. Layer 2 also has search off but is not
    // selected, so its flag has to stay 0.
    Click(dialog, CKivLayerShowDialog::kSearch);
    EXPECT_EQ(Item(0), "[D][S]Layer 0");
    EXPECT_EQ(records_[2].IsSearch(), 0);

    // Without layers nothing is selected and the boxes stay undetermined.
    std::vector<CKivDisplayer> none;
    KivFakeControls empty{{CKivLayerShowDialog::kList, CKivLayerShowDialog::kDisplay,
                           CKivLayerShowDialog::kSearch}};
    CKivLayerShowDialog(none).OnInitDialog(empty);
    EXPECT_TRUE(empty[CKivLayerShowDialog::kList].selected.empty());
    EXPECT_EQ(empty[CKivLayerShowDialog::kDisplay].check, CKivLayerShowDialog::kMixed);
}

TEST_F(CKivLayerShowDialogTest, ClicksGoFromMixedToOffThenOnThenOff) {
    CKivLayerShowDialog dialog(records_);
    dialog.OnInitDialog(controls_);
    // The display flags of the three rows are 1, 0 and 1, which agree on no single state.
    Select(dialog, {0, 1, 2});
    EXPECT_EQ(dialog.GetDisplayState(), CKivLayerShowDialog::kMixed);
    // The first click takes the mixed state to 0 for all the selected rows, the second takes 0 to
    // 1 and the third 1 back to 0.
    const int expected[] = {0, 1, 0};
    for (int state : expected) {
        Click(dialog, CKivLayerShowDialog::kDisplay);
        EXPECT_EQ(controls_[CKivLayerShowDialog::kDisplay].check, state);
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(records_[row].IsDisplay(), state);
            // Index 1 is the character inside the first bracket, for example the D of "[D][S]Layer
            // 0".
            EXPECT_EQ(Item(row)[1], state ? 'D' : ' ');
        }
    }
    // The items stay selected, and the search flags untouched.
    EXPECT_EQ(controls_[CKivLayerShowDialog::kList].selected, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(records_[2].IsSearch(), 0);
    // The search flags are 1, 1 and 0, which is mixed too, so one click clears all three and their
    // sum is 0.
    Click(dialog, CKivLayerShowDialog::kSearch);
    EXPECT_EQ(records_[0].IsSearch() + records_[1].IsSearch() + records_[2].IsSearch(), 0);
    EXPECT_EQ(Item(0), "[ ][ ]Layer 0");
}

TEST_F(CKivLayerShowDialogTest, WithNothingSelectedAClickChangesNoRecord) {
    CKivLayerShowDialog dialog(records_);
    dialog.OnInitDialog(controls_);
    Select(dialog, {0, 1});
    // Selecting two rows and then none checks that the dialog lets go of the earlier rows;
    // otherwise the click below would still reach records 0 and 1.
    Select(dialog, {});
    controls_[CKivLayerShowDialog::kDisplay].check = 1;  // the toolkit moved the box
    Click(dialog, CKivLayerShowDialog::kDisplay);
    EXPECT_EQ(records_[1].IsDisplay(), 0);
    EXPECT_EQ(records_[0].IsDisplay(), 1);
    // A box that stands for no layer goes back to undetermined, even though its state was 1 just
    // before the click.
    EXPECT_EQ(controls_[CKivLayerShowDialog::kDisplay].check, CKivLayerShowDialog::kMixed);
}

TEST_F(CKivLayerShowDialogTest, ViewCommandKeepsTheFlagsOnlyAfterOk) {
    CKivViewState view(*inst_);
    view.SetDocument(doc_.get());
    // The layers were appended to the document directly, so the view's records are brought into
    // line with them before the command runs.
    view.UpdateDisplayers();
    // Cancel comes first because it must leave the search flag of layer 1 on. The round with OK
    // then starts from the same flag and turns it off.
    for (int ok : {0, 1}) {
        SCOPED_TRACE(ok);
        // The script runs inside EditLayerDisplay, when the host is asked to show the dialog. It
        // captures the round's value of ok by reference, so it is set anew in each round.
        host_.layers = [&](CKivLayerShowDialog& dialog) {
            dialog.OnInitDialog(controls_);
            Select(dialog, {1});
            Click(dialog, CKivLayerShowDialog::kSearch);  // on -> off
            return ok ? 1 : 2;
        };
        // The command returns 1 after OK and 0 after a cancel, the same values the modified mark
        // of the document must have.
        EXPECT_EQ(CKivLayerShowDialog::EditLayerDisplay(view, *doc_), ok);
        // The layers' flags are saved with the drawing.
        EXPECT_EQ(doc_->IsModified(), ok);
        EXPECT_EQ(view.IsLayerSearchable(1), ok ? 0 : 1);
        // The layer keeps the flag through the next update of the view.
        EXPECT_EQ(doc_->Layer.GetAt(1)->IsSearch(), ok ? 0 : 1);
        view.UpdateDisplayers();
        EXPECT_EQ(view.IsLayerSearchable(1), ok ? 0 : 1);
    }
}

// Each text control starts with the name of a version value, and OnInitDialog replaces that name
// with the value itself. A key in the block is the common prefix followed by the name.
TEST(CKivAboutDlg, ShowsTheBlocksValuesOrTheErrorNumber) {
    KivVersionBlock block;
    const std::string key = KivVersionBlock::kStringFileInfo;
    block.values[key + "ProductName"] = "tavKiv";
    block.values[key + "FileDescription"] = "drafting";
    block.values[key + "FileVersion"] = "1.2";
    block.values[key + "LegalCopyright"] = "";  // empty counts as missing
    KivFakeControls form({1000, 1001, 1002, 1003});
    const char* names[] = {"FileDescription", "LegalCopyright", "FileVersion", "LegalTrademarks"};
    // The ids run from 1000 to 1003 in the order of the names, so 1001 asks for LegalCopyright and
    // 1003 for LegalTrademarks, which the block does not hold at all.
    for (int i = 0; i < 4; ++i) form[1000 + i].text = names[i];

    CKivAboutDlg(&block).OnInitDialog(form);
    EXPECT_EQ(Utf8(form.caption), "ﾊﾞｰｼﾞｮﾝ情報(tavKiv)");
    // An empty value and an absent one give the same text, so controls 1001 and 1003 are both
    // compared with it.
    const std::string error = "Error " + std::to_string(KivVersionBlock::kMissingValue);
    EXPECT_EQ(form.Utf8(1000), "drafting");
    EXPECT_EQ(form.Utf8(1001), error);
    EXPECT_EQ(form.Utf8(1002), "1.2");
    EXPECT_EQ(form.Utf8(1003), error);

    // A module without a block leaves the form as it is.
    KivFakeControls untouched({1000});
    untouched[1000].text = "FileDescription";
    CKivAboutDlg(nullptr).OnInitDialog(untouched);
    EXPECT_EQ(untouched.Utf8(1000), "FileDescription");

    // The program's own block fills every text, in Japanese where it is words.
    for (int i = 0; i < 4; ++i) form[1000 + i].text = names[i];
    // The names had to be written back into the controls first, since the earlier dialog overwrote
    // them with values and would leave no name to look up.
    CKivAboutDlg(&KivVersionBlock::Program()).OnInitDialog(form);
    EXPECT_EQ(Utf8(form.caption), "ﾊﾞｰｼﾞｮﾝ情報(tavKiv)");
    EXPECT_EQ(form.Utf8(1000), "tavKiv 土木・建築図面の二次元CAD");
    EXPECT_EQ(form.Utf8(1001), "著作権 (C) tavKiv 開発者");
    EXPECT_EQ(form.Utf8(1002), "1.0.0");
    EXPECT_EQ(form.Utf8(1003), "tavKiv は tavKiv 開発者の商標です。");
}

}  // namespace
