// The installation settings sheet and its pages, played through scripted controls: what each
// page shows, what it stores, the list pages' add and delete, and what Cancel puts back.
#include "app/engine/settings/CKivInstSheet.h"

#include <gtest/gtest.h>

#include "app/engine/settings/tests/KivFakeControls.h"
#include "app/engine/settings/tests/KivSettingsFixture.h"
#include "model/settings/CKivInst.h"

namespace {

// In each radio group the position counts from the first button, so 1233 is position 1 of the
// second group.
KivFakeControls ModeForm() {
    return KivFakeControls({1234, 1235, 1236, 2230, 40240, 40430}, {{1230, 1231}, {1232, 1233}});
}
KivFakeControls ToolForm() {
    return KivFakeControls({1210, 1211, 1215, 1216, 1217, 1218, 1219, 1220, 3227, 3228, 3229});
}
KivFakeControls FontForm() {
    KivFakeControls form({4436, 4437, 4457, 1021, 1022, 1023, 1024, 1025, 1026},
                         {{1027, 1028, 1029, 1030, 1031, 1032, 1033, 1034, 1035}});
    // Marks the combo box as one with an edit field, so a test can type a name that is not among
    // the items.
    form.Editable(4436);
    return form;
}
KivFakeControls ScaleForm() {
    KivFakeControls form({4460, 2206, 2207, 4458, 4459});
    form.Editable(4460);
    return form;
}
KivFakeControls SelectForm() {
    std::set<std::int32_t> ids = {4417, 4418, 4421, 4422, 4423, 4425, 2160, 2161};
    // The box ids come from the page itself, so the form has exactly the boxes the page works
    // with.
    for (std::int32_t id : CKivInstSelectPage::BoxIds()) ids.insert(id);
    KivFakeControls form(ids, {{4415, 4414, 4416}});
    form.Editable(4417);
    return form;
}

struct InstForms {
    KivFakeControls mode = ModeForm(), tool = ToolForm(), color = KivFakeControls({}),
                    font = FontForm(), scale = ScaleForm(), file = KivFakeControls({}),
                    select = SelectForm();
    void Attach(CKivInstSheet& sheet) {
        // Same order as the sheet's page indices, with an entry for each page up to kPageCount.
        KivFakeControls* all[] = {&mode, &tool, &color, &font, &scale, &file, &select};
        for (int i = 0; i < CKivInstSheet::kPageCount; ++i) sheet.SetControls(i, all[i]);
    }
};

// Gives the names in list order, so comparing two results also checks the order of the styles.
std::vector<std::string> StyleNames(const CKivInstFont& font) {
    std::vector<std::string> names;
    for (CKivNode* p = font.Styles.GetHeadPosition(); p;)
        names.push_back(kiv::platform::Cp932ToUtf8(font.Styles.GetNext(p)->name.Str()));
    return names;
}

class CKivInstSheetTest : public KivSettingsFixture {
protected:
    void SetUp() override {
        KivSettingsFixture::SetUp();
        CKivInstSheet::SetRememberedPage(0);
        // The sheet works on inst_ directly and gets pointers to forms_, so a test sees each store
        // in inst_ at once.
        sheet_ = std::make_unique<CKivInstSheet>(*inst_);
        forms_.Attach(*sheet_);
    }
    // Opens the sheet on a page, as the window does when the user picks its tab.
    void Open(int page) {
        sheet_->ShowPage(sheet_->GetStartPage());
        // A failed assertion here leaves only this helper; the test that called it goes on and
        // fails as a whole.
        ASSERT_TRUE(sheet_->ChangePage(page));
    }
    void Click(std::int32_t id) { sheet_->OnNotify(id, KivPageNotify::Clicked); }

    InstForms forms_;
    std::unique_ptr<CKivInstSheet> sheet_;
};

// The area value is the sum of its boxes: 5 is 1 + 4, so 1234 and 1236 are checked and 1235, worth
// 2, is clear. With none checked the sum is 0, which must be stored and not taken for a missing
// value.
TEST_F(CKivInstSheetTest, ModePageStoresTheAreaBoxesAsTheirSumEvenWhenNoneIsChecked) {
    inst_->Mode.Area = 5;
    inst_->Mode.Point = 3;
    Open(CKivInstSheet::kModePage);
    KivFakeControls& f = forms_.mode;
    EXPECT_EQ(f[1234].check, 1);
    EXPECT_EQ(f[1235].check, 0);
    EXPECT_EQ(f[1236].check, 1);
    // Item positions are the snap modes: 3 is the free point.
    ASSERT_EQ(f[2230].items.size(), 8u);
    EXPECT_EQ(f.Utf8(2230), "任意点");

    f[1234].check = 0;
    f[1236].check = 0;
    f[1233].check = 1;  // deselect
    f[1232].check = 0;
    EXPECT_TRUE(sheet_->OnOK());
    EXPECT_EQ(inst_->Mode.Area, 0);
    EXPECT_EQ(inst_->Mode.Select, 1);
}

// The backup edits 1219 and 1220 follow the check box 1218: they are disabled while it is clear
// and enabled by the click.
TEST_F(CKivInstSheetTest, ToolPageTakesTypedValuesAndCancelKeepsTheBackupCounter) {
    inst_->Tool.BackupFlag = 0;
    Open(CKivInstSheet::kToolPage);
    KivFakeControls& f = forms_.tool;
    EXPECT_FALSE(f[1219].enabled);
    EXPECT_FALSE(f[1220].enabled);
    EXPECT_EQ(f[3228].spinUpper, 50);
    f[1218].check = 1;
    Click(1218);
    EXPECT_TRUE(f[1219].enabled);
    f[1216].text = "720";  // beyond the spin range: taken as typed
    f[1219].text = "3";
    // Leaving the page stores what was typed, so the values are in inst_ before OK.
    ASSERT_TRUE(sheet_->ChangePage(CKivInstSheet::kColorPage));
    EXPECT_EQ(inst_->Tool.CircleDivide, 720);
    EXPECT_EQ(inst_->Tool.BackupCount, 3);

    // The counter moves on while the sheet is open. Cancel restores the other tool settings, such
    // as 72 for the circle, but must not set this one back to its value at opening.
    inst_->Tool.BackupNow = 2;  // commands started meanwhile
    sheet_->OnCancel();
    EXPECT_EQ(inst_->Tool.CircleDivide, 72);
    EXPECT_EQ(inst_->Tool.BackupFlag, 0);
    EXPECT_EQ(inst_->Tool.BackupNow, 2);
}

// Add, update and delete work on the installation's list at once, so Cancel has to rebuild the
// whole list, order included.
TEST_F(CKivInstSheetTest, FontPageAddsUpdatesAndDeletesByExactNameAndCancelRestoresTheList) {
    const std::vector<std::string> before = StyleNames(inst_->Font);
    Open(CKivInstSheet::kFontPage);
    KivFakeControls& f = forms_.font;
    EXPECT_EQ(f[4436].items.size(), before.size());

    f[4436].text = "Big";
    f[1023].text = "7";
    Click(4437);
    f[4436].text = "Small";
    f[1023].text = "2";
    Click(4437);
    f[4436].text = "Big";
    f[1023].text = "9";
    Click(4437);  // the name exists: its style changes
    ASSERT_EQ(inst_->Font.Styles.GetCount(), static_cast<int>(before.size()) + 2);
    // Big was added first, so it stands right after the original styles, at index before.size().
    // The update must change it in place: its height goes from 7 to 9 and the count stays at two
    // more than before.
    EXPECT_DOUBLE_EQ(inst_->Font.Styles.GetAt(inst_->Font.Styles[static_cast<int>(before.size())])
                         ->font.height,
                     9.0);
    f[4436].text = "Smal";  // not a name: nothing goes
    Click(4457);
    EXPECT_EQ(inst_->Font.Styles.GetCount(), static_cast<int>(before.size()) + 2);
    f[4436].text = "Small";
    Click(4457);
    EXPECT_EQ(StyleNames(inst_->Font).back(), "Big");
    EXPECT_EQ(f[4436].items.size(), before.size() + 1);

    // Choosing a name shows its style.
    f.Choose(4436, static_cast<int>(before.size()));
    sheet_->OnNotify(4436, KivPageNotify::SelChange);
    EXPECT_EQ(f.Utf8(1023), "9");

    sheet_->OnCancel();
    EXPECT_EQ(StyleNames(inst_->Font), before);
}

// A zero term gives no usable ratio, so the page shows a message, moves the focus to that edit and
// adds nothing. Once the term is 250 the same click puts 1 / 250 = 0.004 at the head of the list.
TEST_F(CKivInstSheetTest, ScalePagePutsANewScaleFirstAndRefusesAZeroTerm) {
    Open(CKivInstSheet::kScalePage);
    KivFakeControls& f = forms_.scale;
    f[4460].text = "1:250";
    f[2206].text = "1";
    f[2207].text = "0";
    Click(4458);
    EXPECT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.focus, 2207);
    EXPECT_NE(kiv::platform::Cp932ToUtf8(inst_->Scale.Scales.GetHead()->name.Str()), "1:250");

    f[2207].text = "250";
    Click(4458);
    const CKivScaleEntry* first = inst_->Scale.Scales.GetHead();
    EXPECT_EQ(first->name, "1:250");
    EXPECT_DOUBLE_EQ(first->scale.GetDouble(), 0.004);
    EXPECT_EQ(f.Utf8(4460), "1:250");
    EXPECT_EQ(kiv::platform::Cp932ToUtf8(f[4460].items.front().Str()), "1:250");
    // A drawing given that entry's scale has its ratio at once.
    EXPECT_DOUBLE_EQ(inst_->Scale.GetScale(0).GetDouble(), 0.004);

    // Counted with the new scale already in the list, so Cancel must end at one less.
    const int count = inst_->Scale.Scales.GetCount();
    sheet_->OnCancel();
    EXPECT_EQ(inst_->Scale.Scales.GetCount(), count - 1);
}

// The boxes cover bits 0 to 16 and bit 19, which together make 0x9FFFF. A store builds the mask
// from the boxes alone, so the bits of a full mask that have no box are dropped.
TEST_F(CKivInstSheetTest, SelectPageShowsEveryBoxOfTheFullMaskAndStoresOnlyTheBoxesBits) {
    inst_->Select.Filter.mode = NARROW_ALL;
    inst_->Select.Filter.mask = 0xFFFFFFFF;
    Open(CKivInstSheet::kSelectPage);
    KivFakeControls& f = forms_.select;
    for (std::int32_t id : CKivInstSelectPage::BoxIds()) EXPECT_EQ(f[id].check, 1) << id;
    // No filter: both groups are off; by element kind: the element group alone.
    EXPECT_FALSE(f[4417].enabled);
    EXPECT_FALSE(f[2140].enabled);
    // Both buttons are set by hand and the click is sent afterwards, since the page reads the
    // group when it is notified.
    f[4415].check = 0;
    f[4414].check = 1;
    Click(4414);
    EXPECT_TRUE(f[2140].enabled);
    EXPECT_TRUE(f[2160].enabled);
    EXPECT_FALSE(f[4425].enabled);

    EXPECT_TRUE(sheet_->OnOK());
    EXPECT_EQ(inst_->Select.Filter.mask, 0x9FFFFu);  // leaders (0x20000) no longer pass
    EXPECT_EQ(inst_->Select.Filter.mode, NARROW_TYPE);

    // This button clears the element boxes, so checking 2142 alone leaves just its own bit, 0x4.
    Click(2161);
    f[2142].check = 1;
    EXPECT_TRUE(sheet_->OnOK());
    EXPECT_EQ(inst_->Select.Filter.mask, 0x4u);
}

TEST_F(CKivInstSheetTest, SelectPageTagsAreAddedOnceDeletedByWholeNameAndRestoredOnCancel) {
    inst_->Select.Tags.AddTail(new CKivStream("wall"));
    Open(CKivInstSheet::kSelectPage);
    KivFakeControls& f = forms_.select;
    // The steps run on one list, so each count builds on the step before: wall and door make 2,
    // deleting wall leaves 1, and an empty text adds nothing.
    const struct { const char* text; std::int32_t button; int tags; } steps[] = {
        {"door", 4425, 2},
        {"wa", 4425, 2},    // begins an existing tag: not added
        {"do", 4421, 2},    // only the beginning of a tag: nothing deleted
        {"wall", 4421, 1},
        {"", 4425, 1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.text);
        f[4417].text = s.text;
        Click(s.button);
        EXPECT_EQ(inst_->Select.Tags.GetCount(), s.tags);
        // The combo box must follow the list after every click, also after one that changes
        // nothing.
        EXPECT_EQ(f[4417].items.size(), static_cast<std::size_t>(s.tags));
    }
    EXPECT_EQ(*inst_->Select.Tags.GetHead(), "door");
    // By now wall is deleted and door added; Cancel has to undo both.
    sheet_->OnCancel();
    ASSERT_EQ(inst_->Select.Tags.GetCount(), 1);
    EXPECT_EQ(*inst_->Select.Tags.GetHead(), "wall");
}

TEST_F(CKivInstSheetTest, OpensOnThePageLastClosedAndCancelLeavesUnshownPagesAlone) {
    CKivInstSheet::SetRememberedPage(CKivInstSheet::kFilePage);
    // A second sheet is needed because the one from SetUp was created while the remembered page
    // was still 0.
    CKivInstSheet sheet(*inst_);
    forms_.Attach(sheet);
    sheet.ShowPage(sheet.GetStartPage());
    EXPECT_EQ(sheet.GetActivePage(), CKivInstSheet::kFilePage);
    // The mode page was never shown: it took no backup and puts nothing back.
    inst_->Mode.Speed = 1;
    ASSERT_TRUE(sheet.ChangePage(CKivInstSheet::kScalePage));
    sheet.OnCancel();
    sheet.Close();
    EXPECT_EQ(inst_->Mode.Speed, 1);
    EXPECT_EQ(CKivInstSheet::GetRememberedPage(), CKivInstSheet::kScalePage);
}

}  // namespace
