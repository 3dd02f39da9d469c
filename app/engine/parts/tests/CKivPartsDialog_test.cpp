// The parts library dialog over a folder tree of the test's own, through scripted controls.
#include "app/engine/parts/CKivPartsDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/engine/command/CKivCommandEngine.h"
#include "app/engine/parts/tests/KivPartsFakes.h"
#include "model/settings/CKivInst.h"
#include "model/tests/KivSettingsProfile.h"
#include "platform/Cp932.h"

namespace {

using namespace kiv_parts_test;
namespace fs = std::filesystem;

// The two-digit number makes name order equal to number order for up to 100 files, so the paging
// test can tell a file's index from its name: p14.xdf is index 14. Seven characters and the
// terminator fit well within the buffer.
std::string Name(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "p%02d.xdf", i);
    return name;
}

// Each test lays out a library under root_, calls Open, then plays the user through the dialog's
// handlers and reads the outcome from window_, controls_ and placement_. Files have to be on disk
// before their folder is opened, because the dialog lists a folder when it is chosen.
class CKivPartsDialogTest : public KivSettingsProfile {
protected:
    void SetUp() override {
        // The base goes first because root_ is built from folder_, which is not declared here.
        KivSettingsProfile::SetUp();
        root_ = folder_ / "Parts";
        fs::create_directories(root_);
    }

    // The dialog opened on the library, with the window and controls of its mode.
    void Open(int mode) {
        controls_ = std::make_unique<KivFakeControls>(KivPartsControls(mode));
        // placement_ and inst_ outlive a single dialog, so a second Open in one test sees the
        // placement values the first one left, while the controls start afresh.
        dialog_ = std::make_unique<CKivPartsDialog>(mode, placement_, &inst_, root_.string());
        // The dialog must have its window before OnInitDialog, which fills the tree and opens the
        // top folder through these two pointers.
        dialog_->SetWindow(controls_.get(), &window_);
        dialog_->OnInitDialog();
    }
    // Chooses the folder the tree shows with this text.
    void ChooseFolder(const std::string& text) {
        // The dialog knows a folder by the item's param, not by its text or tree position. The
        // first match wins, so folder texts must be unique within a test.
        for (const auto& item : window_.items)
            if (item.text == text) return dialog_->OnFolderChanged(item.param);
        // FAIL returns from this helper only, which therefore has to be void; the calling test
        // runs on with the previous folder still open.
        FAIL() << text;
    }
    void Parts(const fs::path& folder, int count) {
        for (int i = 0; i < count; ++i) WritePart(folder / Name(i));
    }
    // The label texts of the slots that show a picture, "-" for the others.
    std::vector<std::string> Slots() const {
        // A negative atom count in the window means that the slot has no picture. Its label is
        // then ignored, so a text left over from an earlier page cannot pass for a shown part.
        std::vector<std::string> slots;
        for (int k = 0; k < CKivPartsDialog::kSlots; ++k)
            slots.push_back(window_.atomCounts[k] < 0
                                ? "-"
                                : (*controls_)[CKivPartsDialog::kFirstLabel + k].text.Str());
        return slots;
    }
    bool Enabled(std::int32_t id) const { return controls_->IsEnabled(id); }

    fs::path root_;
    CKivInst inst_;
    PartsPlacement placement_;
    KivFakePartsWindow window_;
    std::unique_ptr<KivFakeControls> controls_;
    // Declared last so that it is destroyed first: the dialog keeps a reference to placement_ and
    // plain pointers to inst_, window_ and the controls.
    std::unique_ptr<CKivPartsDialog> dialog_;
};

TEST_F(CKivPartsDialogTest, TreeHoldsTheRootBesideItsSubfoldersAndOpensTheRoot) {
    fs::create_directories(root_ / "b");
    fs::create_directories(root_ / "A" / "deep");
    WritePart(root_ / "top.xdf");
    // A link back up the tree is taken once, not for ever.
    fs::create_directory_symlink(root_, root_ / "A" / "loop");
    Open(CKivPartsDialog::kLoad);
    // Each entry reads parent>text. The library's own folder has no parent, and neither do its
    // direct subfolders; only "deep" sits below another item.
    EXPECT_EQ(window_.Tree(), (std::vector<std::string>{">Parts", ">A", "A>deep", ">b"}));
    EXPECT_EQ(window_.selected, 0);
    EXPECT_EQ(dialog_->GetFolder().Str(), root_.string());
    EXPECT_EQ(Slots(), (std::vector<std::string>{"top.xdf", "-", "-", "-", "-", "-"}));
    // Both pairs would come out the other way in plain byte order, where 'A' (65) and 'B' (66)
    // precede 'a' (97). Ignoring case, "abc" precedes "ABD" by its third letter, and "B" follows
    // "a".
    EXPECT_TRUE(CKivPartsDialog::TreeOrder("abc", "ABD"));
    EXPECT_FALSE(CKivPartsDialog::TreeOrder("B", "a"));
}

TEST_F(CKivPartsDialogTest, OnlyReadablePartsAreListedAndAPartThatBreaksOffShowsNoPicture) {
    WritePart(root_ / "a.xdf");
    WritePart(root_ / "B.XDF");
    // Of the entries from here on only e.xdf is listed: this one has another format version, d.txt
    // has the wrong ending, and f.xdf is a folder. Listing e.xdf shows that a missing end is not
    // noticed until the preview is read.
    std::ofstream(root_ / "c.xdf", std::ios::binary) << "#XDF$3.50!\n[ELEMENT]\nEND\n[END]\n";
    std::ofstream(root_ / "d.txt", std::ios::binary) << kHead << kTail;
    std::ofstream(root_ / "e.xdf", std::ios::binary) << kHead << Line(0, 0, 1, 1);  // no end
    fs::create_directories(root_ / "f.xdf");
    Open(CKivPartsDialog::kLoad);
    // B.XDF is in the middle because case does not count, neither in the order nor in the
    // extension; in byte order it would come first.
    EXPECT_EQ(dialog_->GetFileNames(),
              (std::vector<CKivStream>{"a.xdf", "B.XDF", "e.xdf"}));
    EXPECT_EQ(Slots(), (std::vector<std::string>{"a.xdf", "B.XDF", "-", "-", "-", "-"}));
    EXPECT_TRUE((*controls_)[CKivPartsDialog::kFirstLabel + 1].visible);
    // The part that broke off loses its label as well as its preview, so it cannot be picked, yet
    // it still counts among the 3 files.
    EXPECT_FALSE((*controls_)[CKivPartsDialog::kFirstLabel + 2].visible);
    EXPECT_FALSE((*controls_)[CKivPartsDialog::kFirstPreview + 2].visible);
    EXPECT_EQ((*controls_)[CKivPartsDialog::kFileCount].text.Str(), "3 Files");
}

TEST_F(CKivPartsDialogTest, PagesMoveByColumnsOfTwoFiles) {
    Parts(root_ / "six", 6);
    Parts(root_ / "seven", 7);
    Parts(root_ / "twenty", 20);
    Parts(root_ / "three", 3);
    Open(CKivPartsDialog::kLoad);

    ChooseFolder("six");
    EXPECT_FALSE(Enabled(CKivPartsDialog::kPageBar));
    EXPECT_EQ(Slots(), (std::vector<std::string>{"p00.xdf", "p01.xdf", "p02.xdf", "p03.xdf",
                                                 "p04.xdf", "p05.xdf"}));
    ChooseFolder("twenty");
    EXPECT_TRUE(Enabled(CKivPartsDialog::kPageBar));
    // The last position is the number of columns less the three on show: 20 files make 10 columns,
    // so 10 - 3 = 7. Six files make exactly three columns, which leaves nothing to scroll and the
    // bar disabled.
    EXPECT_EQ(window_.upper, 7);
    EXPECT_EQ(window_.position, 0);

    // The steps build on each other, so their order matters. The first file shown is twice the
    // position (position 4 starts at p08.xdf), a line is one column and a page is three: 1, 4, 7.
    const struct {
        KivScrollRequest request;
        int thumb, position;
        const char* first;
    } steps[] = {
        {KivScrollRequest::LineForward, 0, 1, "p02.xdf"},
        {KivScrollRequest::PageForward, 0, 4, "p08.xdf"},
        {KivScrollRequest::PageForward, 0, 7, "p14.xdf"},
        {KivScrollRequest::LineForward, 0, 7, "p14.xdf"},  // held at the end
        {KivScrollRequest::PageBack, 0, 4, "p08.xdf"},
        {KivScrollRequest::Other, 0, 4, "p08.xdf"},
        {KivScrollRequest::Thumb, 7, 7, "p14.xdf"},
    };
    for (const auto& step : steps) {
        dialog_->OnPageScroll(step.request, step.thumb);
        EXPECT_EQ(window_.position, step.position);
        EXPECT_EQ(Slots().front(), step.first);
    }
    // At the end of twenty, a folder of three starts from the first slot again.
    ChooseFolder("three");
    EXPECT_FALSE(Enabled(CKivPartsDialog::kPageBar));
    EXPECT_EQ(Slots(), (std::vector<std::string>{"p00.xdf", "p01.xdf", "p02.xdf", "-", "-", "-"}));

    ChooseFolder("seven");
    // Seven files need four columns, the last one half full, so 4 - 3 = 1. At that position the
    // page starts at index 2 and only five files remain for the six slots.
    EXPECT_EQ(window_.upper, 1);
    dialog_->OnPageScroll(KivScrollRequest::LineForward, 0);
    EXPECT_EQ(Slots(), (std::vector<std::string>{"p02.xdf", "p03.xdf", "p04.xdf", "p05.xdf",
                                                 "p06.xdf", "-"}));
}

TEST_F(CKivPartsDialogTest, RegistrationOffersNewPartsAndNeedsAName) {
    Open(CKivPartsDialog::kRegister);
    EXPECT_EQ(dialog_->GetFileName().Str(), "NewParts.xdf");
    EXPECT_EQ((*controls_)[CKivPartsDialog::kName].text.Str(), "NewParts.xdf");
    EXPECT_EQ((*controls_)[CKivPartsDialog::kFolder].text.Str(), root_.string());
    EXPECT_TRUE(Enabled(CKivPartsDialog::kOk));

    (*controls_)[CKivPartsDialog::kName].text = "";
    // Writing the control's text tells the dialog nothing; it takes up the new name on this
    // notification, which is what switches OK off and on.
    dialog_->OnNotify(CKivPartsDialog::kName, KivPageNotify::EditChange);
    EXPECT_FALSE(Enabled(CKivPartsDialog::kOk));
    (*controls_)[CKivPartsDialog::kName].text = "door.xdf";
    dialog_->OnNotify(CKivPartsDialog::kName, KivPageNotify::EditChange);
    EXPECT_TRUE(Enabled(CKivPartsDialog::kOk));
    EXPECT_TRUE(dialog_->OnOK());
    EXPECT_EQ(dialog_->GetPath().Str(), (root_ / "door.xdf").string());
}

TEST_F(CKivPartsDialogTest, ARegisteredNameEndsInXdfSoThatTheLibraryListsIt) {
    const struct {
        const char* typed;  // UTF-8
        const char* saved;
    } cases[] = {
        {"テスト部品", "テスト部品.xdf"},
        {"door", "door.xdf"},
        {"door.XDF", "door.XDF"},  // the extension in any case is kept
        {"door.Xdf", "door.Xdf"},
        {"door.xd", "door.xd.xdf"},
        {".xdf", ".xdf.xdf"},  // no name before it: the library would not list it
    };
    // The cases share one folder and their files stay in it, so the final check looks for the
    // saved name among all names rather than comparing the whole list.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Open(CKivPartsDialog::kRegister);
        (*controls_)[CKivPartsDialog::kName].text =
            CKivStream(std::string_view(kiv::platform::Utf8ToCp932(c.typed)));
        dialog_->OnNotify(CKivPartsDialog::kName, KivPageNotify::EditChange);
        ASSERT_TRUE(dialog_->OnOK());
        // The dialog's path is CP932 and the expected one UTF-8, hence the conversion; it matters
        // for the Japanese name.
        EXPECT_EQ(kiv::platform::Cp932ToUtf8(dialog_->GetPath().Str()),
                  (root_ / c.saved).string());
        // The name the library lists it under.
        WritePart(root_ / c.saved);
        // A new dialog is needed because the first one listed the folder before the file was
        // written.
        Open(CKivPartsDialog::kRegister);
        const std::vector<CKivStream>& names = dialog_->GetFileNames();
        EXPECT_NE(std::find(names.begin(), names.end(),
                            CKivStream(std::string_view(kiv::platform::Utf8ToCp932(c.saved)))),
                  names.end());
    }
}

TEST_F(CKivPartsDialogTest, ChoosingAPartMarksItsFirstMarkAndTheSpinStepsRound) {
    WritePart(root_ / "a.xdf");
    // The marks are deliberately not in order of their coordinates: starting at (10, 5) shows that
    // they are taken in the order of the file.
    WritePart(root_ / "b.xdf", Line(0, 0, 40, 20) + Mark(10, 5) + Mark(1, 2) + Mark(3, 4));
    Open(CKivPartsDialog::kLoad);
    // The bare ids are those of OK, the spin, both factors and the angle; they stay disabled until
    // a part is chosen.
    for (std::int32_t id : {1, 4494, 4496, 4501, 4497}) EXPECT_FALSE(Enabled(id)) << id;

    (*controls_)[CKivPartsDialog::kFirstLabel + 1].check = 1;
    dialog_->OnNotify(CKivPartsDialog::kFirstLabel + 1, KivPageNotify::Clicked);
    for (std::int32_t id : {1, 4494, 4496, 4501, 4497}) EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_EQ(dialog_->GetFileName().Str(), "b.xdf");
    EXPECT_EQ(placement_.frame, CKivRect(CKivPoint(0, 0), CKivPoint(40, 20)));
    EXPECT_EQ(window_.cross[1], CKivPoint(10, 5));
    EXPECT_EQ(placement_.basePoint, CKivPoint(10, 5));

    // 0: the next mark, and the spin is put where the next press moves it again.
    const struct {
        // With three marks, three presses at 0 go 1, 2 and round to 0, and two at 1 go back round
        // to 2, then 1. Position 5 lies outside 0..1 and changes neither mark nor spin. The run
        // ends on mark 1, which is (1, 2).
        int position, mark, spin;
    } presses[] = {{0, 1, 1}, {0, 2, 1}, {0, 0, 1}, {1, 2, 0}, {1, 1, 0}, {5, 1, 0}};
    for (const auto& press : presses) {
        dialog_->OnSpin(press.position);
        EXPECT_EQ(dialog_->GetMarkIndex(), press.mark);
        EXPECT_EQ((*controls_)[CKivPartsDialog::kSpin].spinPosition, press.spin);
        EXPECT_EQ(window_.cross[1], dialog_->GetMarks()[press.mark]);
    }
    EXPECT_EQ(placement_.basePoint, CKivPoint(1, 2));

    // Another part takes the cross away from the first one.
    dialog_->OnPartClicked(0);
    EXPECT_FALSE(window_.cross[1].has_value());
    EXPECT_EQ(window_.cross[0], CKivPoint(0, 0));
}

TEST_F(CKivPartsDialogTest, FactorsAndAngleReachThePlacementOnlyOnOk) {
    WritePart(root_ / "a.xdf");
    placement_.rotation = CKivAngle(30, 0);
    // Factors other than 1 are set beforehand so that the restart shows, while the angle of 30 has
    // to survive into the angle edit.
    placement_.factors = CKivPoint(5, 5);
    Open(CKivPartsDialog::kLoad);
    EXPECT_EQ(placement_.factors, CKivPoint(1, 1));  // every dialog starts from 1
    dialog_->OnPartClicked(0);
    EXPECT_EQ((*controls_)[CKivPartsDialog::kAngle].text.Str(), "30");
    (*controls_)[CKivPartsDialog::kFactorX].text = "2";
    (*controls_)[CKivPartsDialog::kFactorY].text = "3";
    (*controls_)[CKivPartsDialog::kAngle].text = "90";
    EXPECT_EQ(placement_.rotation.GetDeg(0), 30);  // Cancel would leave it

    // A number that cannot be read keeps the dialog open and every value as it was.
    (*controls_)[CKivPartsDialog::kFactorY].text = "x";
    // The first factor and the angle are readable here, yet neither is stored: the values reach
    // the placement together or not at all.
    EXPECT_FALSE(dialog_->OnOK());
    EXPECT_EQ(placement_.rotation.GetDeg(0), 30);
    EXPECT_EQ(placement_.factors, CKivPoint(1, 1));
    EXPECT_EQ(controls_->messages.size(), 1u);

    (*controls_)[CKivPartsDialog::kFactorY].text = "3";
    EXPECT_TRUE(dialog_->OnOK());
    EXPECT_EQ(placement_.factors, CKivPoint(2, 3));
    EXPECT_EQ(placement_.rotation.GetDeg(0), 90);
    EXPECT_EQ(dialog_->GetPath().Str(), (root_ / "a.xdf").string());
}

TEST_F(CKivPartsDialogTest, APartWithoutMarksIsPlacedByTheMiddleOfItsExtent) {
    WritePart(root_ / "bare.xdf", Line(0, 0, 40, 20));
    Open(CKivPartsDialog::kLoad);
    dialog_->OnPartClicked(0);
    EXPECT_TRUE(dialog_->GetMarks().empty());
    // The extent runs from (0, 0) to (40, 20), so its middle is (20, 10).
    EXPECT_EQ(placement_.basePoint, CKivPoint(20, 10));
    EXPECT_FALSE(window_.cross[0].has_value());
    // Only the spin depends on marks; a part without them can still be placed, so OK is enabled.
    EXPECT_FALSE(Enabled(CKivPartsDialog::kSpin));
    EXPECT_TRUE(Enabled(CKivPartsDialog::kOk));
    dialog_->OnSpin(0);  // nothing to step through
    EXPECT_EQ(placement_.basePoint, CKivPoint(20, 10));
}

// A text reading "END" once ended the part's element list for the mark reader, and the part was
// placed by its extent's middle.
TEST_F(CKivPartsDialogTest, APartWithATextReadingEndIsPlacedByItsMark) {
    WritePart(root_ / "label.xdf", Line(0, 0, 40, 20) +
                                       "TEXT\n\t0,0 2,4,0,0,0,4,X\n\tEND\n\t2 0 t\n" +
                                       Mark(10, 5));
    Open(CKivPartsDialog::kLoad);
    dialog_->OnPartClicked(0);
    ASSERT_EQ(dialog_->GetMarks().size(), 1u);
    // The extent's middle would be (20, 10), so this value can only come from the mark that
    // follows the text.
    EXPECT_EQ(placement_.basePoint, CKivPoint(10, 5));
    EXPECT_EQ(window_.cross[0], CKivPoint(10, 5));
}

TEST_F(CKivPartsDialogTest, AMissingLibraryShowsItsRootAndNoFiles) {
    // SetUp created only the Parts folder, so this path does not exist. The tree still shows an
    // item for it, named after the last part of the path.
    root_ = folder_ / "none";
    Open(CKivPartsDialog::kLoad);
    EXPECT_EQ(window_.Tree(), (std::vector<std::string>{">none"}));
    EXPECT_TRUE(dialog_->GetFileNames().empty());
    EXPECT_EQ((*controls_)[CKivPartsDialog::kFileCount].text.Str(), "0 Files");
    dialog_->OnPartClicked(0);  // an empty slot chooses nothing
    EXPECT_EQ(dialog_->GetChosenSlot(), -1);
    // With no part chosen there is nothing to place, so the dialog does not end with OK.
    EXPECT_FALSE(dialog_->OnOK());
}

}  // namespace
