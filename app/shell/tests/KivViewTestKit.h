#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QSize>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "app/engine/CKivAppCore.h"
#include "app/engine/document/CKivDoc.h"
#include "app/engine/tests/KivTestHosts.h"
#include "app/shell/CKivChild.h"
#include "app/shell/CKivView.h"
#include "app/shell/QtDocumentTemplate.h"
#include "model/settings/CKivInst.h"
#include "model/tests/KivSettingsProfile.h"

// Opens the drawing's window in area (shown, 1200 x 900) and sizes it so that its view shows
// 800 x 600 pixels of drawing; null when no window opened.
inline CKivView* KivOpenTestView(CKivDoc& document, QMdiArea& area) {
    area.resize(1200, 900);
    area.show();
    CKivChild* child = KivOpenDrawingWindow(document, &area);
    if (child == nullptr) return nullptr;
    auto* view = dynamic_cast<CKivView*>(child->widget());
    if (view == nullptr) return nullptr;
    child->resize(child->size() + QSize(800, 600) - view->viewport()->size());
    QApplication::processEvents();
    return view;
}

// The application offscreen with the profile's folder as its program folder, and a new drawing in
// its window. SetUp makes the application object; a test's own SetUp then prepares the program
// folder, and calls StartCore, NewDocument and OpenView (under ASSERT_NO_FATAL_FAILURE) with its
// own steps in between.
class KivShellDrawingTest : public KivSettingsProfile {
protected:
    void SetUp() override {
        KivSettingsProfile::SetUp();
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override {
        area_.reset();
        document_.reset();
        if (core_) core_->ExitInstance(0);
        core_.reset();
        app_.reset();
        KivSettingsProfile::TearDown();
    }
    // The profile's folder is the program folder.
    void StartCore() { StartCore(folder_.string()); }
    // programFolder: the folder of the definition file and the plug-ins, without a final '/'.
    void StartCore(const std::string& programFolder) {
        core_ = std::make_unique<CKivAppCore>(
            appHost_, CKivStream(std::string_view(programFolder + "/")));
        ASSERT_TRUE(core_->InitInstance());
    }
    // The plug-in copied into the program folder as file, and a definition file holding the one
    // command line ("name id file display prompt"). Before StartCore.
    void InstallCommand(const char* plugin, const std::string& file, const std::string& command) {
        std::filesystem::copy_file(plugin, folder_ / file);
        std::ofstream(folder_ / "tavKiv.imn", std::ios::binary)
            << "COMMAND\n" << command << "\nEND\nENDALL\n";
    }
    // host: the document's host, or null for none.
    void NewDocument(KivDocumentHost* host) {
        document_ = std::make_unique<CKivDoc>(*core_->GetInst(), host);
        ASSERT_EQ(document_->OnNewDocument(), 1);
    }
    void OpenView() {
        area_ = std::make_unique<QMdiArea>();
        view_ = KivOpenTestView(*document_, *area_);
        ASSERT_NE(view_, nullptr);
    }
    // The commands of the runnable tree's program folder, and a new drawing in its window.
    // Nothing is written into that folder: no automatic backup.
    void OpenProgramDrawing(const std::string& programFolder) {
        ASSERT_NO_FATAL_FAILURE(StartCore(programFolder));
        core_->GetInst()->Tool.BackupFlag = 0;
        ASSERT_NO_FATAL_FAILURE(NewDocument(nullptr));
        ASSERT_NO_FATAL_FAILURE(OpenView());
    }

    QuietAppHost appHost_;
    QtDocumentHost docHost_;
    std::unique_ptr<QApplication> app_;
    std::unique_ptr<CKivAppCore> core_;
    std::unique_ptr<CKivDoc> document_;
    std::unique_ptr<QMdiArea> area_;
    CKivView* view_ = nullptr;

private:
    int argc_ = 1;
    char name_[8] = "tavKiv";
    char* argv_[2] = {name_, nullptr};
};
