/*
 * Runs the whole application inside the test process and checks its exit code, main window,
 * requests to the document template and stored settings. MakeApp builds the application from the
 * given arguments; a test that runs it posts its steps with a zero-length timer, which fires once
 * the event loop is going, and ends it with the exit command.
 */
#include "app/shell/CKivApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "app/engine/command/KivCommandIds.h"
#include "app/shell/DocumentTemplate.h"
#include "model/settings/CKivInst.h"
#include "model/tests/KivSettingsProfile.h"

namespace {

// Remembers what it was asked to open.
class RecordingTemplate final : public DocumentTemplate {
public:
    // The fixed answer of OpenDocumentFile; false plays a drawing that cannot be opened.
    explicit RecordingTemplate(bool opens) : opens_(opens) {}
    void NewDocument() override { requests << "new"; }
    bool OpenDocumentFile(const QString& path) override {
        requests << path;
        return opens_;
    }
    QStringList requests;

private:
    bool opens_;
};

// The application with a profile of the test's own and the arguments given.
class CKivAppTest : public KivSettingsProfile {
protected:
    // argv_ points into the strings of arguments_, so the strings are all in place before the
    // first pointer is taken, and neither vector may change while the application lives. The
    // closing null is not counted: without arguments argc_ is 1 and argv_ has two entries.
    void MakeApp(std::vector<std::string> arguments) {
        arguments_ = {"tavKivShell_tests"};
        arguments_.insert(arguments_.end(), arguments.begin(), arguments.end());
        for (std::string& argument : arguments_) argv_.push_back(argument.data());
        argv_.push_back(nullptr);
        argc_ = static_cast<int>(arguments_.size());
        app_ = std::make_unique<CKivApp>(argc_, argv_.data());
    }
    void TearDown() override {
        // The application ends while the test's profile is still in place.
        app_.reset();
        KivSettingsProfile::TearDown();
    }

    std::vector<std::string> arguments_;
    std::vector<char*> argv_;
    int argc_ = 0;
    std::unique_ptr<CKivApp> app_;
};

TEST_F(CKivAppTest, StartsWithItsWindowAndEndsWhenTheExitCommandClosesIt) {
    WriteProfile("[Mode]\r\nSelect=0\r\n");
    MakeApp({});
    CKivApp& app = *app_;
    bool seen = false;
    QTimer::singleShot(0, &app, [&] {
        seen = true;
        // A failed assertion leaves only this lambda. The exit command is then not sent, and the
        // timer below ends the run with code 2.
        ASSERT_NE(app.GetMainWindow(), nullptr);
        EXPECT_TRUE(app.GetMainWindow()->isVisible());
        EXPECT_EQ(app.GetMainWindow()->centralWidget(), app.GetMdiArea());
        EXPECT_EQ(app.GetMainWindow()->windowTitle(), "tavKiv");
        EXPECT_TRUE(app.IsSplashEnabled());
        ASSERT_NE(app.GetInst(), nullptr);
        // Select starts at 0 in the profile, so one switch must leave the 1 that is read after
        // Run.
        app.OnCommand(ID_SELECT_SWITCH);
        app.OnCommand(ID_APP_EXIT);
    });
    // A start-up that hangs fails the test instead of the test run.
    QTimer::singleShot(20000, &app, [&] { app.exit(2); });

    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(seen);
    EXPECT_EQ(app.GetMainWindow(), nullptr);
    EXPECT_EQ(app.GetInst(), nullptr);
    // The settings changed while the program ran reach the test's profile at exit.
    EXPECT_EQ(CKivApp::GetIniInt("Mode", "Select", -1), 1);
}

TEST_F(CKivAppTest, OpensTheDrawingOfTheCommandLineOrEndsWhenItCannot) {
    // The first case skips the switch and keeps the name with a space as one request; the refusal
    // gives exit code 1. Without arguments a new document is asked for.
    const struct {
        std::vector<std::string> arguments;
        bool opens;
        QStringList requests;
        int exitCode;
    } cases[] = {
        {{"-Embedding", "plan 1.kiv"}, false, {"plan 1.kiv"}, 1},
        {{}, true, {"new"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requests.join(",").toStdString());
        MakeApp(c.arguments);
        auto docTemplate = std::make_unique<RecordingTemplate>(c.opens);
        // The application owns the template after the move, so the requests are read through this
        // reference before app_ is reset.
        RecordingTemplate& seen = *docTemplate;
        app_->SetDocumentTemplate(std::move(docTemplate));
        // Tied to app_, the timer is dropped with it if Run returns before the event loop gets to
        // it.
        QTimer::singleShot(0, app_.get(), [&] { app_->OnCommand(ID_APP_EXIT); });
        EXPECT_EQ(app_->Run(), c.exitCode);
        EXPECT_EQ(seen.requests, c.requests);
        app_.reset();
        // MakeApp appends to argv_, so pointers left from this case would come before those of the
        // next.
        argv_.clear();
    }
}

TEST_F(CKivAppTest, TheToolkitsOwnDialogsSpeakJapanese) {
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ja.qm"))
        GTEST_SKIP() << "the toolkit's Japanese translations are not installed";
    WriteProfile("");
    MakeApp({});
    const QString cancel = QString::fromUtf8("\xe3\x82\xad\xe3\x83\xa3\xe3\x83\xb3"
                                             "\xe3\x82\xbb\xe3\x83\xab");  // "Cancel"
    // The buttons of a message box and of the file dialog, as the toolkit makes them.
    QMessageBox box(QMessageBox::Question, "", "", QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), cancel);
    QFileDialog files;
    // A native dialog would have no QPushButton children to read.
    files.setOption(QFileDialog::DontUseNativeDialog);
    QStringList buttons;
    for (const QPushButton* button : files.findChildren<QPushButton*>()) buttons << button->text();
    EXPECT_TRUE(buttons.contains(cancel)) << buttons.join(",").toStdString();
}

}  // namespace
