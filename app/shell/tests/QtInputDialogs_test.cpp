// The key input's dialogs and the installation settings sheet offscreen, reached as the user
// reaches them: a command's length typed into the value dialog, the YES or NO question, and a
// setting changed in the sheet that the profile holds when the program ends.
#include "app/shell/QtInputDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "app/engine/CKivAppCore.h"
#include "app/engine/document/CKivDoc.h"
#include "app/engine/command/KivCommandIds.h"
#include "app/engine/input/CKivNumberDialog.h"
#include "app/engine/settings/CKivInstSheet.h"
#include "app/engine/tests/KivTestHosts.h"
#include "app/shell/CKivApp.h"
#include "app/shell/CKivSplashWnd.h"
#include "app/shell/QtEngineHost.h"
#include "app/shell/QtSettingsDialogs.h"
#include "app/shell/tests/KivViewTestKit.h"
#include "model/tests/KivSettingsProfile.h"

namespace {

constexpr std::uint32_t kLengthCommand = 49002;

template <class T>
T* Find(QtPageControls& controls, std::int32_t id) {
    auto* control = dynamic_cast<T*>(controls.Control(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
}

void Type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Plays the user on the modal window that the call opens.
void WithModal(const std::function<void()>& call, const std::function<void(QWidget*)>& user) {
    bool played = false;
    QTimer::singleShot(0, [&] {
        played = true;
        user(QApplication::activeModalWidget());
    });
    call();
    EXPECT_TRUE(played);
}

// A drawing in its window with the length command in the program folder, and the program's
// dialogs for the command engine.
class QtInputDialogsTest : public KivShellDrawingTest {
protected:
    void SetUp() override {
        KivShellDrawingTest::SetUp();
        std::filesystem::copy_file(KIV_TEST_LENGTH_PLUGIN, folder_ / "LengthPlugin.so");
        std::ofstream(folder_ / "tavKiv.imn", std::ios::binary)
            << "COMMAND\nLength 49002 LengthPlugin.so Length x\nEND\nENDALL\n";
        appHost_.engineHost = &engineHost_;
        ASSERT_NO_FATAL_FAILURE(StartCore());
        ASSERT_NO_FATAL_FAILURE(NewDocument(nullptr));
        document_->Grid.Reference = CKivPoint(0, 0);
        ASSERT_NO_FATAL_FAILURE(OpenView());
        CKivValueDialog::Remembered() = CKivNumberDialog::Choices{};
    }

    QtEngineHost engineHost_;
};

TEST_F(QtInputDialogsTest, ALengthTypedIntoTheValueDialogReachesTheCommand) {
    ASSERT_TRUE(view_->OnCommand(kLengthCommand));
    WithModal([&] { view_->OnCommand(ID_KEY_INPUT); }, [&](QWidget* modal) {
        auto* dialog = dynamic_cast<QtFormDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("数値入力"));
        QtPageControls& c = dialog->Controls();
        auto* first = Find<QLineEdit>(c, 2215);
        EXPECT_EQ(first->text(), "7");  // the command's default
        EXPECT_FALSE(Find<QLineEdit>(c, 2116)->isVisibleTo(dialog));
        Type(first, "12.5");
        QTest::mouseClick(Find<QPushButton>(c, 1), Qt::LeftButton);
    });
    EXPECT_DOUBLE_EQ(CKivAppCore::GetIniDouble("LengthTest", "Length", -1), 12.5);

    // Again, as XY coordinates from no base point on paper: the distance from the reference
    // point (the origin here) to (3, 4).
    WithModal([&] { view_->OnCommand(ID_KEY_INPUT); }, [&](QWidget* modal) {
        auto* dialog = dynamic_cast<QtFormDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        QtPageControls& c = dialog->Controls();
        Find<QTabBar>(c, 2208)->setCurrentIndex(1);
        auto* second = Find<QLineEdit>(c, 2116);
        EXPECT_TRUE(second->isVisibleTo(dialog));
        QTest::mouseClick(Find<QRadioButton>(c, 2123), Qt::LeftButton);
        QTest::mouseClick(Find<QRadioButton>(c, 2120), Qt::LeftButton);
        Type(Find<QLineEdit>(c, 2215), "3");
        Type(second, "4");
        QTest::keyClick(second, Qt::Key_Return);
    });
    EXPECT_DOUBLE_EQ(CKivAppCore::GetIniDouble("LengthTest", "Length", -1), 5.0);
    EXPECT_EQ(CKivValueDialog::Remembered().basePoint, 2);
}

TEST_F(QtInputDialogsTest, TheYesOrNoQuestionAnswersByItsButtonsAndKeys) {
    const struct { std::int32_t button; Qt::Key key; int answer; } cases[] = {
        {4427, Qt::Key_unknown, 1}, {4426, Qt::Key_unknown, 2}, {4428, Qt::Key_unknown, 0},
        {0, Qt::Key_Return, 1}, {0, Qt::Key_Escape, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button + static_cast<int>(c.key));
        int answer = -1;
        WithModal([&] { answer = QtRunYesNoDialog(nullptr); }, [&](QWidget* modal) {
            auto* dialog = dynamic_cast<QtFormDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            if (c.button != 0)
                QTest::mouseClick(Find<QPushButton>(dialog->Controls(), c.button),
                                  Qt::LeftButton);
            else
                QTest::keyClick(dialog, c.key);
        });
        EXPECT_EQ(answer, c.answer);
    }
}

// The program itself: its sheet changes a setting, which the profile holds once it has ended.
class QtInstSheetTest : public KivSettingsProfile {};

TEST_F(QtInstSheetTest, ASettingChangedInTheSheetReachesTheProfileWhenTheProgramEnds) {
    CKivInstSheet::SetRememberedPage(0);
    int argc = 1;
    char name[] = "tavKivShellSettings_tests";
    char* argv[] = {name, nullptr};
    CKivApp app(argc, argv);
    bool played = false;
    QTimer::singleShot(0, &app, [&] {
        WithModal([&] { app.OnCommand(ID_SYSTEM_SETTINGS); }, [&](QWidget* modal) {
            played = true;
            auto* sheet = dynamic_cast<QtPropertySheet*>(modal);
            ASSERT_NE(sheet, nullptr);
            EXPECT_EQ(sheet->windowTitle(), QString::fromUtf8("ｼｽﾃﾑ設定"));
            EXPECT_EQ(sheet->Tabs()->count(), CKivInstSheet::kPageCount);
            EXPECT_FALSE(sheet->Button(CKivPropertySheet::kHelpButton)->isVisibleTo(sheet));
            sheet->Tabs()->setCurrentIndex(CKivInstSheet::kToolPage);
            // The start-up picture would take the first key for itself.
            CKivSplashWnd::HideSplashScreen();
            Type(Find<QLineEdit>(sheet->Page(CKivInstSheet::kToolPage), 1217), "200");
            QTest::mouseClick(sheet->Button(CKivPropertySheet::kOkButton), Qt::LeftButton);
        });
        // Still in memory only: the profile is written when the program ends.
        EXPECT_EQ(CKivAppCore::GetIniDouble("Tool", "ZoomRatio", -1), -1);
        app.OnCommand(ID_APP_EXIT);
    });
    QTimer::singleShot(20000, &app, [&] { app.exit(2); });
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(played);
    EXPECT_DOUBLE_EQ(CKivAppCore::GetIniDouble("Tool", "ZoomRatio", -1), 200.0);
    EXPECT_EQ(CKivInstSheet::GetRememberedPage(), CKivInstSheet::kToolPage);
}

}  // namespace
