// A real plug-in dialog offscreen: the plug-in's form built from its library, the plug-in's
// variables shown, the controls changed as a user would, and the values read back on OK.
#include "app/shell/QtPlugInDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <functional>
#include <memory>

#include "app/engine/CKivAppCore.h"
#include "app/engine/command/CKivCommandEngine.h"
#include "app/engine/dialog/CKivAtomWnd.h"
#include "app/engine/dialog/CKivDialogItem.h"
#include "app/engine/dialog/CKivPlugInDialog.h"
#include "app/engine/tests/KivTestHosts.h"
#include "app/shell/QtAtomWidget.h"
#include "app/shell/QtSystemDialogs.h"
#include "model/tests/KivSettingsProfile.h"

namespace {

// Each test gets its own core and its own load of the plug-in as command 1, whose Ex_Command fills
// the request and binds the controls to its statics. The first test leaves 7.25 in the spacing and
// the second expects 2.5, so the tests rely on the plug-in starting afresh each time.
class QtPlugInDialogTest : public KivSettingsProfile {
protected:
    void SetUp() override {
        KivSettingsProfile::SetUp();
        // QApplication keeps references to argc_ and argv_, which therefore stand before qt_ and
        // are destroyed after it. An application that already exists is used as it is.
        if (QApplication::instance() == nullptr)
            qt_ = std::make_unique<QApplication>(argc_, argv_);
        app_ = std::make_unique<CKivAppCore>(host_, CKivStream(KIV_TEST_DIALOG_PLUGIN_DIR));
        ASSERT_TRUE(app_->InitInstance());
        engine_ = app_->GetCommandEngine();
        ASSERT_TRUE(engine_->LoadCommand(1, "QtDialogPlugin.so"));
    }
    void TearDown() override {
        app_->ExitInstance(0);
        app_.reset();
        KivSettingsProfile::TearDown();
    }
    // Runs the request's dialog; user plays the user once it is shown.
    int Run(QtPlugInDialog& window, const std::function<void()>& user) {
        // Queued before DoModal, which blocks: the zero timer fires from the event loop the dialog
        // runs. The user function has to close the dialog, or DoModal does not return.
        QTimer::singleShot(0, user);
        CKivPlugInDialog dialog(*engine_, engine_->GetRequest().dialogId);
        return dialog.DoModal(window);
    }
    // The plug-in's variable behind the first binding of the control.
    const CKivDialogItem& Binding(std::int32_t id) const {
        for (const auto& item : engine_->GetBindings())
            if (item->controlId == id) return *item;
        throw std::logic_error("no binding");
    }
    static void Leave(QWidget* edit) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &out);
    }

    QuietAppHost host_;
    std::unique_ptr<CKivAppCore> app_;
    CKivCommandEngine* engine_ = nullptr;

private:
    int argc_ = 1;
    char name_[8] = "tavKiv";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> qt_;
};

// Null stands both for a missing control and for one of another class. The expectation is not
// fatal, so the caller checks the pointer before using it.
template <class T>
T* Find(QtPlugInDialog& window, std::int32_t id) {
    T* control = qobject_cast<T*>(window.Control(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
}

TEST_F(QtPlugInDialogTest, ShowsThePlugInsValuesAndReadsTheUsersBackOnOk) {
    QtPlugInDialog window(nullptr);
    const int end = Run(window, [&] {
        ASSERT_NE(window.Window(), nullptr);
        EXPECT_TRUE(window.Window()->isVisible());
        EXPECT_EQ(window.Window()->windowTitle(), QString::fromUtf8("配置"));
        auto* spacing = Find<QLineEdit>(window, 1020);
        auto* name = Find<QLineEdit>(window, 1021);
        auto* check = Find<QCheckBox>(window, 1030);
        auto* left = Find<QRadioButton>(window, 1040);
        auto* right = Find<QRadioButton>(window, 1041);
        auto* list = Find<QListWidget>(window, 1050);
        auto* combo = Find<QComboBox>(window, 1060);
        auto* label = Find<QLabel>(window, 1070);
        auto* ok = Find<QPushButton>(window, 1);
        // Closing the dialog lets DoModal return; a bare return would leave the test waiting in
        // the modal loop.
        if (!spacing || !name || !check || !left || !right || !list || !combo || !label || !ok)
            return window.Window()->done(-2);

        EXPECT_EQ(spacing->text(), "2.5");
        EXPECT_EQ(name->text(), "abc");
        EXPECT_FALSE(check->isChecked());
        // g_radio is 1, the zero-based place in the group that starts at 1040, so 1041 is the one
        // checked.
        EXPECT_TRUE(right->isChecked());
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->item(0)->text(), QString::fromUtf8("甲"));
        EXPECT_EQ(list->currentRow(), 1);
        // The combo is bound to text, not to an index: the text in g_combo equals the second item,
        // which gives index 1.
        EXPECT_EQ(combo->currentIndex(), 1);
        EXPECT_EQ(combo->currentText(), QString::fromUtf8("乙"));
        ASSERT_NE(window.Preview(1080), nullptr);
        EXPECT_EQ(window.Preview(1080)->Preview().GetAtoms().GetCount(), 0);

        spacing->setFocus();
        // The selected 2.5 is replaced by the typing; in the name nothing is selected, so the d is
        // added to abc.
        spacing->selectAll();
        QTest::keyClicks(spacing, "7.25");
        Leave(spacing);  // the callback runs with the value read
        EXPECT_EQ(*Binding(1020).doubleVariable, 7.25);
        QTest::keyClicks(name, "d");
        check->click();  // as the user's click: the callback labels and draws
        EXPECT_EQ(label->text(), "on");
        EXPECT_EQ(window.Preview(1080)->Preview().GetAtoms().GetCount(), 1);
        left->click();
        list->setCurrentRow(2);
        // XY matches none of the three items, so the combo has to hand back its edit text.
        combo->lineEdit()->clear();
        QTest::keyClicks(combo->lineEdit(), "XY");
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    EXPECT_EQ(end, CKivPlugInDialog::kOk);
    EXPECT_EQ(*Binding(1020).doubleVariable, 7.25);
    EXPECT_STREQ(Binding(1021).textBuffer, "abcd");
    EXPECT_EQ(*Binding(1030).intVariable, 1);
    EXPECT_EQ(*Binding(1040).intVariable, 0);
    EXPECT_EQ(*Binding(1050).intVariable, 2);
    EXPECT_STREQ(Binding(1060).textBuffer, "XY");
}

TEST_F(QtPlugInDialogTest, EscapeCancelsAndAMissingTemplateShowsNothing) {
    QtPlugInDialog window(nullptr);
    const int end = Run(window, [&] {
        QLineEdit* spacing = Find<QLineEdit>(window, 1020);
        if (spacing) QTest::keyClicks(spacing, "9");
        QTest::keyClick(window.Window(), Qt::Key_Escape);
    });
    EXPECT_EQ(end, CKivPlugInDialog::kCancel);
    // The typed 9 must not reach the plug-in: Escape leaves g_spacing as it was.
    EXPECT_EQ(*Binding(1020).doubleVariable, 2.5);

    QtPlugInDialog missing(nullptr);
    // The plug-in's form is 150; for 151 DoModal returns without creating a window, so no user is
    // queued.
    CKivPlugInDialog dialog(*engine_, 151);
    EXPECT_EQ(dialog.DoModal(missing), CKivPlugInDialog::kNoTemplate);
    EXPECT_EQ(missing.Window(), nullptr);
}

TEST(QtSystemDialogs, FilePatternsTakeEitherCase) {
    // Each letter turns into a pair of both cases; the star, the dot and the digit 3 pass
    // unchanged.
    EXPECT_EQ(QtCaseFreePattern("*.DXF"), "*.[Dd][Xx][Ff]");
    EXPECT_EQ(QtCaseFreePattern("*.x3"), "*.[Xx]3");
}

}  // namespace
