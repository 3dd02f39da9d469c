/*
 * Checks the selector lists at two levels: KivFillSelector and KivChooseSelector called directly,
 * and whole dialogs run through a scripted host. A KivSelectorContext carries the installation
 * settings, drawing, command engine and menu definitions, and the tests leave some of them null to
 * see what each list depends on. Filling turns stored values into entries and a selected index,
 * with -1 for no match; choosing sends an index the other way. The scripted host sets the
 * selection and records titles, entries, refreshes and posted commands, which the tests then
 * compare with the state of the drawing and the installation.
 */
#include "app/engine/bars/KivSelectorLists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/engine/command/CKivCommandEngine.h"
#include "app/engine/command/CKivMenuDefinition.h"
#include "app/engine/command/KivCommandIds.h"
#include "app/engine/bars/CKivSelectorDialog.h"
#include "app/engine/bars/KivSelectorHost.h"
#include "app/engine/tests/KivDocFixture.h"
#include "platform/Cp932.h"

namespace {

// The engine's text is CP932 while the expected literals are compared as UTF-8, so entries and
// titles pass through here first.
std::string Utf8(const CKivStream& text) { return kiv::platform::Cp932ToUtf8(text.Str()); }

// Answers each dialog as the user would: fills it, picks an entry (or none) and presses OK,
// or presses Cancel. Records what the decisions ask of the windows.
class ScriptedSelectorHost final : public KivSelectorHost {
public:
    bool ok = true;
    int pick = 0;  // -1: OK with nothing selected
    std::string title;
    std::vector<std::string> entries;
    // Neither an index nor the -1 of an empty selection, so a dialog that was never run cannot
    // pass for one that opened with nothing selected.
    int initial = -2;
    std::vector<std::string> calls;
    std::vector<std::uint32_t> posted;

    // OnInitDialog comes first, because title, entries and selection are read from the dialog it
    // has set up. They are recorded before the Cancel check, so a cancelled dialog leaves its
    // contents here too.
    bool RunSelectorDialog(CKivSelectorDialog& dialog) override {
        dialog.OnInitDialog();
        title = Utf8(dialog.GetTitle());
        // One host may run several dialogs: the entries describe the latest one, while calls and
        // posted accumulate until a test clears them.
        entries.clear();
        for (const CKivStream& entry : dialog.GetEntries()) entries.push_back(Utf8(entry));
        initial = dialog.GetSelection();
        if (!ok) return false;
        // Replaces the selection the dialog opened with, so a pick of -1 really reaches OnOK as no
        // selection.
        dialog.SetSelection(pick);
        dialog.OnOK();
        return true;
    }
    void ShowDocumentInBars(CKivDoc* document) override {
        calls.push_back(document != nullptr ? "bars" : "no bars");
    }
    void UpdateSnapBar() override { calls.push_back("snap bar"); }
    // The id is only recorded, so no plug-in is loaded by these tests.
    void PostCommand(std::uint32_t id) override { posted.push_back(id); }
};

class KivSelectorListsTest : public KivDocFixture {
protected:
    // Has no engine and no definitions, so the recent-command list cannot be served from this
    // context.
    KivSelectorContext Context() { return {inst_.get(), doc_.get(), nullptr, nullptr}; }
};

TEST_F(KivSelectorListsTest, ListsShowTheDrawingsAndInstallationsValues) {
    doc_->Layer.Get(1)->SetName("Wall");
    doc_->Layer.WriteActive = 1;
    doc_->Style.LinePattern = 2;
    doc_->Style.MarkType = 1;
    // Start 3 and end 1 differ, so a list that read the wrong end would show the wrong index.
    doc_->Style.ArrowType = CKivArrow(3, 1);
    inst_->Mode.Point = 6;
    const struct {
        std::uint32_t list;
        int count, selected;
    } cases[] = {
        {ID_WRITE_LAYER, 3, 1},
        {ID_LINE_TYPE, inst_->Pattern.GetCount(), 2},
        {ID_START_TERMINAL, inst_->Terminal.GetCount(), 3},
        {ID_END_TERMINAL, inst_->Terminal.GetCount(), 1},
        {ID_MARK_TYPE, inst_->Mark.GetCount(), 1},
        {ID_SCALE, inst_->Scale.Scales.GetCount(), inst_->Scale.GetType(doc_->Paper.Scale)},
        {ID_POINT_DETECT, 7, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        const KivSelectorList list = KivFillSelector(c.list, Context());
        EXPECT_EQ(static_cast<int>(list.entries.size()), c.count);
        EXPECT_EQ(list.selected, c.selected);
    }
    EXPECT_EQ(Utf8(KivFillSelector(ID_WRITE_LAYER, Context()).entries[1]), "Wall");
    std::vector<std::string> modes;
    for (const CKivStream& mode : KivFillSelector(ID_POINT_DETECT, Context()).entries)
        modes.push_back(Utf8(mode));
    // The order is part of the contract, since the index is what Mode.Point stores: 0 is the first
    // name and 6, set above, the last.
    EXPECT_EQ(modes, (std::vector<std::string>{"自動", "端点", "交点", "任意点", "近接点",
                                               "中心点", "中間点"}));
    // The drawing's lists need a drawing; the snap modes do not.
    EXPECT_TRUE(KivFillSelector(ID_WRITE_LAYER, {inst_.get(), nullptr, nullptr, nullptr})
                    .entries.empty());
    EXPECT_EQ(KivFillSelector(ID_POINT_DETECT, {inst_.get(), nullptr, nullptr, nullptr})
                  .entries.size(), 7u);
}

TEST_F(KivSelectorListsTest, AValueThatIsNoEntryShowsNoSelection) {
    doc_->Paper.Scale = CKivScale(1, 3);  // not one of the installation's scales
    doc_->Layer.WriteActive = 7;          // beyond the three layers
    inst_->Mode.Point = 7;                // the reference point: the context menu's only
    doc_->Style.LinePattern = -1;
    for (std::uint32_t list : {ID_SCALE, ID_WRITE_LAYER, ID_POINT_DETECT, ID_LINE_TYPE}) {
        SCOPED_TRACE(list);
        const KivSelectorList shown = KivFillSelector(list, Context());
        // Shows that the -1 below comes from a value without an entry and not from an empty list.
        EXPECT_FALSE(shown.entries.empty());
        EXPECT_EQ(shown.selected, -1);
    }
}

TEST_F(KivSelectorListsTest, ChoosingAnEntryStoresItAndNothingElse) {
    // Unequal ends show that each terminal list leaves the other end alone: (2, 5) becomes (4, 5)
    // after the start choice and (4, 1) after the end choice.
    doc_->Style.ArrowType = CKivArrow(2, 5);
    EXPECT_TRUE(KivChooseSelector(ID_WRITE_LAYER, 2, Context()).changed);
    EXPECT_EQ(doc_->Layer.WriteActive, 2);
    EXPECT_EQ(doc_->IsModified(), 1);  // the current attributes are saved with the drawing
    KivChooseSelector(ID_LINE_TYPE, 1, Context());
    EXPECT_EQ(doc_->Style.LinePattern, 1);
    KivChooseSelector(ID_MARK_TYPE, 2, Context());
    EXPECT_EQ(doc_->Style.MarkType, 2);
    KivChooseSelector(ID_START_TERMINAL, 4, Context());
    EXPECT_EQ(doc_->Style.ArrowType.start, 4);
    EXPECT_EQ(doc_->Style.ArrowType.end, 5);
    KivChooseSelector(ID_END_TERMINAL, 1, Context());
    EXPECT_EQ(doc_->Style.ArrowType.start, 4);
    EXPECT_EQ(doc_->Style.ArrowType.end, 1);
    KivChooseSelector(ID_POINT_DETECT, 3, Context());
    EXPECT_EQ(inst_->Mode.Point, 3);

    // A drawing at 1/3 takes the installation's 1/2 from its entry.
    doc_->Paper.Scale = CKivScale(1, 3);
    const int half = inst_->Scale.GetType(CKivScale(1, 2));
    // Stops here if the installation has no 1/2 scale, since a negative index would make the
    // choice below meaningless.
    ASSERT_GE(half, 0);
    EXPECT_TRUE(KivChooseSelector(ID_SCALE, half, Context()).changed);
    EXPECT_EQ(doc_->Paper.Scale.GetDenominator(), 2u);
    EXPECT_EQ(KivFillSelector(ID_SCALE, Context()).selected, half);
}

TEST_F(KivSelectorListsTest, AnIndexOutsideTheListChangesNothing) {
    doc_->Layer.WriteActive = 1;
    inst_->Mode.Point = 2;
    doc_->Paper.Scale = CKivScale(1, 3);
    const struct {
        std::uint32_t list;
        int index;
    } cases[] = {
        {ID_WRITE_LAYER, 3}, {ID_WRITE_LAYER, -1}, {ID_POINT_DETECT, 7},
        {ID_SCALE, inst_->Scale.Scales.GetCount()}, {ID_MARK_TYPE, inst_->Mark.GetCount()},
        {ID_START_TERMINAL, -1}, {ID_LAYER_DISPLAY, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_FALSE(KivChooseSelector(c.list, c.index, Context()).changed);
    }
    EXPECT_EQ(doc_->Layer.WriteActive, 1);
    EXPECT_EQ(inst_->Mode.Point, 2);
    EXPECT_EQ(doc_->Paper.Scale.GetDenominator(), 3u);
    // Assigning the fields directly above does not mark the drawing as modified, so 0 here means
    // that the refused choices did not either.
    EXPECT_EQ(doc_->IsModified(), 0);
}

// The recent commands, with the shipped definition file's display names.
class KivRecentCommandsTest : public KivSelectorListsTest {
protected:
    void SetUp() override {
        // The base fixture must run first: the engine built below takes a reference to *inst_,
        // which must also outlive it.
        KivSelectorListsTest::SetUp();
        definitions_ = std::make_unique<CKivMenuDefinition>(
            CKivStream(KIV_TEST_PROGRAM_FOLDER "/tavKiv.imn"));
        // With a null host the engine falls back to its silent one, so PushRecent can report its
        // change without any window.
        engine_ = std::make_unique<CKivCommandEngine>(*inst_, nullptr, CKivStream("./"));
        // Each push goes to the front, so the list reads 49105, 49103, 49104.
        for (std::int32_t id : {49104, 49103, 49105}) engine_->PushRecent(id);
    }
    KivSelectorContext Recent() { return {nullptr, nullptr, engine_.get(), definitions_.get()}; }

    std::unique_ptr<CKivMenuDefinition> definitions_;
    std::unique_ptr<CKivCommandEngine> engine_;
};

TEST_F(KivRecentCommandsTest, NewestFirstWithTheNewestShown) {
    const KivSelectorList list = KivFillSelector(ID_COMMAND_SELECT, Recent());
    std::vector<std::string> names;
    for (const CKivStream& name : list.entries) names.push_back(Utf8(name));
    // The engine keeps 20 slots and the 17 unused ones hold 0; they must not appear as entries.
    EXPECT_EQ(names, (std::vector<std::string>{"正六角形", "楕円弧", "中心矩形"}));
    EXPECT_EQ(list.selected, 0);
    // Choosing returns the id and leaves the order alone; it is PushRecent, which LoadCommand also
    // calls, that moves an id to the front.
    EXPECT_EQ(KivChooseSelector(ID_COMMAND_SELECT, 1, Recent()).command, 49103u);
    EXPECT_EQ(KivChooseSelector(ID_COMMAND_SELECT, 3, Recent()).command, 0u);
    // Running the chosen one brings it to the front.
    engine_->PushRecent(49103);
    EXPECT_EQ(KivChooseSelector(ID_COMMAND_SELECT, 0, Recent()).command, 49103u);
}

TEST_F(KivRecentCommandsTest, TheDialogPostsTheChosenCommandOnlyOnOkWithASelection) {
    ScriptedSelectorHost host;
    host.pick = 2;
    ASSERT_TRUE(KivRunSelectorCommand(ID_COMMAND_SELECT, Recent(), host));
    EXPECT_EQ(host.title, "コマンド選択");
    EXPECT_EQ(host.initial, 0);
    EXPECT_EQ(host.posted, std::vector<std::uint32_t>{49104});
    host.pick = -1;
    KivRunSelectorCommand(ID_COMMAND_SELECT, Recent(), host);
    host.ok = false;
    // A valid pick is set on purpose, so that Cancel alone is what keeps the command from being
    // posted.
    host.pick = 0;
    KivRunSelectorCommand(ID_COMMAND_SELECT, Recent(), host);
    // posted was not cleared between the runs, so a single id proves that neither the empty OK nor
    // the Cancel added one.
    EXPECT_EQ(host.posted, std::vector<std::uint32_t>{49104});
}

TEST_F(KivSelectorListsTest, DialogsStoreOnOkAndRefreshTheirBar) {
    ScriptedSelectorHost host;
    doc_->Layer.WriteActive = 0;
    host.pick = 2;
    ASSERT_TRUE(KivRunSelectorCommand(ID_WRITE_LAYER, Context(), host));
    EXPECT_EQ(host.title, "書き込みレイヤ設定");
    EXPECT_EQ(host.initial, 0);
    EXPECT_EQ(doc_->Layer.WriteActive, 2);
    EXPECT_EQ(host.calls, std::vector<std::string>{"bars"});

    // Cancel changes nothing and refreshes nothing; OK without a selection changes nothing.
    host.calls.clear();
    host.ok = false;
    host.pick = 1;
    KivRunSelectorCommand(ID_WRITE_LAYER, Context(), host);
    EXPECT_EQ(doc_->Layer.WriteActive, 2);
    EXPECT_TRUE(host.calls.empty());
    host.ok = true;
    host.pick = -1;
    KivRunSelectorCommand(ID_MARK_TYPE, Context(), host);
    // 0 is the value the fixture's drawing starts with, as this test has not set MarkType before.
    EXPECT_EQ(doc_->Style.MarkType, 0);

    // The snap dialog refreshes the snap bar.
    host.calls.clear();
    host.pick = 4;
    // The snap mode belongs to the installation, so this dialog runs without a drawing.
    ASSERT_TRUE(KivRunSelectorCommand(ID_POINT_DETECT, {inst_.get(), nullptr, nullptr, nullptr},
                                      host));
    EXPECT_EQ(host.title, "点検出");
    EXPECT_EQ(inst_->Mode.Point, 4);
    EXPECT_EQ(host.calls, std::vector<std::string>{"snap bar"});

    // Without what it edits no dialog opens.
    EXPECT_FALSE(KivRunSelectorCommand(ID_WRITE_LAYER, {inst_.get(), nullptr, nullptr, nullptr},
                                       host));
    EXPECT_FALSE(KivRunSelectorCommand(ID_COMMAND_SELECT, Context(), host));
    EXPECT_FALSE(KivRunSelectorCommand(ID_ZOOM_IN, Context(), host));
}

TEST_F(KivSelectorListsTest, LineEndDialogEditsTheKindItIsTitledFor) {
    doc_->Style.ArrowType = CKivArrow(3, 1);
    const struct {
        int which;
        const char* title;
        int initial, pick, start, end;
    } cases[] = {
        {CKivArrowDialog::kStart, "始点", 3, 5, 5, 1},
        {CKivArrowDialog::kEnd, "終点", 1, 2, 3, 2},
        {CKivArrowDialog::kBoth, "端点", 0, 4, 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Each OK changes the drawing, so every case starts again from (3, 1). Without this the
        // end case would find start 5 from the case before, not the 3 it expects.
        doc_->Style.ArrowType = CKivArrow(3, 1);
        CKivArrowDialog dialog(*doc_, c.which);
        ScriptedSelectorHost host;
        host.pick = c.pick;
        ASSERT_TRUE(host.RunSelectorDialog(dialog));
        EXPECT_EQ(host.title, c.title);
        // For both ends the dialog opens at 0, although the drawing holds 3 and 1; picking 4 then
        // stores (4, 4).
        EXPECT_EQ(host.initial, c.initial);
        EXPECT_EQ(doc_->Style.ArrowType.start, c.start);
        EXPECT_EQ(doc_->Style.ArrowType.end, c.end);
    }
}

}  // namespace
