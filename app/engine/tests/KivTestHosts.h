#pragma once

#include <deque>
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

// Records the messages, questions (UTF-8) and save dialogs; the dialog and the questions answer
// what the test set.
class RecordingDocHost final : public KivDocumentHost {
public:
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::vector<std::string> dialogs;  // "proposed name | title"
    // The dialog's answers in turn; once they are used up, chosen each time.
    std::deque<std::optional<std::string>> choices;
    std::optional<std::string> chosen;
    // The yes-or-no answers in turn; No once they are used up.
    std::deque<Answer> answers;

    void ShowMessage(const CKivStream& text) override {
        messages.push_back(kiv::platform::Cp932ToUtf8(text.Str()));
    }
    Answer AskYesNo(const CKivStream& text) override {
        questions.push_back(kiv::platform::Cp932ToUtf8(text.Str()));
        if (answers.empty()) return Answer::No;
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<std::string> AskSaveFileName(const std::string& proposedName,
                                               const CKivStream& title,
                                               const CKivStream&) override {
        dialogs.push_back(proposedName + " | " + kiv::platform::Cp932ToUtf8(title.Str()));
        if (choices.empty()) return chosen;
        std::optional<std::string> choice = choices.front();
        choices.pop_front();
        return choice;
    }
};
