// The view's parts tools and auxiliary-layer toggle through its commands and mouse, without a
// window: the real command engine, a recording window and a host that plays the dialogs.
#include "app/engine/parts/KivPartsTools.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/engine/command/CKivCommandEngine.h"
#include "app/engine/command/KivCommandIds.h"
#include "app/engine/parts/tests/KivPartsFakes.h"
#include "app/engine/tests/KivDocFixture.h"
#include "app/engine/tests/KivEngineTestKit.h"
#include "app/engine/view/KivViewCommands.h"
#include "base/CKivAtom.h"
#include "model/elements/CKivObMark.h"
#include "model/settings/CKivParts.h"
#include "platform/Cp932.h"
#include "platform/ReplaceFile.h"

namespace {

using namespace kiv_parts_test;
namespace fs = std::filesystem;

// A drawing window of 800 x 600 pixels that records its invalidations and routes the engine's
// overlay to its canvas.
class PartsWindow final : public KivTestDocView<KivViewWindow> {
public:
    PartsWindow(const CKivInst& inst, CKivDoc& doc) : KivTestDocView(inst, doc, 800, 600) {
        state.OnDocumentUpdate();
    }

    void UpdateDisplayers() override { state.UpdateDisplayers(); }
    void Invalidate() override { ++invalidations; }
    void SetGuideMode(int) override {}
    void Scroll(KivScrollBar, KivScrollRequest, int) override {}
    void PostCommand(std::uint32_t) override {}
    void ShowContextMenu(const KivMenuItem&, const CKivPoint&) override {}

    // Lets tests name positions in paper millimetres while the commands receive pixels.
    CKivPoint PixelOf(const CKivPoint& paper) {
        KivDrawingUnits units(state);
        return state.DrawingToScreen(paper);
    }

    int invalidations = 0;
};

// Plays the parts dialogs with the function the test gives; the overwrite question answers as
// set. Messages are recorded (UTF-8).
class PartsHost final : public KivDocumentHost {
public:
    void ShowMessage(const CKivStream& text) override {
        messages.push_back(kiv::platform::Cp932ToUtf8(text.Str()));
    }
    std::optional<std::string> AskSaveFileName(const std::string&, const CKivStream&,
                                               const CKivStream&) override {
        return std::nullopt;
    }
    // Runs the dialog in the order a shown one would go through: attach, initialise, let the test
    // work the controls, then OK. OnOK is reached only when play returns true; a cancel, a refused
    // OnOK and a missing play function all give 2. The controls and the window are locals, so they
    // are detached before returning, or the dialog would be left with dangling pointers.
    int RunPartsDialog(CKivPartsDialog& dialog) override {
        ++dialogs;
        if (!play) return 2;
        KivFakeControls controls = KivPartsControls(dialog.GetMode());
        KivFakePartsWindow window;
        dialog.SetWindow(&controls, &window);
        dialog.OnInitDialog();
        const int result = play(dialog, controls) && dialog.OnOK() ? 1 : 2;
        dialog.SetWindow(nullptr, nullptr);
        return result;
    }
    // Each question leaves its path in asked, so an empty list proves that the user was not asked.
    int RunPartsSaveDialog(CKivPartsSaveDialog& dialog) override {
        asked.push_back(dialog.GetPath().Str());
        return overwrite;
    }

    // Returns false to cancel.
    std::function<bool(CKivPartsDialog&, KivFakeControls&)> play;
    // 1 lets the existing file be replaced, 2 keeps it.
    int overwrite = 1;
    int dialogs = 0;
    std::vector<std::string> asked;
    std::vector<std::string> messages;
};

// Sets up a drawing with a dialog host, an empty parts folder and a command engine joined to a
// window. Tests send commands and clicks through commands_ and check the document, the engine's
// mode and what the two hosts recorded.
class KivPartsToolsTest : public KivDocFixture {
protected:
    void SetUp() override {
        KivDocFixture::SetUp();
        // The drawing again, now with a host for the dialogs.
        doc_->RemoveView(view_.get());
        // The view refers to the document, so it is taken out of the document and destroyed before
        // the document is replaced.
        view_.reset();
        doc_ = std::make_unique<CKivDoc>(*inst_, &host_);
        // Starts from no layers and appends three, so the valid indexes are 0 to 2; the auxiliary
        // toggle test relies on 9 being outside them.
        doc_->Layer.RemoveAll();
        for (int i = 0; i < 3; ++i) doc_->Layer.Append();
        view_ = std::make_unique<KivRecordingView>(*inst_, *doc_);
        doc_->AddView(view_.get());

        root_ = folder_ / "Parts";
        fs::create_directories(root_);
        // Parts are listed from and written to this folder under the fixture's own, so no test
        // touches the user's parts.
        inst_->File.PartsFolder = CKivStream(std::string_view(root_.string()));
        engine_ = std::make_unique<CKivCommandEngine>(*inst_, &engineHost_, "/nowhere/");
        window_ = std::make_unique<PartsWindow>(*inst_, *doc_);
        window_->engine = engine_.get();
        commands_ = std::make_unique<KivViewCommands>(*window_, *doc_, engine_.get(), nullptr);
    }
    // Goes from user to used: the commands refer to the window and the engine, and the window
    // keeps a raw pointer to the engine. The base comes last because the document and the settings
    // it holds are used by all three.
    void TearDown() override {
        commands_.reset();
        window_.reset();
        engine_.reset();
        KivDocFixture::TearDown();
    }

    // The move comes first, as with a real mouse, so a tool that shows something at the cursor has
    // drawn it before the button goes down.
    void Click(const CKivPoint& paper) {
        const CKivPoint pixel = window_->PixelOf(paper);
        commands_->OnMouseMove(pixel);
        commands_->OnLeftButtonDown(pixel);
        commands_->OnLeftButtonUp(pixel);
    }
    // Also checks that the command is handled at all; a failure prints the id.
    KivCommandState State(std::uint32_t id) const {
        KivCommandState state;
        EXPECT_TRUE(commands_->OnUpdateCommand(id, state)) << id;
        return state;
    }
    CKivObMark* Mark(const CKivPoint& at) {
        auto* e = new CKivObMark(inst_.get(), doc_.get());
        e->Set(at, 0, 0, "mark");
        doc_->HistoryAdd(e);  // a member: the group shows it
        return e;
    }
    // A group of a 10 mm line from (x, 0) and, when marked, a mark at its start.
    CKivObCompose* Piece(double x, bool marked) {
        CKivList<CKivObject*> members;
        members.AddTail(Line({x, 0}, {x + 10, 0}, "piece", 0, false));
        if (marked) members.AddTail(Mark({x, 0}));
        return Group(members, "group");
    }

    PartsHost host_;
    KivRecordingEngineHost engineHost_;
    fs::path root_;
    std::unique_ptr<CKivCommandEngine> engine_;
    std::unique_ptr<PartsWindow> window_;
    std::unique_ptr<KivViewCommands> commands_;
};

TEST_F(KivPartsToolsTest, AClickPlacesTheChosenPartByItsMarkInOneUndoStep) {
    // The default body is two lines of 20 mm, at y 0 and y 10, and a mark at (0, 0).
    WritePart(root_ / "box.xdf");
    host_.play = [](CKivPartsDialog& dialog, KivFakeControls& c) {
        // The folder holds one file, so slot 0 is box.xdf. The factor is changed in x alone, which
        // lets the size check below tell the two axes apart.
        dialog.OnPartClicked(0);
        c[CKivPartsDialog::kFactorX].text = "2";
        return true;
    };
    EXPECT_TRUE(State(ID_PARTS_LOAD).enabled);
    commands_->OnCommand(ID_PARTS_LOAD);
    EXPECT_EQ(engine_->GetMode(), EM_PARTS_PLACE);
    EXPECT_TRUE(State(ID_PARTS_LOAD).checked);
    EXPECT_EQ(engine_->GetPartsPlacement().filePath.Str(), (root_ / "box.xdf").string());
    EXPECT_EQ(commands_->GetCursor(), KivCursor::CrossHair);

    // The part's mark lands on the clicked point. With factor 2 in x and 1 in y the part spans 50
    // to 50 + 2 x 20 = 90 and 30 to 30 + 10 = 40. The three displayed objects are the two lines
    // and the mark.
    Click({50, 30});
    EXPECT_EQ(engine_->GetMode(), EM_COMMAND);
    EXPECT_FALSE(State(ID_PARTS_LOAD).checked);
    ASSERT_EQ(doc_->DisplayCount(), 3);
    const CKivRect placed = doc_->DisplayObjectRect();
    EXPECT_NEAR(placed.p1.x, 50, 1e-6);
    EXPECT_NEAR(placed.p1.y, 30, 1e-6);
    EXPECT_NEAR(placed.p2.x, 90, 1e-6);  // 20 mm wide, doubled
    EXPECT_NEAR(placed.p2.y, 40, 1e-6);
    EXPECT_EQ(doc_->IsModified(), 1);
    // The frame that followed the cursor is gone again: each line drawn twice.
    std::vector<std::string> lines;
    for (const std::string& call : window_->canvas.calls)
        if (call.rfind("line", 0) == 0) lines.push_back(call);
    // Checked before the parity, since a frame that was never drawn would give 0 lines, which is
    // even as well.
    EXPECT_FALSE(lines.empty());
    EXPECT_EQ(lines.size() % 2, 0u);

    // A single undo has to remove all three objects, which shows that they were added as one step.
    commands_->OnCommand(ID_UNDO);
    EXPECT_EQ(doc_->DisplayCount(), 0);
    // A second click does nothing: one click places one part.
    Click({50, 30});
    EXPECT_EQ(doc_->DisplayCount(), 0);
}

TEST_F(KivPartsToolsTest, CancelledOrVanishedPartsPlaceNothing) {
    WritePart(root_ / "box.xdf");
    // Cancelling must leave the engine in its command mode, so that the next click is not taken
    // for a placement.
    host_.play = [](CKivPartsDialog&, KivFakeControls&) { return false; };
    commands_->OnCommand(ID_PARTS_LOAD);
    EXPECT_EQ(engine_->GetMode(), EM_COMMAND);

    host_.play = [](CKivPartsDialog& dialog, KivFakeControls&) {
        dialog.OnPartClicked(0);
        return true;
    };
    commands_->OnCommand(ID_PARTS_LOAD);
    // The file goes after it was chosen and before the click, so the failure shows up at the
    // click. The tool must still end its mode, add nothing and name the file in a single message.
    fs::remove(root_ / "box.xdf");
    Click({0, 0});
    EXPECT_EQ(engine_->GetMode(), EM_COMMAND);
    EXPECT_EQ(doc_->DisplayCount(), 0);
    ASSERT_EQ(host_.messages.size(), 1u);
    EXPECT_NE(host_.messages[0].find("box.xdf"), std::string::npos);
}

TEST_F(KivPartsToolsTest, RegistrationRefusesWhatIsNoMarkedGroup) {
    // The line at y 50 stands alone and the group at y 0 has no mark, while nothing lies at (100,
    // 100). Each of the three clicks below therefore meets a different reason for refusal.
    Line({0, 50}, {10, 50}, "lone");
    Piece(0, false);
    // A refused click beeps and the status bar says why; a group that cannot be a part gets a
    // message box instead.
    const struct {
        CKivPoint at;
        const char* note;
        const char* message;
    } cases[] = {
        {{100, 100}, "ｸﾘｯｸした位置に要素がないため、登録しませんでした。", nullptr},
        {{5, 50}, "ｸﾞﾙｰﾌﾟでない要素は部品として登録できません。", nullptr},
        {{5, 0}, nullptr, "基準点用のマークがありません。"},
    };
    // The engine host's notes are still in code page 932 and are converted here; the parts host
    // has already converted its messages.
    const auto Utf8 = [](const std::vector<std::string>& texts) {
        std::vector<std::string> out;
        for (const std::string& text : texts) out.push_back(kiv::platform::Cp932ToUtf8(text));
        return out;
    };
    for (const auto& c : cases) {
        // The three points differ in y (100, 50 and 0), so y is enough to name the failing case.
        SCOPED_TRACE(c.at.y);
        // The hosts live as long as the test, so their records are cleared to count only what this
        // case causes.
        engineHost_.beeps = 0;
        engineHost_.statusNotes.clear();
        host_.messages.clear();
        commands_->OnCommand(ID_PARTS_SAVE);
        EXPECT_TRUE(State(ID_PARTS_SAVE).checked);
        EXPECT_EQ(commands_->GetCursor(), KivCursor::HandElement);
        EXPECT_EQ(kiv::platform::Cp932ToUtf8(KivPartsToolPrompt(*engine_).Str()),
                  "部品として登録するｸﾞﾙｰﾌﾟをｸﾘｯｸしてください。");
        // Taken after the mode was entered, so the refresh that entering may cause does not count
        // as the one that has to follow the click.
        const int refreshes = engineHost_.statusRefreshes;
        Click(c.at);
        EXPECT_EQ(engine_->GetMode(), EM_COMMAND);
        // The prompt goes with the mode, at once.
        EXPECT_TRUE(KivPartsToolPrompt(*engine_).IsEmpty());
        EXPECT_GT(engineHost_.statusRefreshes, refreshes);
        EXPECT_EQ(engineHost_.beeps, c.note ? 1 : 0);
        EXPECT_EQ(Utf8(engineHost_.statusNotes),
                  c.note ? std::vector<std::string>{c.note} : std::vector<std::string>{});
        EXPECT_EQ(host_.messages, c.message ? std::vector<std::string>{c.message}
                                            : std::vector<std::string>{});
        // Holds for the markless group too: a refusal must not leave the clicked group selected.
        EXPECT_EQ(doc_->GetSelectionList().GetCount(), 0);
    }
    // All three refusals come before the dialog, so the user is never asked to name a part that
    // cannot be saved.
    EXPECT_EQ(host_.dialogs, 0);
}

TEST_F(KivPartsToolsTest, AMarkedGroupIsWrittenAsAPartThatReadsBack) {
    {
        // The only mark sits in the inner group and the outer group adds just a line. Registration
        // must therefore look for marks through nested groups, and the file must carry the members
        // of both levels.
        CKivList<CKivObject*> inner;
        inner.AddTail(Line({0, 0}, {10, 0}, "a", 0, false));
        inner.AddTail(Mark({0, 0}));
        auto* nested = new CKivObCompose(inst_.get(), doc_.get());
        nested->Set(inner, "inner");
        doc_->HistoryAdd(nested);
        CKivList<CKivObject*> members;
        members.AddTail(nested);
        members.AddTail(Line({0, 5}, {10, 5}, "b", 0, false));
        Group(members, "outer");
    }
    CKivObLine* other = Line({0, 40}, {10, 40}, "other");
    doc_->Select(other);  // left selected by some earlier work: not part of the part
    host_.play = [](CKivPartsDialog& dialog, KivFakeControls& c) {
        // Writing the text stands for typing; the edit notification is then sent by hand, as a
        // window would send it.
        c[CKivPartsDialog::kName].text = "door.xdf";
        dialog.OnNotify(CKivPartsDialog::kName, KivPageNotify::EditChange);
        return true;
    };
    commands_->OnCommand(ID_PARTS_SAVE);
    // The point lies on the outer group's own line at y 5, from (0, 5) to (10, 5).
    Click({5, 5});  // the outer group, picked through a member
    EXPECT_EQ(engine_->GetMode(), EM_COMMAND);
    // No door.xdf existed, so there was nothing to ask about.
    EXPECT_TRUE(host_.asked.empty());

    const CKivParts part(inst_.get(), CKivStream(std::string_view((root_ / "door.xdf").string())));
    // The list receives points that the caller has to delete; the same goes for the atoms below.
    CKivList<CKivPoint*> marks;
    ASSERT_EQ(part.GetMarkList(marks), 1);
    ASSERT_EQ(marks.GetCount(), 1);
    EXPECT_EQ(*marks.GetHead(), CKivPoint(0, 0));
    delete marks.RemoveHead();
    CKivList<CKivAtom*> atoms;
    ASSERT_EQ(part.GetAtomList(atoms), 1);
    // The selected line at y 40 would make it 4 if the writer took the whole selection instead of
    // the clicked group.
    EXPECT_EQ(atoms.GetCount(), 3);  // two lines and the mark's dot
    while (atoms.GetCount() > 0) delete atoms.RemoveHead();
    // The group is let go again; the earlier selection stays.
    ASSERT_EQ(doc_->GetSelectionList().GetCount(), 1);
    EXPECT_EQ(doc_->GetSelectionList().GetHead(), other);
}

TEST_F(KivPartsToolsTest, AnExistingPartIsReplacedOnlyWhenTheUserSaysSo) {
    Piece(0, true);
    // NewParts.xdf is the name the dialog uses when the test types none. The body differs from the
    // group's, so a replacement shows in the bytes. The namespace is spelled out because the
    // fixture's own Line and Mark hide the functions of the same name.
    WritePart(root_ / "NewParts.xdf",
              kiv_parts_test::Line(0, 0, 1, 1) + kiv_parts_test::Mark(7, 7));
    const auto bytes = [&] {
        std::ifstream in(root_ / "NewParts.xdf", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytes();
    // Accepts the dialog untouched, so both rounds aim at the same existing file.
    host_.play = [](CKivPartsDialog&, KivFakeControls&) { return true; };
    host_.overwrite = 2;
    commands_->OnCommand(ID_PARTS_SAVE);
    Click({5, 0});
    // The question carries the full path. Answering 2 must leave the file byte for byte as it was
    // and still release the group.
    ASSERT_EQ(host_.asked, (std::vector<std::string>{(root_ / "NewParts.xdf").string()}));
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(doc_->GetSelectionList().GetCount(), 0);

    host_.overwrite = 1;
    commands_->OnCommand(ID_PARTS_SAVE);
    Click({5, 0});
    // The same click with the answer 1 writes the group over the old part, and a successful save
    // shows no message.
    EXPECT_NE(bytes(), before);
    EXPECT_TRUE(host_.messages.empty());
}

TEST_F(KivPartsToolsTest, AFailedWriteSaysWhyAsADrawingsSaveDoes) {
    Piece(0, true);
    // Two obstacles are made on disk: a folder that already has the part's name, and a folder that
    // can be read and entered but not written. The missing folder "sub" is simply never created;
    // full.xdf and broken.xdf fail through the fault hook instead.
    fs::create_directory(root_ / "taken.xdf");
    fs::create_directory(root_ / "locked");
    fs::permissions(root_ / "locked", fs::perms::owner_read | fs::perms::owner_exec,
                    fs::perm_options::replace);
    const bool superuser = ::geteuid() == 0;  // rights do not hold the superuser back
    const struct {
        const char* name;
        kiv::platform::FileStep step;  // the step made to fail with error; Create: none
        int error;
        const char* says;
    } cases[] = {
        {"sub/door.xdf", kiv::platform::FileStep::Create, 0, "保存先のﾌｫﾙﾀﾞがありません。"},
        {"taken.xdf", kiv::platform::FileStep::Create, 0, "同じ名前のﾌｫﾙﾀﾞがあります。"},
        {"full.xdf", kiv::platform::FileStep::Sync, ENOSPC, "ﾃﾞｨｽｸの空き容量が足りません。"},
        {"broken.xdf", kiv::platform::FileStep::Rename, EIO, "ｼｽﾃﾑのｴﾗｰです (ｴﾗｰ番号 5)。"},
        {"locked/door.xdf", kiv::platform::FileStep::Create, 0,
         superuser ? nullptr : "保存先のﾌｫﾙﾀﾞに書き込む権限がありません。"},
    };
    for (const auto& c : cases) {
        // A case without an expected reason cannot be provoked under the current user and is
        // skipped.
        if (c.says == nullptr) continue;
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        // Captures name by reference, which holds because the dialog runs within this turn of the
        // loop.
        host_.play = [&](CKivPartsDialog& dialog, KivFakeControls& controls) {
            controls[CKivPartsDialog::kName].text = CKivStream(std::string_view(name));
            dialog.OnNotify(CKivPartsDialog::kName, KivPageNotify::EditChange);
            return true;
        };
        // The hook gives the error at the chosen step and 0, meaning go on, at the others. With
        // ENOSPC at Sync, for instance, the file is created normally and the failure comes later,
        // when its data is flushed.
        if (c.error != 0)
            kiv::platform::SetFileFaultHook([&](kiv::platform::FileStep step, const std::string&) {
                return step == c.step ? c.error : 0;
            });
        host_.messages.clear();
        commands_->OnCommand(ID_PARTS_SAVE);
        Click({5, 0});
        // Cleared before the assertions: a failing ASSERT leaves the test at once, and a hook
        // still set would refer to a dead local and disturb later file writes.
        kiv::platform::SetFileFaultHook({});
        ASSERT_EQ(host_.messages.size(), 1u);
        EXPECT_EQ(host_.messages[0], "部品ﾌｧｲﾙ " + (root_ / c.name).string() +
                                         " を保存できませんでした。\n" + c.says);
        // Asks for a regular file and not for mere existence, because taken.xdf stays there as a
        // folder. For the late failures it shows that no incomplete part is left under the final
        // name.
        EXPECT_FALSE(fs::is_regular_file(root_ / c.name));
        EXPECT_EQ(doc_->GetSelectionList().GetCount(), 0);
    }
    // Gives the owner full rights again, so that the folder can be cleaned up.
    fs::permissions(root_ / "locked", fs::perms::owner_all, fs::perm_options::replace);
}

TEST_F(KivPartsToolsTest, AuxiliaryToggleChangesOnlyThisViewUntilTheNextUpdate) {
    // Layer 2 is the last of the three, and the view has had a record of it since the window was
    // built.
    doc_->Layer.WriteAux = 2;
    CKivViewState& state = window_->GetViewState();
    ASSERT_EQ(state.IsLayerDisplayed(2), 1);
    EXPECT_TRUE(State(ID_AUX_TOGGLE).checked);
    commands_->OnCommand(ID_AUX_TOGGLE);
    EXPECT_EQ(state.IsLayerDisplayed(2), 0);
    EXPECT_EQ(state.IsLayerDisplayed(1), 1);
    EXPECT_FALSE(State(ID_AUX_TOGGLE).checked);
    EXPECT_EQ(window_->invalidations, 1);
    // The document's layer still says shown: the toggle lives in the view's own record, so other
    // views and the saved drawing do not see it.
    EXPECT_EQ(doc_->Layer.GetAt(2)->IsShow(), 1);
    state.ZoomIn();  // zooming keeps it
    EXPECT_EQ(state.IsLayerDisplayed(2), 0);
    // A document update takes the flags from the layers again, which ends the toggle.
    state.OnDocumentUpdate();
    EXPECT_EQ(state.IsLayerDisplayed(2), 1);

    // A drawing whose auxiliary layer the view has no record of: nothing to toggle.
    doc_->Layer.WriteAux = 9;
    // State still expects the command to be handled; with index 9 and records for 0 to 2 it is
    // merely disabled.
    EXPECT_FALSE(State(ID_AUX_TOGGLE).enabled);
    commands_->OnCommand(ID_AUX_TOGGLE);
    // The count stays at the 1 from the first toggle, so the command sent while disabled did not
    // even repaint.
    EXPECT_EQ(window_->invalidations, 1);
}

}  // namespace
