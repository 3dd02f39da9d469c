/*
 * Drives the real main frame through the engine's start-up and shut-down, with FrameHost in the
 * place of the application, and checks bars, menus, keys, the splash window and what is stored on
 * closing. Start builds the core over the host, and InitInstance calls back into the host to
 * create the frame; Stop ends the core, so one test can start again and see what the profile kept.
 * Commands leave through buttons, keys or OnCommand, and a RecordingView inside a drawing window
 * keeps the ids that reach it.
 */
#include "app/shell/CKivFrame.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/engine/AppHost.h"
#include "app/engine/command/CKivMenuDefinition.h"
#include "app/engine/command/KivCommandIds.h"
#include "app/engine/command/KivVirtualKeys.h"
#include "app/shell/CKivChild.h"
#include "app/shell/CKivSplashWnd.h"
#include "app/shell/CKivStatusBar.h"
#include "app/shell/CKivTextToolBar.h"
#include "app/shell/CommandTarget.h"
#include "app/shell/ProgramBitmaps.h"
#include "app/shell/QtKeys.h"
#include "app/shell/QtProgramImages.h"
#include "base/CKivPoint.h"
#include "model/settings/CKivCfPaper.h"
#include "model/tests/KivSettingsProfile.h"
#include "platform/Cp932.h"

namespace fs = std::filesystem;

namespace {

// The application's start-up as the program takes it, with the frame as its main window.
class FrameHost final : public AppHost {
public:
    std::vector<std::string> arguments;
    // Set by Start between the core's construction, which needs this host, and InitInstance,
    // during which CreateMainFrame uses it.
    CKivAppCore* core = nullptr;
    std::unique_ptr<CKivFrame> frame;

    std::vector<std::string> CommandLineArguments() override { return arguments; }
    void EnableSplashScreen(bool enable) override { CKivSplashWnd::EnableSplashScreen(enable); }
    void RegisterDocumentTemplate() override {}
    bool CreateMainFrame() override {
        // The host owns the frame from here on, even when OnCreate answers false.
        frame = std::make_unique<CKivFrame>(*core);
        return frame->OnCreate();
    }
    void EnableShellOpen() override {}
    bool RestoreWindowPlacement() override { return frame->RestoreWindowPlacement() != 0; }
    void ShowMainWindow() override { frame->show(); }
    void UpdateMainWindow() override {}
    void DestroyMainFrame() override { frame.reset(); }
    void NewDocument() override {}
    bool OpenDocumentFile(const std::string&) override { return true; }
    std::optional<std::string> AskOpenFileName(const std::string&, const CKivStream&,
                                               const CKivStream&) override {
        return std::nullopt;
    }
    void CloseMainWindow() override { frame->close(); }
    void ShowMessage(const CKivStream&) override {}
};

// A drawing window that answers every command and remembers it.
class RecordingView final : public QWidget, public CommandTarget {
public:
    // A plain QWidget takes no keyboard focus by click or Tab; this one does.
    RecordingView() { setFocusPolicy(Qt::StrongFocus); }
    std::vector<std::uint32_t> commands;
    bool OnCommand(std::uint32_t id) override {
        commands.push_back(id);
        return true;
    }
    bool OnUpdateCommand(std::uint32_t, KivCommandState& state) override {
        // A default state with the answer true makes the command available, which is what enables
        // button 49100 once such a view is open.
        state = KivCommandState{};
        return true;
    }
};

QString Utf8(const char* text) { return QString::fromUtf8(text); }

class CKivFrameTest : public KivSettingsProfile {
protected:
    void SetUp() override {
        KivSettingsProfile::SetUp();
        // QApplication keeps references to argc and argv for its whole life, hence the static
        // storage.
        static int argc = 1;
        static char name[] = "tavKivShell_tests";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override {
        // The core ends while the QApplication still exists, since widgets must not outlive it.
        // After a test's own Stop, core_ is null and this call does nothing.
        Stop();
        app_.reset();
        KivSettingsProfile::TearDown();
    }

    // Starts with the definition file and bitmaps of the folder (UTF-8, the runnable tree's
    // program folder by default).
    void Start(std::vector<std::string> arguments = {"-Embedding"},
               const std::string& folder = KIV_TEST_PROGRAM_FOLDER) {
        host_.arguments = std::move(arguments);
        // The core takes its folder in CP932 with a closing slash; callers give it in UTF-8
        // without one.
        core_ = std::make_unique<CKivAppCore>(
            host_, CKivStream(std::string_view(kiv::platform::Utf8ToCp932(folder + "/"))));
        // Must come before InitInstance, because the host builds the frame from *core.
        host_.core = core_.get();
        ASSERT_TRUE(core_->InitInstance());
        ASSERT_NE(Frame(), nullptr);
    }
    void Stop() {
        if (core_) core_->ExitInstance(0);
        core_.reset();
    }
    CKivFrame* Frame() const { return host_.frame.get(); }

    // A drawing window, made active: the drawing windows' menus and keys are in use.
    RecordingView* OpenDrawingWindow() {
        // The child window owns the view and the MDI area owns the child, so the returned pointer
        // is good for as long as the frame lives and is not deleted by the test.
        auto* view = new RecordingView;
        auto* child = new CKivChild;
        child->setWidget(view);
        child->setWindowTitle("tavKiv-1");
        Frame()->GetMdiArea()->addSubWindow(child);
        child->show();
        Frame()->GetMdiArea()->setActiveSubWindow(child);
        return view;
    }
    void Activate() {
        Frame()->show();
        Frame()->activateWindow();
        // Shortcuts fire only in an active window, and the window system may activate it later
        // than asked, so the test waits.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    }

    std::unique_ptr<QApplication> app_;
    FrameHost host_;
    std::unique_ptr<CKivAppCore> core_;
};

TEST_F(CKivFrameTest, OpensWithItsBarsMenusAndPanes) {
    Start();
    CKivFrame& frame = *Frame();
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(frame.centralWidget(), frame.GetMdiArea());

    // The program's bars, then the file's: the first nine on top, the next ones at the bottom.
    std::vector<std::uint32_t> ids;
    QStringList titles;
    for (CKivTextToolBar* bar : frame.GetBars()) {
        ids.push_back(bar->GetBarId());
        titles << bar->windowTitle();
        // The id is already in the list, so its size is this bar's place counted from one: the
        // ninth bar is still at the top, the tenth at the bottom.
        EXPECT_EQ(frame.toolBarArea(bar),
                  ids.size() <= 9 ? Qt::TopToolBarArea : Qt::BottomToolBarArea)
            << bar->GetBarId();
    }
    // Nine bars of the program and four of the file, numbered from 200, make the 13 that the
    // hiding test counts.
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{137, 130, 131, 132, 133, 134, 136, 135, 138, 200,
                                               201, 202, 203}));
    EXPECT_EQ(titles, (QStringList{Utf8("ｺﾏﾝﾄﾞ"), Utf8("ﾌｧｲﾙ"), Utf8("ﾂｰﾙ"), Utf8("ﾋﾞｭｰ"),
                                   Utf8("ｳｨﾝﾄﾞｳ"), Utf8("ﾍﾙﾌﾟ"), Utf8("ｼｽﾃﾑ設定"),
                                   Utf8("ﾍﾟｰｼﾞ設定"), Utf8("ｽﾀｲﾙ"), Utf8("作図"), Utf8("修正"),
                                   Utf8("鉄筋"), Utf8("建築")}));

    // Ten slots, two of them separators: the strip has ten cells, the bar eight buttons. The
    // command images are shown as drawn; the program's own show the button through their ground.
    const CKivTextToolBar& draw = *frame.FindBar(200);
    // Ten cells of 16 by 15 pixels, separators included, give 160 by 15.
    EXPECT_EQ(draw.GetImageStrip().size(), QSize(160, 15));
    int buttons = 0;
    for (QAction* action : draw.actions()) buttons += action->isSeparator() ? 0 : 1;
    EXPECT_EQ(buttons, 8);
    // The first pixel tells the two kinds of image apart: an opaque light grey ground here, and a
    // fully transparent one, 0, on the program's bar 130.
    EXPECT_EQ(draw.GetImageStrip().pixel(0, 0), 0xffefefefu);
    EXPECT_EQ(frame.FindBar(130)->GetImageStrip().pixel(0, 0), 0u);
    EXPECT_FALSE(draw.FindButton(49100)->icon().isNull());

    // The frame's short menus while no drawing is open.
    QStringList menus;
    for (QAction* menu : frame.menuBar()->actions()) menus << menu->text();
    EXPECT_EQ(menus, (QStringList{Utf8("ﾌｧｲﾙ(&F)"), Utf8("表示(&I)"), Utf8("設定(&O)"),
                                  Utf8("ﾍﾙﾌﾟ(&H)")}));

    CKivStatusBar& status = *frame.GetStatusBar();
    const QStringList panes = {status.GetPaneText(1), status.GetPaneText(2),
                               status.GetPaneText(3), status.GetPaneText(4),
                               status.GetPaneText(5)};
    // Before any feedback pane 1 holds a fixed word and pane 5 is empty; ShowFeedback fills both
    // below.
    EXPECT_EQ(panes, (QStringList{"MOVE", Utf8("選択"), Utf8("内掛"), Utf8("標準"), ""}));
    CKivCfPaper paper;
    paper.PaperSize = CKivPoint(297, 210);
    paper.Scale = CKivScale(1, 50);
    // The numbers cover both forms of a coordinate: 1250 is shown without decimals, -30.5 keeps
    // its fraction. A sheet of 297 by 210 is named A4.
    frame.ShowFeedback(CKivPoint(1250, -30.5), paper);
    EXPECT_EQ(status.GetPaneText(1), "1250,-30.5 (mm)");
    EXPECT_EQ(status.GetPaneText(5), "A4(1 / 50)");
    // The pane is exactly as wide as its text needs: the text's advance, the left and right
    // margins, and the frame once on each side.
    EXPECT_EQ(status.GetPane(1)->width(),
              status.GetPane(1)->fontMetrics().horizontalAdvance("1250,-30.5 (mm)") +
                  status.GetPane(1)->contentsMargins().left() +
                  status.GetPane(1)->contentsMargins().right() + 2 * status.GetPane(1)->frameWidth());

    // The program's own icon on the main window and the drawing windows, not the toolkit's.
    const QImage icon = ProgramImage(kProgramIcon).value_or(QImage());
    // A missing icon has become a null image and fails here, before it could be compared with the
    // windows' icons.
    ASSERT_EQ(icon.size(), QSize(32, 32));
    const auto shows = [&](const QWidget& window) {
        // Images in different pixel formats do not compare equal, so the window's icon is first
        // brought to the format of the decoded one.
        return window.windowIcon().pixmap(32, 32).toImage().convertToFormat(icon.format()) == icon;
    };
    EXPECT_TRUE(shows(frame));

    // The picture of the main window with a drawing window open.
    OpenDrawingWindow()->parentWidget()->resize(640, 400);
    EXPECT_TRUE(shows(*frame.GetMdiArea()->activeSubWindow()));
    frame.resize(1600, 900);
    // The new size is laid out only when its events are handled, which must happen before the
    // grab.
    QApplication::processEvents();
    const QString shot = KIV_TEST_SCREENSHOT;
    // Saving a picture does not create its folder.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(shot).path()));
    EXPECT_TRUE(frame.grab().save(shot, "PNG"));
}

TEST_F(CKivFrameTest, EveryButtonOfTheBarsIsInSightOnCommonScreens) {
    Start();
    CKivFrame& frame = *Frame();
    for (QSize screen : {QSize(1366, 768), QSize(1920, 1080), QSize(1024, 768)}) {
        SCOPED_TRACE(screen.width());
        frame.resize(screen);
        // The bars are arranged for the new size during event handling; without this the checks
        // would see the previous screen's layout.
        QApplication::processEvents();
        for (CKivTextToolBar* bar : frame.GetBars()) {
            SCOPED_TRACE(bar->GetBarId());
            // The toolkit's arrow for what does not fit shows only when buttons are hidden.
            const auto* more = bar->findChild<QWidget*>("qt_toolbar_ext_button");
            // A bar without the arrow passes as well as one whose arrow is hidden.
            EXPECT_TRUE(more == nullptr || !more->isVisible());
            for (QAction* action : bar->actions()) {
                const QWidget* button = bar->widgetForAction(action);
                // Separators, hidden actions and actions without a widget have no button that
                // could be in sight.
                if (action->isVisible() && !action->isSeparator() && button != nullptr) {
                    EXPECT_TRUE(button->isVisible()) << action->toolTip().toStdString();
                }
            }
        }
    }
}

TEST_F(CKivFrameTest, ButtonsShowTheirToolTipsPromptsAndStates) {
    Start();
    CKivFrame& frame = *Frame();
    // Brings the buttons' states up to date; it is called again below, once a drawing window is
    // there to answer 49100.
    frame.UpdateCommandUI();
    const struct {
        std::uint32_t bar, id;
        const char *tip, *prompt;
        bool enabled;
    } cases[] = {
        // No drawing window answers a drawing command yet.
        {200, 49100, "接線", "点から円・円弧・楕円に接する線を作図します", false},
        {130, ID_FILE_OPEN, "開く", "図面ﾌｧｲﾙを開きます", true},
        {130, ID_FILE_SAVE, "上書き保存", "作業中の図面を上書き保存します", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        QAction* button = frame.FindBar(c.bar)->FindButton(c.id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip(), Utf8(c.tip));
        EXPECT_EQ(button->statusTip(), Utf8(c.prompt));
        EXPECT_EQ(button->isEnabled(), c.enabled);
    }
    RecordingView* view = OpenDrawingWindow();
    frame.UpdateCommandUI();
    QAction* touch = frame.FindBar(200)->FindButton(49100);
    EXPECT_TRUE(touch->isEnabled());
    touch->trigger();
    // The whole list is compared, so a command delivered twice would fail too.
    EXPECT_EQ(view->commands, std::vector<std::uint32_t>{49100});
}

TEST_F(CKivFrameTest, KeyOfTheDefinitionFileWinsOverTheProgramsInADrawingWindow) {
    const fs::path folder = folder_ / "bin";
    fs::create_directories(folder);
    // No Bitmap folder beside it: the buttons have no images and still work.
    std::ofstream(folder / "tavKiv.imn", std::ios::binary) << kiv::platform::Utf8ToCp932(
        "COMMAND\r\nBEGIN\r\nE_Line 49000 E_Line.so 線分 線を引きます\r\nEND\r\n"
        "ACCELERATORS\r\nBEGIN\r\nR E_Line\r\nEND\r\n"
        "TOOLBAR\r\nBEGIN\r\nBAR 線 分\r\nBEGIN\r\nE_Line\r\nSEPARATOR\r\nE_Missing\r\nEND\r\nEND\r\n"
        "ENDALL\r\n");
    // The stream above was a temporary, closed at the end of its statement, so the definition file
    // is complete when the start reads it.
    Start({"-Embedding"}, folder.string());
    CKivFrame& frame = *Frame();
    const CKivTextToolBar& bar = *frame.FindBar(200);
    EXPECT_EQ(bar.windowTitle(), Utf8("線"));
    // One id per slot: 49000 for E_Line, 0 for the separator, and 65535 for E_Missing, which the
    // COMMAND block does not define but which keeps its place.
    EXPECT_EQ(bar.GetButtonIds(), (std::vector<std::uint32_t>{49000, 0, 65535}));
    // Three slots of 16 pixels make 48. The strip has its full size even without bitmaps, and its
    // first pixel stays transparent.
    EXPECT_EQ(bar.GetImageStrip().size(), QSize(48, 15));
    EXPECT_EQ(bar.GetImageStrip().pixel(0, 0), 0u);

    RecordingView* view = OpenDrawingWindow();
    ASSERT_TRUE(frame.ShowsDocumentMenus());
    // No two live keys share a shortcut: the toolkit would fire neither.
    QList<QKeySequence> live;
    // Each enabled key is checked against the sequences gathered so far, so a clash shows up
    // whichever of the two comes first.
    for (QAction* key : frame.GetKeyActions()) {
        EXPECT_TRUE(key->isEnabled());
        for (const QKeySequence& sequence : key->shortcuts()) {
            EXPECT_FALSE(live.contains(sequence)) << sequence.toString().toStdString();
            live << sequence;
        }
    }
    Activate();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_R);
    QTest::keyClick(view, Qt::Key_Z);  // the program's own key, still bound
    // Exactly two ids: R sent the file's command and nothing of the program's besides.
    EXPECT_EQ(view->commands, (std::vector<std::uint32_t>{49000, ID_ZOOM_WINDOW}));
}

TEST_F(CKivFrameTest, DrawingKeysActOnlyInTheDrawingWindow) {
    Start();
    CKivFrame& frame = *Frame();
    RecordingView* view = OpenDrawingWindow();
    auto* box = new QLineEdit;
    // The box sits in a bar of the same frame, so it shares the active window with the drawing
    // keys and differs only in having the focus.
    frame.FindBar(130)->addWidget(box);
    Activate();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_R);
    QTest::keyClick(box, Qt::Key_Space);
    // Both checks are needed: no command reached the view, and the two keys arrived in the box as
    // text.
    EXPECT_TRUE(view->commands.empty());
    EXPECT_EQ(box->text(), "r ");

    // Tab and Space are the key-input command, not a move of the focus or a space.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Tab);
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(view->commands, (std::vector<std::uint32_t>{ID_KEY_INPUT, ID_KEY_INPUT}));
    EXPECT_TRUE(view->hasFocus());
}

TEST_F(CKivFrameTest, FirstPressAfterStartOnlyClosesTheSplashWindow) {
    // Without the -Embedding that Start passes by default, the splash window is shown.
    Start({});
    ASSERT_NE(CKivSplashWnd::Current(), nullptr);
    EXPECT_TRUE(CKivSplashWnd::Current()->isVisible());
    RecordingView* view = OpenDrawingWindow();
    Activate();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_T);
    // The first press is used up by closing the splash window; the same key pressed again is
    // command 49100.
    EXPECT_EQ(CKivSplashWnd::Current(), nullptr);
    EXPECT_TRUE(view->commands.empty());
    QTest::keyClick(view, Qt::Key_T);
    EXPECT_EQ(view->commands, std::vector<std::uint32_t>{49100});
}

TEST_F(CKivFrameTest, SplashWindowGoesByItselfOrNotAtAllWhenNotWanted) {
    Start({});
    ASSERT_NE(CKivSplashWnd::Current(), nullptr);
    // Waiting this way runs the event loop, so the splash window's own timing can take effect.
    // Four times its showing time leaves room for a slow machine.
    EXPECT_TRUE(QTest::qWaitFor([] { return CKivSplashWnd::Current() == nullptr; },
                                CKivSplashWnd::kShowMilliseconds * 4));
    // The first core must end before Start replaces it.
    Stop();
    Start({"-Embedding"});
    EXPECT_EQ(CKivSplashWnd::Current(), nullptr);
}

TEST_F(CKivFrameTest, WindowReopensWhereItWasClosedIfThatIsOnAScreen) {
    // In a stored line the second number is the show state (1 normal, 2 minimised, 3 maximised)
    // and the last four are left, top, right and bottom. So 10,20,910,420 is the rectangle at
    // 10,20 that is 900 wide and 400 high.
    const struct {
        const char* name;
        const char* stored;
        bool maximized;
        // Null when the stored place must not be used.
        QRect normal;
    } cases[] = {
        // Wide enough for the top row of bars, which the window cannot be narrower than.
        {"maximised", "2,3,-1,-1,-1,-1,10,20,910,420", true, {10, 20, 900, 400}},
        {"normal", "0,1,-1,-1,-1,-1,30,40,930,440", false, {30, 40, 900, 400}},
        {"minimised", "0,2,-1,-1,-1,-1,30,40,930,440", false, {30, 40, 900, 400}},
        {"off every screen", "0,1,-1,-1,-1,-1,5000,5000,5500,5400", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteProfile(std::string("[Settings]\r\nWindowPos=") + c.stored + "\r\n");
        Start();
        CKivFrame& frame = *Frame();
        EXPECT_TRUE(frame.isVisible());
        EXPECT_EQ(frame.isMaximized(), c.maximized);
        // A window stored as minimised comes back at its normal size, not as an icon.
        EXPECT_FALSE(frame.isMinimized());
        if (!c.normal.isNull()) {
            EXPECT_EQ(frame.normalGeometry(), c.normal);
        } else {
            // Where the window opens instead is left free; it only must not touch the stored
            // place.
            EXPECT_FALSE(frame.geometry().intersects(QRect(5000, 5000, 500, 400)));
        }
        // Closed as it stands, it is stored as it stands.
        core_->OnCommand(ID_APP_EXIT);
        // Closing has written the placement by now, and the next case's profile will replace it.
        const std::optional<KivWindowPlacement> stored = KivReadWindowPlacement();
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->OpensMaximized(), c.maximized);
        if (!c.normal.isNull()) {
            // QRect::right() is the last column inside, 10 + 900 - 1 = 909, while the stored edge
            // lies one past it, 910; hence the added ones.
            EXPECT_EQ(stored->normal, (KivPixelRect{c.normal.left(), c.normal.top(),
                                                    c.normal.right() + 1, c.normal.bottom() + 1}));
        }
        Stop();
    }
}

TEST_F(CKivFrameTest, BarsHideShowAndComeBackAsArranged) {
    Start();
    CKivFrame* frame = Frame();
    // isHidden asks whether the bar itself was hidden, so the count does not depend on the frame
    // being visible.
    const auto hidden = [&] {
        int n = 0;
        for (CKivTextToolBar* bar : frame->GetBars()) n += bar->isHidden() ? 1 : 0;
        return n;
    };
    KivCommandState state;
    // Each bar's id shows or hides it; the context menu lists them all.
    ASSERT_TRUE(frame->OnCommand(201));
    EXPECT_TRUE(frame->FindBar(201)->isHidden());
    {
        // The caller owns the menu that createPopupMenu returns; it is deleted at the end of this
        // block.
        std::unique_ptr<QMenu> menu(frame->createPopupMenu());
        ASSERT_EQ(menu->actions().size(), 13);
        // The menu follows the order of the bars: index 9 is bar 200 and index 10 is bar 201, the
        // one just hidden.
        EXPECT_EQ(menu->actions()[10]->text(), Utf8("修正"));
        EXPECT_FALSE(menu->actions()[10]->isChecked());
        EXPECT_TRUE(menu->actions()[9]->isChecked());
        menu->actions()[10]->trigger();
        EXPECT_FALSE(frame->FindBar(201)->isHidden());
    }

    // All bars at once, and back.
    frame->OnCommand(ID_VIEW_TOOLBAR);
    // With all 13 shown, the command hides them all; the same command then brings them back.
    EXPECT_EQ(hidden(), 13);
    ASSERT_TRUE(frame->OnUpdateCommand(ID_VIEW_TOOLBAR, state));
    EXPECT_FALSE(state.checked);
    frame->OnCommand(ID_VIEW_TOOLBAR);
    EXPECT_EQ(hidden(), 0);
    // One bar out of 13 is hidden now, which is enough to make the next command show instead of
    // hide.
    frame->OnCommand(202);
    frame->OnCommand(ID_VIEW_TOOLBAR);  // not all shown: shows them all
    EXPECT_EQ(hidden(), 0);

    // The arrangement is stored when the window closes, read when it opens, and taken back to.
    frame->addToolBar(Qt::LeftToolBarArea, frame->FindBar(200));
    core_->OnCommand(ID_APP_EXIT);
    Stop();
    Start();
    // The second start made a new frame, so the old pointer must not be used any more.
    frame = Frame();
    EXPECT_EQ(frame->toolBarArea(frame->FindBar(200)), Qt::LeftToolBarArea);
    // Moved once more so that the command has something to take back: the bar must return to the
    // left, where it was stored, not to the side it first had.
    frame->addToolBar(Qt::RightToolBarArea, frame->FindBar(200));
    frame->OnCommand(ID_REARRANGE_BARS);
    EXPECT_EQ(frame->toolBarArea(frame->FindBar(200)), Qt::LeftToolBarArea);
}

// Bars that would not fit beside the others start a row of their own at that width, and only
// then: a wider window takes the row back, and a window closed narrow does not keep it.
TEST_F(CKivFrameTest, BarsWrapToTheWidthAndTheRowsMadeForItAreNotKept) {
    // Bars in one row share their y, so the number of different values is the number of rows.
    // Hidden and floating bars and those on other sides are left out.
    const auto topRows = [this] {
        std::set<int> rows;
        for (CKivTextToolBar* bar : Frame()->GetBars())
            if (!bar->isHidden() && !bar->isFloating() &&
                Frame()->toolBarArea(bar) == Qt::TopToolBarArea)
                rows.insert(bar->y());
        return rows.size();
    };
    const auto showAt = [this](int width) {
        Frame()->resize(width, 700);
        // Laying out may post further events, so several rounds let the rows settle before they
        // are counted.
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    };
    Start();
    Frame()->show();
    showAt(4000);
    // Taken as the measure instead of a fixed number, because the width of the bars depends on
    // font and style.
    const std::size_t wide = topRows();
    showAt(700);
    EXPECT_GT(topRows(), wide);
    showAt(4000);
    EXPECT_EQ(topRows(), wide);

    // The window is closed while wrapped, so rows made only for this width would show up at 4000
    // after the restart if they had been stored.
    showAt(700);
    core_->OnCommand(ID_APP_EXIT);
    Stop();
    Start();
    Frame()->show();
    showAt(4000);
    EXPECT_EQ(topRows(), wide);
    // Taking back the stored arrangement lays it out for the width of now.
    showAt(700);
    Frame()->OnCommand(ID_REARRANGE_BARS);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_GT(topRows(), wide);
}

TEST(QtKeys, VirtualKeysBecomeTheToolkitsShortcuts) {
    // A key can give one sequence, two or none: Return also covers the keypad's Enter, which the
    // toolkit keeps apart, and 0xff has no counterpart. Codes are taken as virtual keys, so kF1 +
    // 7 is F8, and 't' is 0x74, the code of F5, while 'T' is the letter.
    const struct {
        std::uint16_t key;
        std::uint8_t modifiers;
        QList<QKeySequence> want;
    } cases[] = {
        {'T', 0, {QKeySequence(Qt::Key_T)}},
        {'S', AcceleratorEntry::kControl, {QKeySequence(Qt::CTRL | Qt::Key_S)}},
        {'R', AcceleratorEntry::kAlt | AcceleratorEntry::kShift,
         {QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_R)}},
        {'7', 0, {QKeySequence(Qt::Key_7)}},
        {kiv::vk::kF1 + 7, 0, {QKeySequence(Qt::Key_F8)}},
        {kiv::vk::kReturn, 0, {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}},
        {kiv::vk::kAdd, 0, {QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)}},
        {kiv::vk::kNumpad0 + 1, 0, {QKeySequence(Qt::KeypadModifier | Qt::Key_1)}},
        {kiv::vk::kPrior, 0, {QKeySequence(Qt::Key_PageUp)}},
        {'t', 0, {QKeySequence(Qt::Key_F5)}},  // lower case is a virtual key of its own
        {0xff, 0, {}},
    };
    for (const auto& c : cases) {
        AcceleratorEntry entry;
        entry.key = c.key;
        // Every case carries kVirtKey, with its modifiers joined to it.
        entry.flags = AcceleratorEntry::kVirtKey | c.modifiers;
        EXPECT_EQ(QtKeySequences(entry), c.want) << c.key;
    }
}

}  // namespace
