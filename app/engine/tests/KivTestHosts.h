#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/engine/AppHost.h"
#include "app/engine/document/KivDocumentHost.h"
#include "base/CKivStream.h"
#include "platform/Cp932.h"

// Stand-ins for the GUI in tests of the core.

// A GUI that does nothing and refuses nothing: for tests that need an application only as the
// program folder, the installation settings and the list of open drawings.
class QuietAppHost final : public AppHost {
public:
    std::vector<std::string> CommandLineArguments() override { return {}; }
    void EnableSplashScreen(bool) override {}
    void RegisterDocumentTemplate() override {}
    bool CreateMainFrame() override { return true; }
    void EnableShellOpen() override {}
    bool RestoreWindowPlacement() override { return true; }
    void ShowMainWindow() override {}
    void UpdateMainWindow() override {}
    void DestroyMainFrame() override {}
    void NewDocument() override {}
    bool OpenDocumentFile(const std::string&) override { return false; }
    std::optional<std::string> AskOpenFileName(const std::string&, const CKivStream&,
                                               const CKivStream&) override {
        return std::nullopt;
    }
    void CloseMainWindow() override {}
    void ShowMessage(const CKivStream&) override {}
    KivEngineHost* GetEngineHost() override { return engineHost; }

    // What the command engine is lent for beeps and dialogs; null: none (dialogs cancelled).
    KivEngineHost* engineHost = nullptr;
};

// Records the messages (UTF-8) and the save dialogs; the dialog answers what the test set.
class RecordingDocHost final : public KivDocumentHost {
public:
    std::vector<std::string> messages;
    std::vector<std::string> dialogs;  // "proposed name | title"
    std::optional<std::string> chosen;

    void ShowMessage(const CKivStream& text) override {
        messages.push_back(kiv::platform::Cp932ToUtf8(text.Str()));
    }
    std::optional<std::string> AskSaveFileName(const std::string& proposedName,
                                               const CKivStream& title,
                                               const CKivStream&) override {
        dialogs.push_back(proposedName + " | " + kiv::platform::Cp932ToUtf8(title.Str()));
        return chosen;
    }
};
