#pragma once

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/engine/command/KivCommandIds.h"
#include "app/engine/document/CKivDoc.h"
#include "app/shell/CKivApp.h"
#include "app/shell/CKivFrame.h"
#include "app/shell/CKivSplashWnd.h"
#include "app/shell/CKivView.h"
#include "app/shell/QtDocumentTemplate.h"
#include "model/tests/KivSettingsProfile.h"

// The real program for tests that drive it as a person does: its application, main frame,
// document template and the plug-ins of the runnable tree, with a profile of the test's own.
class KivProgramTest : public KivSettingsProfile {
protected:
    void SetUp() override {
        KivSettingsProfile::SetUp();
        // Nothing may be written into the program folder: no automatic backup. The drawings
        // are kept in the test's folder.
        WriteProfile("[Tool]\r\nBackupFlag=0\r\n[File]\r\nPlanFolder=" + folder_.string() +
                     "\r\n");
        app_ = std::make_unique<CKivApp>(argc_, argv_, CKivStream(ProgramFolder()));
        app_->SetDocumentTemplate(std::make_unique<QtDocumentTemplate>());
    }
    void TearDown() override {
        app_.reset();
        KivSettingsProfile::TearDown();
    }
    // The folder of the definition file and the plug-ins, with a final '/': the runnable tree's.
    virtual std::string ProgramFolder() { return KIV_TEST_PROGRAM_FOLDER "/"; }

    // Starts the program (a new drawing opens) and runs the steps once it is up: the start-up
    // picture gone by itself (a first key would only close it) and the frame the active window.
    // The steps end the program, with the exit command; a step that failed ends it at once, as
    // questions may be left behind, and a hang fails the test instead of the test run.
    void RunProgram(const std::function<void()>& steps) {
        bool ran = false;
        QTimer::singleShot(0, app_.get(), [&] {
            EXPECT_TRUE(QTest::qWaitFor([] { return CKivSplashWnd::Current() == nullptr; }));
            EXPECT_TRUE(QTest::qWaitFor(
                [this] { return QApplication::activeWindow() == app_->GetFrame(); }));
            steps();
            ran = true;
            if (HasFatalFailure()) app_->exit(3);
        });
        QTimer::singleShot(60000, app_.get(), [&] { app_->exit(2); });
        EXPECT_EQ(app_->Run(), 0);
        EXPECT_TRUE(ran);
    }

    // RunProgram with steps that end with the exit command themselves: what they changed in the
    // active drawing is let go without the question about saving.
    void RunThenExit(const std::function<void()>& steps) {
        RunProgram([&] {
            steps();
            if (CKivView* view = ActiveView()) view->GetDocument().SetModifiedFlag(0);
            app_->GetFrame()->RunCommand(ID_APP_EXIT);
        });
    }

    // Answers the next modal dialog once it shows, as a person would. The watch it returns
    // goes by itself once it answered; stopping it earlier is the caller's.
    QTimer* WhenDialogShows(std::function<void(QWidget*)> answer) {
        auto* timer = new QTimer(app_.get());
        QObject::connect(timer, &QTimer::timeout, timer, [timer, answer = std::move(answer)] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (dialog == nullptr || !dialog->isVisible()) return;
            timer->stop();
            timer->deleteLater();
            answer(dialog);
        });
        timer->start(20);
        return timer;
    }

    // Types the name into the file dialog where its focus is, replacing what it offers, and
    // presses the default button: again, while the name's completion list or the dialog's look
    // for the file keep the dialog up.
    static void TypeFileName(QWidget* dialog, const QString& name) {
        QWidget* field = dialog->focusWidget();
        ASSERT_NE(field, nullptr);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, name);
        auto* again = new QTimer(dialog);
        QObject::connect(again, &QTimer::timeout, dialog, [dialog] {
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->isDefault()) QTest::mouseClick(button, Qt::LeftButton);
        });
        again->start(100);
    }

    // The menu of the main window's menu bar that holds the command; null for none.
    QMenu* MenuHolding(std::uint32_t id) const {
        for (QAction* top : app_->GetFrame()->menuBar()->actions())
            if (QMenu* menu = top->menu())
                for (QAction* item : menu->actions())
                    if (item->data().toUInt() == id) return menu;
        return nullptr;
    }

    CKivView* ActiveView() const {
        QMdiSubWindow* window = app_->GetMdiArea()->activeSubWindow();
        return window != nullptr ? dynamic_cast<CKivView*>(window->widget()) : nullptr;
    }

    std::unique_ptr<CKivApp> app_;

private:
    int argc_ = 1;
    char name_[16] = "tavKiv";
    char* argv_[2] = {name_, nullptr};
};
