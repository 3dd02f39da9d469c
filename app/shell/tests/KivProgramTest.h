#pragma once

#include <QMdiArea>
#include <QMdiSubWindow>
#include <memory>

#include "app/shell/CKivApp.h"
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
        app_ = std::make_unique<CKivApp>(argc_, argv_, CKivStream(KIV_TEST_PROGRAM_FOLDER "/"));
        app_->SetDocumentTemplate(std::make_unique<QtDocumentTemplate>());
    }
    void TearDown() override {
        app_.reset();
        KivSettingsProfile::TearDown();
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
