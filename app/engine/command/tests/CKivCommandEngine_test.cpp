// The command engine driving real plug-in libraries through dlopen: the order of the calls, the
// per-request resets, missing exports, the recent list, and what ends with a command.
#include "app/engine/command/CKivCommandEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/engine/command/CKivInputHandler.h"
#include "app/engine/dialog/CKivDialogItem.h"
#include "app/engine/tests/KivDocFixture.h"
#include "app/engine/tests/KivEngineTestKit.h"

namespace {

class CKivCommandEngineTest : public KivDocFixture {
protected:
    void SetUp() override {
        KivDocFixture::SetUp();
        log_ = std::filesystem::temp_directory_path() /
               ("kiv_engine_log_" + std::to_string(::getpid()) + ".txt");
        std::filesystem::remove(log_);
        setenv("KIV_LOG_PLUGIN_FILE", log_.c_str(), 1);
        unsetenv("KIV_LOG_PLUGIN_KIND");
        unsetenv("KIV_LOG_PLUGIN_RESTRICT");
        unsetenv("KIV_LOG_PLUGIN_FLAGS");
        engine_ = std::make_unique<CKivCommandEngine>(*inst_, &host_, KIV_ENGINE_PLUGIN_DIR);
        view1_ = std::make_unique<KivEngineTestView>(*inst_, *doc_);
        view1_->engine = engine_.get();
    }
    void TearDown() override {
        engine_.reset();
        view2_.reset();
        doc2_.reset();
        view1_.reset();
        std::filesystem::remove(log_);
        unsetenv("KIV_LOG_PLUGIN_FILE");
        KivDocFixture::TearDown();
    }

    void OpenSecondDocument() {
        doc2_ = std::make_unique<CKivDoc>(*inst_);
        view2_ = std::make_unique<KivEngineTestView>(*inst_, *doc2_);
        view2_->engine = engine_.get();
    }
    void Input(CKivDoc* doc, KivEngineTestView& view, int event, CKivPoint pixel = {500, 500}) {
        engine_->OnInput(doc, view, pixel, event);
    }
    // The log without the overlay's calls, which the overlay tests look at on their own.
    std::vector<std::string> Calls(bool withRubber = false) const {
        std::vector<std::string> lines;
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);)
            if (withRubber || line.rfind("Rubber", 0) != 0) lines.push_back(line);
        return lines;
    }

    std::filesystem::path log_;
    KivRecordingEngineHost host_;
    std::unique_ptr<CKivCommandEngine> engine_;
    std::unique_ptr<KivEngineTestView> view1_;
    std::unique_ptr<CKivDoc> doc2_;
    std::unique_ptr<KivEngineTestView> view2_;
};

constexpr char kFirstRequest[] =
    "Command prompt=0 kind=0 flags=0 mask=-1 restricted=0 dialog=0 callback=0 text=";
// What the plug-in left is reset where the host resets it and kept where it does not.
constexpr char kLaterRequest[] =
    "Command prompt=7 kind=1 flags=0 mask=-1 restricted=0 dialog=0 callback=0 text=abc";

TEST_F(CKivCommandEngineTest, CallsInitCommandEventCommandResetInOrder) {
    ASSERT_TRUE(engine_->LoadCommand(49001, "LogPlugin.so"));
    EXPECT_EQ(engine_->GetCurrentCommand(), 49001);
    EXPECT_EQ(engine_->GetInputKind(), 1);
    EXPECT_EQ(engine_->GetPromptId(), 7);
    EXPECT_TRUE(engine_->IsEnterAllowed());

    Input(doc_.get(), *view1_, IE_MOVE);   // does not complete
    Input(doc_.get(), *view1_, IE_PRESS);  // a free click: the point is taken
    Input(doc_.get(), *view1_, IE_ESCAPE);
    engine_->UnloadCommand();

    const std::vector<std::string> calls = Calls();
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls[0], "Init 1");
    EXPECT_EQ(calls[1], kFirstRequest);
    EXPECT_EQ(calls[2].rfind("Event result=1 point=", 0), 0u) << calls[2];
    EXPECT_EQ(calls[3], kLaterRequest);
    EXPECT_EQ(calls[4].rfind("Event result=0", 0), 0u) << calls[4];
    EXPECT_EQ(calls[5], kLaterRequest);
    EXPECT_EQ(calls[6], "Reset");

    EXPECT_EQ(engine_->GetCurrentCommand(), 0);
    EXPECT_FALSE(engine_->IsLoaded());
    EXPECT_EQ(engine_->GetInputKind(), 0);
    EXPECT_EQ(engine_->GetPromptId(), 0);
    EXPECT_EQ(engine_->GetRequest().defaultText.Str(), "");
    EXPECT_EQ(engine_->GetEvent().document, nullptr);
    EXPECT_EQ(engine_->GetRubberDocument(), nullptr);
}

TEST_F(CKivCommandEngineTest, EventPointIsTheRawPointInDrawingUnits) {
    doc_->Paper.Scale = CKivScale(1, 50);
    ASSERT_TRUE(engine_->LoadCommand(1, "LogPlugin.so"));
    Input(doc_.get(), *view1_, IE_PRESS, {600, 400});
    const EventData& ev = engine_->GetEvent();
    const CKivPoint want = doc_->ChangePoint('R', ev.rawPoint);
    EXPECT_DOUBLE_EQ(ev.point.x, want.x);
    EXPECT_DOUBLE_EQ(ev.point.y, want.y);
    EXPECT_NE(ev.point.x, ev.rawPoint.x);
    EXPECT_EQ(ev.document, doc_.get());
    // The reference point moved to the click.
    EXPECT_DOUBLE_EQ(doc_->GetReferencePoint().x, ev.rawPoint.x);
}

TEST_F(CKivCommandEngineTest, RestartGivesThePlugInFreshStaticState) {
    ASSERT_TRUE(engine_->LoadCommand(1, "LogPlugin.so"));
    Input(doc_.get(), *view1_, IE_ESCAPE);
    ASSERT_TRUE(engine_->LoadCommand(2, "LogPlugin.so"));  // ends the first
    const std::vector<std::string> calls = Calls();
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls[4], "Reset");
    // Init counts its loads, and the first request is asked afresh with a cleared record.
    EXPECT_EQ(calls[5], "Init 1");
    EXPECT_EQ(calls[6], kFirstRequest);
    EXPECT_EQ(engine_->GetInputKind(), 1);
}

TEST_F(CKivCommandEngineTest, LibrariesThatCannotLoadDoNotStart) {
    // Bytes that are no library, beside a name that is not bare.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kiv_engine_broken_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Broken.so") << "not a library";
    CKivCommandEngine engine(*inst_, &host_, CKivStream((folder.string() + "/").c_str()));
    for (const char* name : {"Broken.so", "Missing.so", "../plugins/LogPlugin.so", ""}) {
        SCOPED_TRACE(name);
        host_.beeps = 0;
        host_.statusNotes.clear();
        EXPECT_FALSE(engine.LoadCommand(5, name));
        EXPECT_FALSE(engine.IsLoaded());
        EXPECT_EQ(engine.GetCurrentCommand(), 0);
        EXPECT_EQ(engine.GetRecent()[0], 0);
        // Nothing shows that the command did not start: the user hears it and reads why.
        EXPECT_EQ(host_.beeps, 1);
        ASSERT_EQ(host_.statusNotes.size(), 1u);
        EXPECT_NE(host_.statusNotes[0].find(name), std::string::npos);
    }
    std::filesystem::remove_all(folder);
    // A running command has ended before the failed start and stays ended.
    ASSERT_TRUE(engine_->LoadCommand(1, "LogPlugin.so"));
    engine_->UnloadCommand();
    EXPECT_FALSE(engine_->LoadCommand(2, "Missing.so"));
    EXPECT_EQ(engine_->GetInputKind(), 0);
    Input(doc_.get(), *view1_, IE_PRESS);  // idle: nothing happens
    EXPECT_EQ(Calls().back(), "Reset");
}

TEST_F(CKivCommandEngineTest, MissingExportsAreSkipped) {
    struct Case {
        const char* file;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"LogPluginNoINIT.so", {kFirstRequest, "Event result=1", kLaterRequest, "Reset"}},
        // Without Ex_Command nothing is asked for, so nothing completes.
        {"LogPluginNoCOMMAND.so", {"Init 1", "Reset"}},
        // Inputs still complete and the next request follows.
        {"LogPluginNoEVENT.so", {"Init 1", kFirstRequest, kLaterRequest, "Reset"}},
        {"LogPluginNoRUBBER.so",
         {"Init 1", kFirstRequest, "Event result=1", kLaterRequest, "Reset"}},
        {"LogPluginNoRESET.so", {"Init 1", kFirstRequest, "Event result=1", kLaterRequest}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::filesystem::remove(log_);
        ASSERT_TRUE(engine_->LoadCommand(1, c.file));
        Input(doc_.get(), *view1_, IE_MOVE);
        Input(doc_.get(), *view1_, IE_PRESS);
        engine_->UnloadCommand();
        std::vector<std::string> calls = Calls(true);
        for (std::string& line : calls)  // the clicked point is not the matter here
            if (line.rfind("Event", 0) == 0) line = line.substr(0, line.find(" point="));
        std::erase_if(calls, [&](const std::string& l) { return l.rfind("Rubber", 0) == 0; });
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(CKivCommandEngineTest, ChoosingAgainOrUnloadingIdleDoesNothingMore) {
    engine_->UnloadCommand();  // idle: nothing to end
    EXPECT_TRUE(Calls().empty());
    ASSERT_TRUE(engine_->LoadCommand(1, "LogPlugin.so"));
    engine_->UnloadCommand();
    engine_->UnloadCommand();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Init 1", kFirstRequest, "Reset"}));
}

TEST_F(CKivCommandEngineTest, RecentListMovesToFrontAndDropsTheOldest) {
    CKivCommandEngine& e = *engine_;
    e.PushRecent(1);
    e.PushRecent(2);
    e.PushRecent(1);
    EXPECT_EQ(e.GetRecent()[0], 1);
    EXPECT_EQ(e.GetRecent()[1], 2);
    EXPECT_EQ(e.GetRecent()[2], 0);
    for (int id = 1; id <= 21; ++id) e.PushRecent(100 + id);
    EXPECT_EQ(e.GetRecent()[0], 121);
    EXPECT_EQ(e.GetRecent()[19], 102);  // 101 fell off
    // An id in the last slot moves to the front without losing another.
    e.PushRecent(102);
    EXPECT_EQ(e.GetRecent()[0], 102);
    EXPECT_EQ(e.GetRecent()[19], 103);
    // A started command goes to the front.
    ASSERT_TRUE(e.LoadCommand(7, "LogPlugin.so"));
    EXPECT_EQ(e.GetRecent()[0], 7);
}

TEST_F(CKivCommandEngineTest, RestrictedRequestsSkipEventsFromOtherDocuments) {
    OpenSecondDocument();
    setenv("KIV_LOG_PLUGIN_RESTRICT", "1", 1);
    ASSERT_TRUE(engine_->LoadCommand(1, "LogPlugin.so"));
    Input(doc_.get(), *view1_, IE_PRESS);    // names the first document from now on
    Input(doc2_.get(), *view2_, IE_PRESS);   // completes, but is not delivered
    std::vector<std::string> calls = Calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[2].rfind("Event", 0), 0u);
    EXPECT_EQ(calls[3].rfind("Command", 0), 0u);
    EXPECT_EQ(calls[4].rfind("Command", 0), 0u);
    EXPECT_EQ(engine_->GetRequest().restriction, doc_.get());

    // Closing the named document lifts the restriction, so the other document works again.
    engine_->ForgetDocument(doc_.get());
    EXPECT_EQ(engine_->GetRequest().restriction, nullptr);
    EXPECT_EQ(engine_->GetEvent().document, doc2_.get());
    engine_->ForgetDocument(doc2_.get());
    EXPECT_EQ(engine_->GetEvent().document, nullptr);
    EXPECT_EQ(engine_->GetRubberDocument(), nullptr);
}

class CountedBinding final : public CKivDialogItem {
public:
    explicit CountedBinding(std::vector<int>& gone, int n)
        : CKivDialogItem(BK_CONTROL, n), gone_(gone), n_(n) {}
    ~CountedBinding() override { gone_.push_back(n_); }

private:
    std::vector<int>& gone_;
    int n_;
};

TEST_F(CKivCommandEngineTest, DialogBindingsNeverOutliveTheirRequest) {
    std::vector<int> gone;
    ASSERT_TRUE(engine_->LoadCommand(1, "LogPlugin.so"));
    EXPECT_EQ(engine_->GetRequest().dialogId, 5);
    engine_->AddBinding(std::make_unique<CountedBinding>(gone, 1));
    engine_->AddBinding(std::make_unique<CountedBinding>(gone, 2));
    Input(doc_.get(), *view1_, IE_ESCAPE);  // the next request starts
    EXPECT_EQ(gone, (std::vector<int>{2, 1}));  // last first
    EXPECT_EQ(engine_->GetRequest().dialogId, 0);

    // Even bindings of a request that named no dialog go when the command ends.
    engine_->AddBinding(std::make_unique<CountedBinding>(gone, 3));
    engine_->UnloadCommand();
    EXPECT_EQ(gone, (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(engine_->GetBindingCount(), 0u);
}

TEST_F(CKivCommandEngineTest, KeyInputFlagPostsTheKeyInputCommand) {
    ASSERT_TRUE(engine_->LoadCommand(1, "LogPlugin.so"));
    EXPECT_EQ(host_.keyInputs, 0);
    engine_->UnloadCommand();
    setenv("KIV_LOG_PLUGIN_FLAGS", std::to_string(RQ_KEY_INPUT).c_str(), 1);
    ASSERT_TRUE(engine_->LoadCommand(1, "LogPlugin.so"));
    EXPECT_EQ(host_.keyInputs, 1);
    Input(doc_.get(), *view1_, IE_ESCAPE);
    EXPECT_EQ(host_.keyInputs, 2);
}

TEST_F(CKivCommandEngineTest, CompletedInputResetsSnapModeAndSelectionSwitch) {
    ASSERT_TRUE(engine_->LoadCommand(1, "LogPlugin.so"));
    for (int resume : {1, 0}) {
        SCOPED_TRACE(resume);
        inst_->Mode.Resume = resume;
        inst_->Mode.Point = 3;  // free point: always succeeds
        inst_->Mode.Select = 1;
        Input(doc_.get(), *view1_, IE_MOVE);
        EXPECT_EQ(inst_->Mode.Select, 1);  // no completion, nothing reset
        Input(doc_.get(), *view1_, IE_PRESS);
        EXPECT_EQ(inst_->Mode.Point, resume == 1 ? 0 : 3);
        EXPECT_EQ(inst_->Mode.Select, 0);
    }
}

TEST_F(CKivCommandEngineTest, InputWithoutDocumentOrInPickModeIsIgnored) {
    ASSERT_TRUE(engine_->LoadCommand(1, "LogPlugin.so"));
    Input(nullptr, *view1_, IE_PRESS);
    engine_->SetMode(EM_PARTS_PICK);
    Input(doc_.get(), *view1_, IE_PRESS);
    EXPECT_EQ(Calls().size(), 2u);  // Init and the first request only
}

}  // namespace

namespace {

// The overlay on a recording canvas: every figure drawn an odd number of times is on screen.
class CKivCommandEngineOverlayTest : public CKivCommandEngineTest {
protected:
    static std::map<std::string, int> OnScreen(const KivRecordingCanvas& canvas) {
        std::map<std::string, int> shown;
        for (const std::string& figure : canvas.Figures())
            if (++shown[figure] == 2) shown.erase(figure);
        return shown;
    }
    int Rubbers() const { return static_cast<int>(Calls(true).size() - Calls().size()); }
};

TEST_F(CKivCommandEngineOverlayTest, EachEventErasesAndRedrawsTheOverlay) {
    ASSERT_TRUE(engine_->LoadCommand(1, "LogPlugin.so"));
    EXPECT_EQ(Rubbers(), 0);  // no feedback document yet
    Input(doc_.get(), *view1_, IE_MOVE, {400, 400});
    EXPECT_EQ(Rubbers(), 1);  // nothing to erase before the first event
    EXPECT_FALSE(OnScreen(view1_->canvas).empty());
    Input(doc_.get(), *view1_, IE_MOVE, {450, 420});
    Input(doc_.get(), *view1_, IE_PRESS, {450, 420});
    EXPECT_EQ(Rubbers(), 5);
    for (const std::string& line : Calls(true))
        if (line.rfind("Rubber", 0) == 0) {
            EXPECT_EQ(line.rfind("Rubber view=1", 0), 0u);
        }
    EXPECT_EQ(engine_->GetRubber().view, nullptr);  // only while Ex_Rubber runs
    // The crosshair and the circle at the cursor: two lines and one circle.
    const std::map<std::string, int> shown = OnScreen(view1_->canvas);
    EXPECT_EQ(shown.size(), 3u);
    engine_->UnloadCommand();
    EXPECT_TRUE(OnScreen(view1_->canvas).empty());
    EXPECT_EQ(Rubbers(), 6);
}

TEST_F(CKivCommandEngineOverlayTest, PlugInDecidesWhetherAnythingIsDrawn) {
    struct Case {
        const char* file;
        int flags;
        bool rubber, figures;
    };
    const Case cases[] = {
        {"LogPlugin.so", 0, true, true},
        {"LogPlugin.so", RQ_NO_CURSOR, true, false},
        // Without Ex_Rubber not even the host's cursor is drawn.
        {"LogPluginNoRUBBER.so", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + std::to_string(c.flags));
        std::filesystem::remove(log_);
        view1_->canvas.calls.clear();
        setenv("KIV_LOG_PLUGIN_FLAGS", std::to_string(c.flags).c_str(), 1);
        ASSERT_TRUE(engine_->LoadCommand(1, c.file));
        Input(doc_.get(), *view1_, IE_MOVE);
        EXPECT_EQ(Rubbers() > 0, c.rubber);
        EXPECT_EQ(!view1_->canvas.Figures().empty(), c.figures);
        engine_->UnloadCommand();
        EXPECT_TRUE(OnScreen(view1_->canvas).empty());
    }
}

TEST_F(CKivCommandEngineOverlayTest, OnlyTheFeedbackDocumentsViewsAreDrawn) {
    OpenSecondDocument();
    setenv("KIV_LOG_PLUGIN_RESTRICT", "1", 1);
    ASSERT_TRUE(engine_->LoadCommand(1, "LogPlugin.so"));
    Input(doc_.get(), *view1_, IE_PRESS);  // the request names doc_ from now on
    Input(doc2_.get(), *view2_, IE_MOVE);
    Input(doc2_.get(), *view2_, IE_MOVE, {300, 300});
    EXPECT_TRUE(view2_->canvas.Figures().empty());
    EXPECT_TRUE(OnScreen(view1_->canvas).empty());  // moving away took doc_'s picture away
    Input(doc_.get(), *view1_, IE_MOVE);
    EXPECT_FALSE(OnScreen(view1_->canvas).empty());
    engine_->UnloadCommand();
    EXPECT_TRUE(OnScreen(view1_->canvas).empty());
}

TEST_F(CKivCommandEngineOverlayTest, ZoomWindowDrawsItsRectangleAndTheCommandWaits) {
    ASSERT_TRUE(engine_->LoadCommand(1, "LogPlugin.so"));
    const std::size_t calls = Calls().size();
    engine_->SetMode(EM_ZOOM_WINDOW);
    Input(doc_.get(), *view1_, IE_PRESS, {100, 100});
    Input(doc_.get(), *view1_, IE_MOVE, {300, 200});
    EXPECT_EQ(OnScreen(view1_->canvas).size(), 4u);  // the four sides
    Input(doc_.get(), *view1_, IE_MOVE, {350, 250});
    Input(doc_.get(), *view1_, IE_RELEASE, {350, 250});
    EXPECT_TRUE(OnScreen(view1_->canvas).empty());
    engine_->SetMode(EM_COMMAND);
    EXPECT_EQ(Calls().size(), calls);  // no event, no request
    EXPECT_EQ(engine_->GetInputKind(), 1);
    Input(doc_.get(), *view1_, IE_PRESS);
    EXPECT_EQ(Calls()[calls].rfind("Event result=1", 0), 0u);
}

TEST_F(CKivCommandEngineOverlayTest, PartsPlacementDrawsTheTurnedFrameAtTheCursor) {
    engine_->SetMode(EM_PARTS_PLACE);
    PartsPlacement& part = engine_->GetPartsPlacement();
    // Paper mm: the test view shows about a millimetre across.
    part.frame = CKivRect(CKivPoint(0, 0), CKivPoint(0.2, 0.1));
    part.basePoint = CKivPoint(0.1, 0.05);
    part.rotation = CKivAngle(90.0, 0);
    Input(doc_.get(), *view1_, IE_MOVE, {500, 500});
    Input(doc_.get(), *view1_, IE_MOVE, {520, 480});
    EXPECT_EQ(OnScreen(view1_->canvas).size(), 4u);
    Input(doc_.get(), *view1_, IE_PRESS, {520, 480});
    EXPECT_TRUE(OnScreen(view1_->canvas).empty());
}

}  // namespace
