// The selector bars in the main window: their lists follow the active drawing and the
// installation, a choice in a list changes the setting at once, and a bar standing upright offers
// buttons that open the selector dialogs.
#include "app/shell/CKivSelectorBars.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/engine/CKivAppCore.h"
#include "app/engine/command/CKivCommandEngine.h"
#include "app/engine/document/CKivDoc.h"
#include "app/engine/command/KivCommandIds.h"
#include "app/engine/settings/CKivInstSheet.h"
#include "app/engine/tests/KivTestHosts.h"
#include "app/shell/CKivFrame.h"
#include "app/shell/CKivView.h"
#include "app/shell/QtEngineHost.h"
#include "app/shell/QtSelectorDialog.h"
#include "app/shell/QtSettingsDialogs.h"
#include "app/shell/tests/KivViewTestKit.h"
#include "model/settings/CKivInst.h"
#include "model/settings/CKivLayer.h"
#include "model/tests/KivSettingsProfile.h"

namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

QStringList Items(const QComboBox& combo) {
    QStringList items;
    for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
    return items;
}

// The entries that the list's field cannot show whole at the list's width.
QStringList CutEntries(const QComboBox& combo) {
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.rect = QRect(QPoint(0, 0), combo.size());
    const int room = combo.style()
                         ->subControlRect(QStyle::CC_ComboBox, &option,
                                          QStyle::SC_ComboBoxEditField, &combo)
                         .width();
    QStringList cut;
    for (const QString& entry : Items(combo))
        if (combo.fontMetrics().horizontalAdvance(entry) > room) cut << entry;
    return cut;
}

// Plays the user on the next modal window of the kind once it is open.
template <class Window>
void AnswerModal(std::function<void(Window&)> answer) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (auto* window = dynamic_cast<Window*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(*window);
        }
    });
    timer->start(10);
}

// The program's start-up with the frame as its main window and the frame's engine host.
class FrameAppHost final : public AppHost {
public:
    CKivAppCore* core = nullptr;
    std::unique_ptr<CKivFrame> frame;
    QtEngineHost engineHost;

    std::vector<std::string> CommandLineArguments() override { return {"-Embedding"}; }
    void EnableSplashScreen(bool) override {}
    void RegisterDocumentTemplate() override {}
    bool CreateMainFrame() override {
        frame = std::make_unique<CKivFrame>(*core);
        engineHost.SetFrame(frame.get());
        return frame->OnCreate();
    }
    void EnableShellOpen() override {}
    bool RestoreWindowPlacement() override { return false; }
    void ShowMainWindow() override { frame->show(); }
    void UpdateMainWindow() override {}
    void DestroyMainFrame() override { frame.reset(); }
    void NewDocument() override {}
    bool OpenDocumentFile(const std::string&) override { return false; }
    std::optional<std::string> AskOpenFileName(const std::string&, const CKivStream&,
                                               const CKivStream&) override {
        return std::nullopt;
    }
    void CloseMainWindow() override { frame->close(); }
    void ShowMessage(const CKivStream&) override {}
    KivEngineHost* GetEngineHost() override { return &engineHost; }
    int RunInstSheet(CKivInstSheet& sheet) override {
        return QtPropertySheet(sheet, frame.get()).Run();
    }
};

class CKivSelectorBarsTest : public KivSettingsProfile {
protected:
    void SetUp() override {
        KivSettingsProfile::SetUp();
        BeforeApplication();
        app_ = std::make_unique<QApplication>(argc_, argv_);
        core_ = std::make_unique<CKivAppCore>(host_, CKivStream(KIV_TEST_PROGRAM_FOLDER "/"));
        host_.core = core_.get();
        ASSERT_TRUE(core_->InitInstance());
        core_->GetInst()->Tool.BackupFlag = 0;  // nothing written into the program folder
        frame_ = host_.frame.get();
        ASSERT_NE(frame_, nullptr);
        frame_->resize(1400, 900);
    }
    void TearDown() override {
        // The windows go before their drawing.
        if (frame_ != nullptr)
            for (QMdiSubWindow* window : frame_->GetMdiArea()->subWindowList()) delete window;
        document_.reset();
        if (core_) core_->ExitInstance(0);
        core_.reset();
        app_.reset();
        KivSettingsProfile::TearDown();
    }

    // What must hold before the application starts: the platform reads its screens then.
    virtual void BeforeApplication() {}

    // A new drawing of four layers in a window of the frame, made active.
    CKivView* OpenDrawing() {
        document_ = std::make_unique<CKivDoc>(*core_->GetInst());
        document_->OnNewDocument();
        document_->Layer.RemoveAll();
        for (int i = 0; i < 4; ++i) document_->Layer.Append();
        CKivView* view = KivOpenTestView(*document_, *frame_->GetMdiArea());
        frame_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame_));
        frame_->GetMdiArea()->setActiveSubWindow(
            qobject_cast<QMdiSubWindow*>(view->parentWidget()));
        QApplication::processEvents();
        return view;
    }

    // Answers the next selector dialog once it is open.
    static void AnswerDialog(std::function<void(QtSelectorDialog&)> answer) {
        AnswerModal<QtSelectorDialog>(std::move(answer));
    }

    int argc_ = 1;
    char name_[32] = "tavKivShell_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
    FrameAppHost host_;
    std::unique_ptr<CKivAppCore> core_;
    CKivFrame* frame_ = nullptr;
    std::unique_ptr<CKivDoc> document_;
};

TEST_F(CKivSelectorBarsTest, ChoosingALayerInTheBarChangesTheActiveDrawingsWriteLayer) {
    CKivBarCombo& layers = *frame_->GetLayerBar()->GetCombo(ID_WRITE_LAYER);
    CKivBarCombo& marks = *frame_->GetStyleBar()->GetCombo(ID_MARK_TYPE);
    // Without a drawing the drawing's lists cannot be used; the others always can.
    EXPECT_FALSE(layers.isEnabled());
    EXPECT_FALSE(marks.isEnabled());
    EXPECT_EQ(layers.count(), 0);
    EXPECT_TRUE(frame_->GetSnapBar()->GetCombo(ID_POINT_DETECT)->isEnabled());
    EXPECT_TRUE(frame_->GetCommandBar()->GetCombo(ID_COMMAND_SELECT)->isEnabled());

    OpenDrawing();
    document_->Layer.GetAt(2)->SetName("Wall");
    document_->UpdateLayers();  // the bars take the renamed layer
    ASSERT_TRUE(layers.isEnabled());
    EXPECT_EQ(layers.count(), 4);
    EXPECT_EQ(layers.itemText(2), "Wall");
    EXPECT_EQ(layers.currentIndex(), 0);
    EXPECT_TRUE(marks.isEnabled());

    layers.setFocus();
    QTest::keyClick(&layers, Qt::Key_Down);
    QTest::keyClick(&layers, Qt::Key_Down);
    EXPECT_EQ(document_->Layer.WriteActive, 2);
    EXPECT_EQ(frame_->GetLayerBar()->GetLastChosen(ID_WRITE_LAYER), 2);

    // The picture of the main window with the bars showing the drawing, wide enough for all.
    frame_->resize(1920, 900);
    QApplication::processEvents();
    const QString shot = KIV_TEST_SELECTOR_SCREENSHOT;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(shot).path()));
    EXPECT_TRUE(frame_->grab().save(shot, "PNG"));

    // With the drawing's window gone the lists are disabled again. The choice changed the
    // drawing; closing it is not to ask about saving here.
    document_->SetModifiedFlag(0);
    frame_->GetMdiArea()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_FALSE(layers.isEnabled());
    EXPECT_EQ(frame_->GetLayerBar()->GetDocument(), nullptr);
}

TEST_F(CKivSelectorBarsTest, UprightStyleBarShowsButtonsThatOpenTheDialogs) {
    OpenDrawing();
    CKivStyleBar& bar = *frame_->GetStyleBar();
    EXPECT_EQ(bar.GetLayout(), 0);
    frame_->addToolBar(Qt::LeftToolBarArea, &bar);
    QApplication::processEvents();
    ASSERT_EQ(bar.GetLayout(), 1);
    for (std::uint32_t id : {ID_LINE_TYPE, ID_START_TERMINAL, ID_END_TERMINAL, ID_MARK_TYPE}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(bar.GetCombo(id)->isVisible());
        EXPECT_TRUE(bar.FindButton(id)->isVisible());
    }

    // The first button opens the line-type dialog; OK stores the chosen entry.
    QString title;
    int listId = 0;
    AnswerDialog([&](QtSelectorDialog& dialog) {
        title = dialog.windowTitle();
        listId = dialog.GetList()->property("id").toInt();
        dialog.GetList()->setCurrentRow(1);
        dialog.accept();
    });
    frame_->UpdateCommandUI();
    bar.FindButton(ID_LINE_TYPE)->trigger();
    EXPECT_EQ(title, Utf8("線種設定"));
    EXPECT_EQ(listId, 4431);
    EXPECT_EQ(document_->Style.LinePattern, 1);
    EXPECT_EQ(bar.GetCombo(ID_LINE_TYPE)->currentIndex(), 1);

    // Back at the top the lists return.
    frame_->addToolBar(Qt::TopToolBarArea, &bar);
    QApplication::processEvents();
    EXPECT_EQ(bar.GetLayout(), 0);
    EXPECT_TRUE(bar.GetCombo(ID_LINE_TYPE)->isVisible());
    EXPECT_FALSE(bar.FindButton(ID_LINE_TYPE)->isVisible());
}

TEST_F(CKivSelectorBarsTest, CommandBarListsRecentCommandsAndRunsTheChosenOne) {
    CKivView* view = OpenDrawing();
    for (std::uint32_t id : {49103u, 49104u, 49105u}) view->OnCommand(id);
    CKivBarCombo& recent = *frame_->GetCommandBar()->GetCombo(ID_COMMAND_SELECT);
    EXPECT_EQ(Items(recent), (QStringList{Utf8("正六角形"), Utf8("中心矩形"), Utf8("楕円弧")}));
    EXPECT_EQ(recent.currentIndex(), 0);

    recent.setFocus();
    QTest::keyClick(&recent, Qt::Key_Down);
    QApplication::processEvents();  // the choice runs like a menu item, after the event
    EXPECT_EQ(core_->GetCommandEngine()->GetCurrentCommand(), 49104);
    EXPECT_EQ(Items(recent), (QStringList{Utf8("中心矩形"), Utf8("正六角形"), Utf8("楕円弧")}));
    EXPECT_EQ(recent.currentIndex(), 0);
    core_->GetCommandEngine()->UnloadCommand();
}

// The recent list is as wide as the longest command name from the start: a long name coming to
// the front neither cuts nor moves the bar's other buttons.
TEST_F(CKivSelectorBarsTest, CommandListKeepsOneWidthWhicheverCommandRuns) {
    CKivView* view = OpenDrawing();
    CKivCommandBar& bar = *frame_->GetCommandBar();
    CKivBarCombo& recent = *bar.GetCombo(ID_COMMAND_SELECT);
    QWidget* exit = bar.widgetForAction(bar.FindButton(ID_APP_EXIT));
    ASSERT_NE(exit, nullptr);
    const auto place = [&] {
        QApplication::processEvents();
        return std::pair(recent.width(), exit->x());
    };
    const auto before = place();
    // A short name, the longest one (加工バルーン作成), the short one again.
    for (std::uint32_t id : {49103u, 49500u, 49103u}) {
        SCOPED_TRACE(id);
        view->OnCommand(id);
        ASSERT_EQ(core_->GetCommandEngine()->GetCurrentCommand(), static_cast<std::int32_t>(id));
        EXPECT_EQ(place(), before);
        EXPECT_EQ(CutEntries(recent).join(" | ").toStdString(), "");
    }
    core_->GetCommandEngine()->UnloadCommand();
}

// The program on a screen of the size given (the offscreen platform's screen, set before the
// application starts).
class CKivSelectorBarsOnScreen : public CKivSelectorBarsTest,
                                 public ::testing::WithParamInterface<QSize> {
protected:
    void BeforeApplication() override {
        const std::filesystem::path config = folder_ / "screen.json";
        std::ofstream(config) << "{\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, "
                              << "\"width\": " << GetParam().width()
                              << ", \"height\": " << GetParam().height()
                              << ", \"logicalDpi\": 96}]}";
        platform_ = qgetenv("QT_QPA_PLATFORM");
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QByteArray::fromStdString(config));
    }
    void TearDown() override {
        CKivSelectorBarsTest::TearDown();
        qputenv("QT_QPA_PLATFORM", platform_);
    }

    QByteArray platform_;
};

// The command list of the Settings menu shows every recent command's name whole, the longest
// of the definition file among them, without a sideways scroll bar, and lies on the screen.
TEST_P(CKivSelectorBarsOnScreen, CommandListShowsEveryNameWhole) {
    if (QFontDatabase::families(QFontDatabase::Japanese).isEmpty())
        GTEST_SKIP() << "no Japanese face is installed";
    const QScreen& screen = *QGuiApplication::primaryScreen();
    ASSERT_EQ(screen.size(), GetParam());
    frame_->setGeometry(screen.availableGeometry());
    OpenDrawing();
    // Twenty commands fill the recent list, more than the list shows at once; the longest
    // names (加工バルーン作成, OLEサイズ変更) among them.
    for (std::uint32_t id : {49100u, 49101u, 49102u, 49103u, 49104u, 49105u, 49106u, 49107u,
                             49200u, 49201u, 49202u, 49203u, 49204u, 49205u, 49300u, 49301u,
                             49302u, 49402u, 49403u, 49500u}) {
        frame_->RunCommand(id);
        ASSERT_EQ(core_->GetCommandEngine()->GetCurrentCommand(), static_cast<std::int32_t>(id));
    }

    QStringList shown, cut;
    bool sideways = true;
    QRect placed;
    QImage picture(screen.size(), QImage::Format_RGB32);
    AnswerDialog([&](QtSelectorDialog& dialog) {
        const QListWidget& list = *dialog.GetList();
        for (int row = 0; row < list.count(); ++row) {
            const QModelIndex index = list.model()->index(row, 0);
            const QRect rect = list.visualRect(index);
            const int needed = list.sizeHintForIndex(index).width();
            shown << list.item(row)->text();
            if (rect.width() < needed || rect.left() + needed > list.viewport()->width())
                cut << shown.back();
        }
        sideways = list.horizontalScrollBar()->isVisible();
        placed = dialog.frameGeometry();
        // The picture of the screen with the list open over the main window.
        picture.fill(Qt::black);
        QPainter painter(&picture);
        painter.drawPixmap(frame_->pos(), frame_->grab());
        painter.drawPixmap(dialog.pos(), dialog.grab());
        dialog.reject();
    });
    frame_->RunCommand(ID_COMMAND_SELECT);
    EXPECT_EQ(shown.size(), 20);
    EXPECT_TRUE(shown.contains(Utf8("加工バルーン作成")));
    EXPECT_TRUE(shown.contains(Utf8("OLEサイズ変更")));
    EXPECT_EQ(cut.join(" | ").toStdString(), "");
    EXPECT_FALSE(sideways);
    EXPECT_TRUE(screen.availableGeometry().contains(placed));
    const QString folder = QFileInfo(KIV_TEST_SELECTOR_SCREENSHOT).path();
    const QString shot = folder + QString("/command-list-%1.png").arg(GetParam().width());
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(picture.save(shot, "PNG"));
    core_->GetCommandEngine()->UnloadCommand();
}

INSTANTIATE_TEST_SUITE_P(Screens, CKivSelectorBarsOnScreen,
                         ::testing::Values(QSize(1366, 768), QSize(1920, 1080)),
                         [](const ::testing::TestParamInfo<QSize>& screen) {
                             return std::to_string(screen.param.width()) + "x" +
                                    std::to_string(screen.param.height());
                         });

TEST_F(CKivSelectorBarsTest, SnapBarFollowsTheSnapModeAndSetsIt) {
    CKivView* view = OpenDrawing();
    CKivBarCombo& snap = *frame_->GetSnapBar()->GetCombo(ID_POINT_DETECT);
    ASSERT_EQ(snap.count(), 7);
    view->OnCommand(ID_SNAP_END);
    EXPECT_EQ(snap.currentText(), Utf8("端点"));
    view->OnCommand(ID_SNAP_REFERENCE);  // offered by the context menu only
    EXPECT_EQ(snap.currentIndex(), -1);
    snap.setFocus();
    QTest::keyClick(&snap, Qt::Key_Down);
    EXPECT_EQ(core_->GetInst()->Mode.Point, 0);

    // The application's snap dialog, from the menu.
    AnswerDialog([](QtSelectorDialog& dialog) {
        dialog.GetList()->setCurrentRow(5);
        dialog.accept();
    });
    frame_->RunCommand(ID_POINT_DETECT);
    EXPECT_EQ(core_->GetInst()->Mode.Point, 5);
    EXPECT_EQ(snap.currentText(), Utf8("中心点"));
}

TEST_F(CKivSelectorBarsTest, EachListIsWideEnoughForItsLongestEntry) {
    OpenDrawing();
    document_->Layer.GetAt(1)->SetName("\x90\x7d\x96\xca\x98\x67\x81\x45\x95\x74\x91\xae"
                                      "\x90\x7d\x96\xca\x82\xcc\x8a\x4f\x90\xfc");
    document_->UpdateLayers();
    for (CKivSelectorBar* bar : std::initializer_list<CKivSelectorBar*>{
             frame_->GetCommandBar(), frame_->GetLayerBar(), frame_->GetSnapBar(),
             frame_->GetStyleBar()}) {
        for (std::uint32_t id : {ID_COMMAND_SELECT, ID_WRITE_LAYER, ID_SCALE, ID_POINT_DETECT,
                                 ID_LINE_TYPE, ID_START_TERMINAL, ID_END_TERMINAL, ID_MARK_TYPE}) {
            const CKivBarCombo* combo = bar->GetCombo(id);
            if (combo == nullptr) continue;
            SCOPED_TRACE(id);
            EXPECT_EQ(CutEntries(*combo).join(" | ").toStdString(), "");
        }
    }
    // The scale list holds "1/100" and the like whole.
    EXPECT_GT(frame_->GetLayerBar()->GetCombo(ID_SCALE)->count(), 0);
}

TEST_F(CKivSelectorBarsTest, BarsShowTheScaleAnImportSetAndWhatTheSettingsSheetsChose) {
    CKivView* view = OpenDrawing();
    CKivBarCombo& scale = *frame_->GetLayerBar()->GetCombo(ID_SCALE);
    CKivBarCombo& snap = *frame_->GetSnapBar()->GetCombo(ID_POINT_DETECT);
    const QString before = scale.currentText();

    // An XDF 3 drawing at 1/200 read into the active drawing, its file chosen in the dialog.
    const std::filesystem::path file = folder_ / "scale200.xdf";
    std::ofstream(file, std::ios::binary) << "#XDF$3.0\n[SCALE]\t0.005\n";
    AnswerModal<QFileDialog>([&](QFileDialog& dialog) {
        dialog.selectFile(QString::fromStdString(file.string()));
        static_cast<QDialog&>(dialog).accept();
    });
    ASSERT_TRUE(view->OnCommand(49402));
    const QPoint click(300, 200);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, click);
    ASSERT_EQ(document_->Paper.Scale.GetDenominator(), 200u);
    const int listed = core_->GetInst()->Scale.GetType(CKivScale(1, 200));
    ASSERT_GE(listed, 0);
    // The main window notices when it is idle.
    EXPECT_TRUE(QTest::qWaitFor([&] { return scale.currentIndex() == listed; }, 3000));
    EXPECT_NE(before, scale.currentText());
    core_->GetCommandEngine()->UnloadCommand();

    // The installation's settings sheet: a snap mode chosen on its page shows in the snap bar.
    AnswerModal<QtPropertySheet>([](QtPropertySheet& sheet) {
        for (int i = 0; i < sheet.Tabs()->count(); ++i) {
            if (QWidget* control = sheet.Page(i).Control(2230)) {
                sheet.Tabs()->setCurrentIndex(i);
                auto* modes = qobject_cast<QComboBox*>(control);
                if (modes != nullptr) {
                    modes->setCurrentIndex(2);
                    emit modes->activated(2);
                }
            }
        }
        QTest::mouseClick(sheet.Button(1), Qt::LeftButton);
    });
    frame_->RunCommand(ID_SYSTEM_SETTINGS);
    EXPECT_EQ(core_->GetInst()->Mode.Point, 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return snap.currentIndex() == 2; }, 3000));
}

}  // namespace
