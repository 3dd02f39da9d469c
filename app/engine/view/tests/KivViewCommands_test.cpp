// The view's commands and mouse road without a window: a recording window, the real command
// engine and the logging plug-in.
#include "app/engine/view/KivViewCommands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/engine/CKivAppCore.h"
#include "app/engine/command/CKivCommandEngine.h"
#include "app/engine/command/CKivMenuDefinition.h"
#include "app/engine/command/KivCommandIds.h"
#include "app/engine/tests/KivDocFixture.h"
#include "app/engine/tests/KivEngineTestKit.h"
#include "app/engine/view/tests/KivViewTestKit.h"
#include "platform/Cp932.h"

namespace {

// A drawing window that records what the commands ask of it. It is one of its document's views,
// so the engine's overlay reaches it.
class RecordingWindow final : public KivTestDocView<KivViewWindow> {
public:
    // 800 and 600 go to the base as the window's size, so the pixels the tests use, such as (500,
    // 400), lie inside it. OnDocumentUpdate then runs before any command asks the view state for a
    // position.
    RecordingWindow(const CKivInst& inst, CKivDoc& doc) : KivTestDocView(inst, doc, 800, 600) {
        state.OnDocumentUpdate();
    }

    // Recorded first and then passed on to the base, so the overlay still does its work while the
    // order of the calls can be compared.
    void DrawFeedback() override {
        calls.push_back("feedback");
        KivTestDocView::DrawFeedback();
    }
    // Only recorded: nothing is repainted, so a test sees the request and not its result.
    void Invalidate() override { calls.push_back("invalidate"); }
    // The mode is applied to the guides as well as recorded, because the commands read it back for
    // the check mark and to tell a second choice from a first.
    void SetGuideMode(int mode) override {
        calls.push_back("guide " + std::to_string(mode));
        guides.SetGuideMode(renderer, mode);
    }
    // The bar gives the letter and the request the sign: a line back on the vertical bar becomes
    // "v-". A request other than LineBack reads "+", and the position is ignored.
    void Scroll(KivScrollBar bar, KivScrollRequest request, int) override {
        calls.push_back(std::string(bar == KivScrollBar::Vertical ? "v" : "h") +
                        (request == KivScrollRequest::LineBack ? "-" : "+"));
    }
    // The id is kept and not carried out, so a test that wants the posted command to run must pass
    // it to OnCommand itself.
    void PostCommand(std::uint32_t id) override { posted.push_back(id); }
    // Keeps a copy of each menu in the order shown and returns at once, as no menu opens. The
    // pixel is that of the last menu only.
    void ShowContextMenu(const KivMenuItem& m, const CKivPoint& pixel) override {
        menus.push_back(m);
        menuPixel = pixel;
    }

    std::vector<std::string> calls;
    std::vector<std::uint32_t> posted;
    std::vector<KivMenuItem> menus;
    CKivPoint menuPixel;
};

// Both ids must match the lines of test.imn written in SetUp. They are also consecutive, which the
// backup test relies on when it computes kLog + 1 for the other command.
constexpr std::uint32_t kLog = 49001;
constexpr std::uint32_t kOther = 49002;

class KivViewCommandsTest : public KivDocFixture {
protected:
    // Order matters here: the base fixture supplies the folder, the installation and the document,
    // the definition file must exist before it is read, and the commands come last because they
    // are built on the window, the engine and the definitions.
    void SetUp() override {
        KivDocFixture::SetUp();
        log_ = folder_ / "plugin.log";
        // The plug-in is a separate library, so the environment carries the test's choices to it.
        // The last argument 1 overwrites a path left by an earlier test.
        setenv("KIV_LOG_PLUGIN_FILE", log_.c_str(), 1);
        // Environment variables outlive a test in the same process. TearDown clears only the file
        // name, so a kind or flags set by the previous test are dropped here.
        unsetenv("KIV_LOG_PLUGIN_KIND");
        unsetenv("KIV_LOG_PLUGIN_FLAGS");
        unsetenv("KIV_LOG_PLUGIN_RESTRICT");
        // The application only as the program folder, where the backup goes.
        app_ = std::make_unique<CKivAppCore>(
            appHost_, CKivStream(std::string_view(folder_.string() + "/")));
        // The stream is a temporary, closed at the end of this statement, so the text is complete
        // on disk when the menu definition opens it. The number in a line is the command id and
        // the library name follows it.
        std::ofstream(folder_ / "test.imn", std::ios::binary)
            << "COMMAND\nLog 49001 LogPlugin.so Log x\nOther 49002 LogPluginNoINIT.so Other y\n"
               "END\nENDALL\n";
        definitions_ = std::make_unique<CKivMenuDefinition>(
            CKivStream(std::string_view((folder_ / "test.imn").string())));
        engine_ = std::make_unique<CKivCommandEngine>(*inst_, &host_, KIV_ENGINE_PLUGIN_DIR);
        window_ = std::make_unique<RecordingWindow>(*inst_, *doc_);
        // The window only borrows the engine, which stays owned by the fixture.
        window_->engine = engine_.get();
        commands_ = std::make_unique<KivViewCommands>(*window_, *doc_, engine_.get(),
                                                      definitions_.get());
    }
    // The commands go first, since they were built on the other objects, and the base fixture
    // last, since the window and engine were built on its installation and document.
    void TearDown() override {
        commands_.reset();
        engine_.reset();
        window_.reset();
        definitions_.reset();
        app_.reset();
        unsetenv("KIV_LOG_PLUGIN_FILE");
        KivDocFixture::TearDown();
    }

    // Reads the file anew at each call, and a missing file gives an empty list. Tests therefore
    // remove the file to drop what came before. Lines beginning with "Rubber" are left out, so
    // that feedback while the mouse moves does not disturb the counts.
    std::vector<std::string> Log() const {
        std::vector<std::string> lines;
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("Rubber", 0) != 0) lines.push_back(line);
        return lines;
    }
    // Starts from a fresh state each time, so nothing carries over from an earlier query. An id
    // the commands do not handle fails the test, with the id in the message, but does not stop it.
    KivCommandState State(std::uint32_t id) const {
        KivCommandState state;
        EXPECT_TRUE(commands_->OnUpdateCommand(id, state)) << id;
        return state;
    }
    // Tells only that the file is there, not when it was written, so a test must remove it before
    // it looks for a second backup.
    bool BackupWritten() const { return std::filesystem::exists(folder_ / "Backup.xdf"); }

    std::filesystem::path log_;
    QuietAppHost appHost_;
    std::unique_ptr<CKivAppCore> app_;
    std::unique_ptr<CKivMenuDefinition> definitions_;
    // Its dialogEnd field lets a test decide how the key input dialog ends.
    KivRecordingEngineHost host_;
    std::unique_ptr<CKivCommandEngine> engine_;
    std::unique_ptr<RecordingWindow> window_;
    std::unique_ptr<KivViewCommands> commands_;
};

// The current command goes 49001, 0, 49001, 49002, where 0 means that none is running.
TEST_F(KivViewCommandsTest, ChoosingTheRunningCommandAgainEndsItAndAThirdTimeStartsIt) {
    EXPECT_TRUE(commands_->OnCommand(kLog));
    EXPECT_EQ(engine_->GetCurrentCommand(), 49001);
    EXPECT_TRUE(State(kLog).checked);
    EXPECT_FALSE(State(kOther).checked);

    commands_->OnCommand(kLog);
    EXPECT_EQ(engine_->GetCurrentCommand(), 0);
    EXPECT_FALSE(State(kLog).checked);
    commands_->OnCommand(kLog);
    EXPECT_EQ(engine_->GetCurrentCommand(), 49001);

    // Another command ends this one first; an id without a plug-in does nothing at all.
    commands_->OnCommand(kOther);
    EXPECT_EQ(engine_->GetCurrentCommand(), 49002);
    // 49999 is not in test.imn, so the running command must survive the call.
    commands_->OnCommand(49999);
    EXPECT_EQ(engine_->GetCurrentCommand(), 49002);
    // Each start has the library's state fresh; the second plug-in has no Init.
    std::vector<std::string> lifecycle;
    for (const std::string& line : Log())
        if (line == "Reset" || line.rfind("Init", 0) == 0) lifecycle.push_back(line);
    // Log was started twice and ended twice, once by its own second choice and once by the switch
    // to Other, which gives two pairs of Init and Reset.
    EXPECT_EQ(lifecycle, (std::vector<std::string>{"Init 1", "Reset", "Init 1", "Reset"}));
}

// No command runs beforehand, so it is the start itself, and not the end of another command, that
// empties the selection.
TEST_F(KivViewCommandsTest, StartingCommandsEndsEverySelection) {
    CKivObLine* line = Line({0, 0}, {10, 0}, "a");
    doc_->Select(line);
    commands_->OnCommand(kLog);
    EXPECT_EQ(doc_->GetSelectionList().GetCount(), 0);
}

TEST_F(KivViewCommandsTest, EveryThirdStartBacksUpAndUndoAndRedoRestartsCount) {
    inst_->Tool.BackupFlag = 1;
    inst_->Tool.BackupCount = 3;
    Line({0, 0}, {10, 0}, "a");
    // Closes the step with the line in it, so that the undo below has something to take back.
    EndStep();

    // A start counts whether it comes from idle, from a switch or from a restart. With a
    // BackupCount of 3 the file is due at the third and the sixth start.
    commands_->OnCommand(kLog);    // 1
    commands_->OnCommand(kOther);  // 2
    EXPECT_FALSE(BackupWritten());
    commands_->OnCommand(ID_UNDO);  // the restart of Other is the third start
    EXPECT_EQ(engine_->GetCurrentCommand(), 49002);
    EXPECT_TRUE(BackupWritten());

    // Without this the file from the third start would still be there and the check after the
    // fifth would fail.
    std::filesystem::remove(folder_ / "Backup.xdf");
    commands_->OnCommand(ID_REDO);  // 4
    // Redo has restarted Other, so choosing it now is the second choice that ends it, and the
    // count stays at 4.
    commands_->OnCommand(kOther);   // ends it: no start
    commands_->OnCommand(kLog);     // 5
    EXPECT_FALSE(BackupWritten());
    commands_->OnCommand(kOther);  // 6
    EXPECT_TRUE(BackupWritten());

    // Without the flag no start counts.
    std::filesystem::remove(folder_ / "Backup.xdf");
    inst_->Tool.BackupFlag = 0;
    // Other is still running, so the ids 49001, 49002 and 49001 are three switches and no ends.
    // Were they counted, a backup would be due at the last one.
    for (int i = 0; i < 3; ++i) commands_->OnCommand(kLog + (i % 2));
    EXPECT_FALSE(BackupWritten());
}

TEST_F(KivViewCommandsTest, UndoAndRedoRestartTheRunningCommandOnTheChangedDrawing) {
    Line({0, 0}, {10, 0}, "a");
    EndStep();
    EXPECT_TRUE(State(ID_UNDO).enabled);
    EXPECT_FALSE(State(ID_REDO).enabled);
    commands_->OnCommand(kLog);
    // Drops the lines of the first start, so that the log begins with the end of the running
    // command.
    std::filesystem::remove(log_);

    commands_->OnCommand(ID_UNDO);
    // The line is gone from the display, while the command runs again on what is left.
    EXPECT_EQ(doc_->DisplayCount(), 0);
    EXPECT_EQ(engine_->GetCurrentCommand(), 49001);
    EXPECT_FALSE(State(ID_UNDO).enabled);
    EXPECT_TRUE(State(ID_REDO).enabled);
    commands_->OnCommand(ID_REDO);
    EXPECT_EQ(doc_->DisplayCount(), 1);
    EXPECT_EQ(engine_->GetCurrentCommand(), 49001);
    const std::vector<std::string> log = Log();
    // Each restart leaves three lines: Reset for the end, Init for the new start and one more.
    // Undo fills places 0 to 2 and redo 3 to 5. ASSERT stops the test before a shorter list is
    // indexed.
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[0], "Reset");
    EXPECT_EQ(log[1], "Init 1");  // fresh library state at the restart
    EXPECT_EQ(log[3], "Reset");

    // With no command running nothing starts afterwards.
    commands_->OnCommand(kLog);
    commands_->OnCommand(ID_UNDO);
    EXPECT_EQ(engine_->GetCurrentCommand(), 0);
}

TEST_F(KivViewCommandsTest, EnterOnlyWhenTheRequestAllowsIt) {
    // Set before the command starts, because the first request is already made during the start.
    setenv("KIV_LOG_PLUGIN_FLAGS", "0", 1);
    EXPECT_FALSE(State(ID_ENTER).enabled);
    EXPECT_FALSE(State(ID_ESCAPE).enabled);
    commands_->OnCommand(kLog);
    EXPECT_TRUE(State(ID_ESCAPE).enabled);
    EXPECT_TRUE(State(ID_KEY_INPUT).enabled);
    EXPECT_FALSE(State(ID_ENTER).enabled);
    commands_->OnCommand(ID_ENTER);
    // The two lines are those of the start. An Enter that got through would have added an Event
    // line.
    EXPECT_EQ(Log().size(), 2u);  // no event
    // The menu still opens and still holds the Enter item; only its enabled flag follows the
    // request.
    commands_->OnRightButtonDown(CKivPoint(10, 10));
    ASSERT_EQ(window_->menus.size(), 1u);
    const KivMenuItem* enter = window_->menus[0].Find(ID_ENTER);
    ASSERT_NE(enter, nullptr);
    EXPECT_FALSE(enter->enabled);
    // Ends the command, so that the next choice is a new start that sees the changed environment.
    commands_->OnCommand(kLog);

    unsetenv("KIV_LOG_PLUGIN_FLAGS");  // the first request allows Enter
    commands_->OnCommand(kLog);
    EXPECT_TRUE(State(ID_ENTER).enabled);
    commands_->OnRightButtonDown(CKivPoint(10, 10));
    EXPECT_TRUE(window_->menus.back().Find(ID_ENTER)->enabled);
    // The flag of an ended command's last request enables nothing.
    commands_->OnCommand(kLog);
    EXPECT_FALSE(State(ID_ENTER).enabled);

    // The choice before ended the command, so this one starts it again. The log is then removed to
    // leave the answer to Enter as its first line.
    commands_->OnCommand(kLog);
    std::filesystem::remove(log_);
    commands_->OnCommand(ID_ENTER);
    ASSERT_FALSE(Log().empty());
    // Only the beginning is compared, because the rest of the line may hold other values. Result 3
    // is what Enter gives.
    EXPECT_EQ(Log()[0].rfind("Event result=3", 0), 0u) << Log()[0];
}

TEST_F(KivViewCommandsTest, KeyCommandsReachTheRequestAsItsEvents) {
    setenv("KIV_LOG_PLUGIN_KIND", "9", 1);  // YesNo
    EXPECT_FALSE(State(ID_YES).enabled);
    commands_->OnCommand(kLog);
    EXPECT_TRUE(State(ID_YES).enabled);
    EXPECT_TRUE(State(ID_NO).enabled);
    std::filesystem::remove(log_);
    commands_->OnCommand(ID_YES);
    commands_->OnCommand(ID_NO);
    // Makes the key input dialog end with 1, which reaches the request as result 1, the third
    // event below.
    host_.dialogEnd = 1;
    commands_->OnCommand(ID_KEY_INPUT);
    commands_->OnCommand(ID_ESCAPE);
    std::vector<std::string> results;
    // The first 14 characters are "Event result=" and one digit, so what follows the result does
    // not matter.
    for (const std::string& line : Log())
        if (line.rfind("Event", 0) == 0) results.push_back(line.substr(0, 14));
    // In the order sent: yes gives 1, no gives 2, the dialog its 1 and escape 0.
    EXPECT_EQ(results, (std::vector<std::string>{"Event result=1", "Event result=2",
                                                 "Event result=1", "Event result=0"}));
}

TEST_F(KivViewCommandsTest, ClickCompletesAPointAndDoubleClickIsEnter) {
    commands_->OnCommand(kLog);  // Point
    const CKivPoint pixel(123, 234);
    commands_->OnMouseMove(pixel);
    EXPECT_EQ(commands_->GetLastMousePosition(), pixel);
    // Removed after the move, so that only the clicks are judged.
    std::filesystem::remove(log_);
    commands_->OnLeftButtonDown(pixel);
    commands_->OnLeftButtonUp(pixel);
    commands_->OnLeftDoubleClick(pixel);
    std::vector<std::string> events;
    for (const std::string& line : Log())
        if (line.rfind("Event", 0) == 0) events.push_back(line.substr(0, 14));
    // Press and release together make one event, result 1, and the double click adds result 3, the
    // same as ID_ENTER.
    EXPECT_EQ(events, (std::vector<std::string>{"Event result=1", "Event result=3"}));
}

TEST_F(KivViewCommandsTest, RightButtonDuringAZoomWindowGoesBackToTheCommandAndItsMenu) {
    commands_->OnCommand(kLog);
    commands_->OnCommand(ID_ZOOM_WINDOW);
    EXPECT_EQ(engine_->GetMode(), EM_ZOOM_WINDOW);
    EXPECT_TRUE(State(ID_ZOOM_WINDOW).checked);
    EXPECT_EQ(commands_->GetCursor(), KivCursor::FrameCross);
    EXPECT_EQ(engine_->GetCurrentCommand(), 49001);  // the command waits

    commands_->OnRightButtonDown(CKivPoint(200, 100));
    EXPECT_EQ(engine_->GetMode(), EM_COMMAND);
    EXPECT_FALSE(State(ID_ZOOM_WINDOW).checked);
    // The click also leaves its pixel as the zoom anchor.
    EXPECT_EQ(window_->state.GetZoomAnchor(), CKivPoint(200, 100));
    ASSERT_EQ(window_->menus.size(), 1u);
    EXPECT_EQ(window_->menuPixel, CKivPoint(200, 100));
    // A menu for no request would begin with ID_ZOOM_IN. Enter at the top shows that the menu was
    // built for the waiting command.
    EXPECT_EQ(window_->menus[0].items[0].id, ID_ENTER);  // the Point menu
    EXPECT_EQ(commands_->GetCursor(), KivCursor::CrossHair);
}

TEST_F(KivViewCommandsTest, ZoomWindowZoomsOnReleaseAndReturnsToTheCommand) {
    commands_->OnCommand(kLog);
    // Taken after the start, so the test depends only on what each zoom adds and not on how many
    // entries the view begins with.
    const int history = window_->state.GetHistoryCount();
    const struct {
        const char* name;
        CKivPoint press, release;
        int added;
    } cases[] = {
        {"empty window", {300, 300}, {300, 300}, 0},
        {"a window", {300, 200}, {500, 400}, 1},
    };
    int expected = history;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed in each round, because the release goes back to the command even when the window
        // was empty.
        commands_->OnCommand(ID_ZOOM_WINDOW);
        commands_->OnLeftButtonDown(c.press);
        commands_->OnMouseMove(c.release);
        commands_->OnLeftButtonUp(c.release);
        // The empty window from (300, 300) to (300, 300) adds nothing; the one to (500, 400) adds
        // one entry.
        expected += c.added;
        EXPECT_EQ(window_->state.GetHistoryCount(), expected);
        EXPECT_EQ(engine_->GetMode(), EM_COMMAND);
        EXPECT_EQ(engine_->GetCurrentCommand(), 49001);
    }
    // The press and release went to the zoom, not to the command.
    for (const std::string& line : Log()) EXPECT_NE(line.rfind("Event", 0), 0u) << line;
}

TEST_F(KivViewCommandsTest, MiddleButtonPansThePointToTheMiddleAndAZoomKeepsItThere) {
    const CKivPoint pixel(100, 150);
    // Must be computed before the pan, since the same pixel stands for another point afterwards.
    const CKivPoint point = window_->state.ScreenToDrawing(pixel);
    commands_->OnMiddleButtonDown(pixel);
    // The button only posts ID_PAN and the recording window does not carry it out, so the test
    // runs the command itself on the next line.
    ASSERT_EQ(window_->posted, std::vector<std::uint32_t>{ID_PAN});
    commands_->OnCommand(ID_PAN);
    EXPECT_EQ(window_->state.GetScreen().centre, point);
    commands_->OnCommand(ID_ZOOM_IN);
    EXPECT_EQ(window_->state.GetScreen().centre, point);
    EXPECT_DOUBLE_EQ(window_->state.GetScreen().factor, 1.5);
    EXPECT_TRUE(State(ID_PREV_SCREEN).enabled);
    EXPECT_TRUE(State(ID_HOME_SCREEN).enabled);
    // There is nothing to go forward to until a previous screen has been chosen.
    EXPECT_FALSE(State(ID_NEXT_SCREEN).enabled);
}

TEST_F(KivViewCommandsTest, GuideChosenTwiceTurnsOffWithTheOverlayRedrawnAroundIt) {
    commands_->OnCommand(ID_GUIDE_GRID);
    EXPECT_EQ(window_->guides.GetGuideMode(), KIV_GUIDE_GRID);
    EXPECT_TRUE(State(ID_GUIDE_GRID).checked);
    EXPECT_FALSE(State(ID_GUIDE_ORTHO).checked);
    // Checked before the second choice, because the list is not cleared and would go on growing.
    // The overlay is drawn once before and once after the mode changes.
    EXPECT_EQ(window_->calls, (std::vector<std::string>{"feedback", "guide 1", "feedback"}));
    commands_->OnCommand(ID_GUIDE_GRID);
    EXPECT_EQ(window_->guides.GetGuideMode(), KIV_GUIDE_NONE);
    EXPECT_FALSE(State(ID_GUIDE_GRID).checked);
    commands_->OnCommand(ID_GUIDE_ANGLE);
    EXPECT_TRUE(State(ID_GUIDE_ANGLE).checked);
}

TEST_F(KivViewCommandsTest, ModeCommandsSetTheInstallationModes) {
    CKivInstMode& mode = inst_->Mode;
    // Area is a set of bits, 1 for inside, 2 for cross and 4 for outside, so 3 means the first two
    // together.
    mode.Area = 3;
    // The rows are one sequence, not separate cases: each gives all four modes after its command,
    // and the next row starts from there. Point thus stays 6 after ID_SNAP_MIDDLE, and the two
    // ID_SNAP_RESUME rows switch Resume off and on. Area goes from 3 to 4, stays 4, becomes 6 when
    // cross joins, and ends at 1.
    const struct {
        std::uint32_t id;
        int point, resume, select, area;
    } cases[] = {
        {ID_SNAP_REFERENCE, 7, 1, 0, 3}, {ID_SNAP_FREE, 3, 1, 0, 3},
        {ID_SNAP_AUTO, 0, 1, 0, 3},      {ID_SNAP_MIDDLE, 6, 1, 0, 3},
        {ID_SNAP_RESUME, 6, 0, 0, 3},    {ID_SNAP_RESUME, 6, 1, 0, 3},
        {ID_DESELECT_MODE, 6, 1, 1, 3},  {ID_SELECT_MODE, 6, 1, 0, 3},
        // The third bit becomes the only one; the last one is never taken away.
        {ID_AREA_OUTSIDE, 6, 1, 0, 4},   {ID_AREA_OUTSIDE, 6, 1, 0, 4},
        {ID_AREA_CROSS, 6, 1, 0, 6},     {ID_AREA_INSIDE, 6, 1, 0, 1},
        {40259, 6, 1, 0, 1},  // an unused id of the range
    };
    mode.Resume = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // True for the unused id too: the view answers for it but changes nothing.
        EXPECT_TRUE(commands_->OnCommand(c.id));
        EXPECT_EQ(mode.Point, c.point);
        EXPECT_EQ(mode.Resume, c.resume);
        EXPECT_EQ(mode.Select, c.select);
        EXPECT_EQ(mode.Area, c.area);
    }
}

TEST_F(KivViewCommandsTest, ScrollKeysMoveTheBarsAndOtherIdsAreNotTheViews) {
    for (std::uint32_t id : {ID_SCROLL_UP, ID_SCROLL_DOWN, ID_SCROLL_LEFT, ID_SCROLL_RIGHT})
        commands_->OnCommand(id);
    EXPECT_EQ(window_->calls, (std::vector<std::string>{"v-", "v+", "h-", "h+"}));
    KivCommandState state;
    // Both calls must give false for an id that is not the view's, so that the caller can tell it
    // was left alone.
    EXPECT_FALSE(commands_->OnCommand(ID_FILE_OPEN));
    EXPECT_FALSE(commands_->OnUpdateCommand(ID_FILE_OPEN, state));
}

// The command ids of a menu's top level: separators as 0, a sub-menu as its first command.
std::vector<std::uint32_t> TopLevel(const KivMenuItem& menu) {
    std::vector<std::uint32_t> ids;
    for (const KivMenuItem& item : menu.items)
        ids.push_back(item.kind == KivMenuItem::Kind::Popup ? item.items[0].id : item.id);
    return ids;
}

TEST(KivContextMenu, EachInputKindHasItsOwnItems) {
    const struct {
        InputKind kind;
        std::vector<std::uint32_t> ids;
    } cases[] = {
        {InputKind::Non,
         {ID_ZOOM_IN, ID_ZOOM_OUT, ID_PAN, 0, ID_HOME_SCREEN, 0, 0}},
        {InputKind::Point,
         {ID_ENTER, ID_ESCAPE, ID_KEY_INPUT, 0, ID_ZOOM_IN, ID_ZOOM_OUT, ID_PAN, 0,
          ID_HOME_SCREEN, ID_SNAP_AUTO, 0, 0}},
        {InputKind::Select,
         {ID_ENTER, ID_ESCAPE, ID_KEY_INPUT, 0, ID_ZOOM_IN, ID_ZOOM_OUT, ID_PAN, 0,
          ID_HOME_SCREEN, ID_AREA_INSIDE, 0, 0}},
        {InputKind::YesNo,
         {ID_ESCAPE, ID_KEY_INPUT, 0, ID_YES, ID_NO, 0, ID_ZOOM_IN, ID_ZOOM_OUT, ID_PAN, 0,
          ID_HOME_SCREEN, 0, 0}},
        // A kind the program does not know still lets the user escape.
        {static_cast<InputKind>(42),
         {ID_ESCAPE, ID_KEY_INPUT, 0, ID_ZOOM_IN, ID_ZOOM_OUT, ID_PAN, 0, ID_HOME_SCREEN, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        KivContextMenuState state;
        // The state holds the kind as a plain integer, which is how a value outside the
        // enumeration, such as 42, can be tried.
        state.inputKind = static_cast<std::int32_t>(c.kind);
        EXPECT_EQ(TopLevel(KivBuildContextMenu(state)), c.ids);
    }
}

TEST(KivContextMenu, TextsAndMarksFollowTheModes) {
    KivContextMenuState state;
    state.inputKind = static_cast<std::int32_t>(InputKind::Point);
    state.point = 7;
    state.resume = 1;
    state.guideMode = KIV_GUIDE_ORTHOGONAL;
    state.enterAllowed = true;
    const KivMenuItem point = KivBuildContextMenu(state);
    // Menu texts are held in code page 932 and converted to UTF-8 to match the literals here. A
    // tab divides the text from its key.
    EXPECT_EQ(kiv::platform::Cp932ToUtf8(point.items[0].text.Str()), "座標指定終了(&Q)\tEnter");
    EXPECT_EQ(kiv::platform::Cp932ToUtf8(point.items.back().text.Str()), "ﾒﾆｭｰを閉じる(&X)");
    EXPECT_EQ(point.items.back().id, 0u);
    std::vector<std::uint32_t> checked;
    // A std::function, because the lambda has to call itself for sub-menus. It adds to the list it
    // captured by reference, so clearing that list is enough to use it again.
    std::function<void(const KivMenuItem&)> walk = [&](const KivMenuItem& menu) {
        for (const KivMenuItem& item : menu.items) {
            if (item.checked) checked.push_back(item.id);
            walk(item);
        }
    };
    walk(point);
    // The ids come in menu order, depth first: the guide, then the reference snap for point mode
    // 7, then resume.
    EXPECT_EQ(checked, (std::vector<std::uint32_t>{ID_GUIDE_ORTHO, ID_SNAP_REFERENCE,
                                                   ID_SNAP_RESUME}));

    // The state is reused with point and resume still set, yet no snap mark appears below, as the
    // Select menu has no snap items.
    state.inputKind = static_cast<std::int32_t>(InputKind::Select);
    state.select = 1;
    state.area = 5;
    state.guideMode = 0;
    const KivMenuItem select = KivBuildContextMenu(state);
    EXPECT_EQ(kiv::platform::Cp932ToUtf8(select.items[0].text.Str()), "要素選択終了(&Q)\tEnter");
    checked.clear();
    walk(select);
    // Area 5 is 1 + 4, so inside and outside are marked and cross is not. Select mode 1 marks
    // deselect.
    EXPECT_EQ(checked, (std::vector<std::uint32_t>{ID_AREA_INSIDE, ID_AREA_OUTSIDE,
                                                   ID_DESELECT_MODE}));
}

TEST(KivViewCommandsCursor, ModeFirstThenTheKindOfTheRequest) {
    const struct {
        std::int32_t mode;
        InputKind kind;
        KivCursor cursor;
    } cases[] = {
        {EM_ZOOM_WINDOW, InputKind::Select, KivCursor::FrameCross},
        {EM_PARTS_PICK, InputKind::Point, KivCursor::HandElement},
        {EM_PARTS_PLACE, InputKind::Non, KivCursor::CrossHair},
        {EM_COMMAND, InputKind::Non, KivCursor::Default},
        {EM_COMMAND, InputKind::Point, KivCursor::CrossHair},
        {EM_COMMAND, InputKind::Length, KivCursor::Default},
        {EM_COMMAND, InputKind::Angle, KivCursor::AngleSign},
        {EM_COMMAND, InputKind::Element, KivCursor::HandElement},
        {EM_COMMAND, InputKind::Select, KivCursor::HandHatched},
        {EM_COMMAND, InputKind::Text, KivCursor::HandLetter},
        {EM_COMMAND, InputKind::Document, KivCursor::PageHand},
        {EM_COMMAND, InputKind::YesNo, KivCursor::HandBoard},
        {EM_COMMAND, InputKind::Mouse, KivCursor::Default},
        {EM_COMMAND, static_cast<InputKind>(-3), KivCursor::Default},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // The function is static, so neither window nor engine is needed. Outside EM_COMMAND the
        // mode alone decides: a zoom window shows FrameCross although the kind is Select. An
        // unknown kind such as -3 falls back to the default cursor.
        EXPECT_EQ(KivViewCommands::CursorFor(c.mode, static_cast<std::int32_t>(c.kind)), c.cursor);
    }
}

}  // namespace
