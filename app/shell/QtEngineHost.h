#pragma once

#include <QPointer>

#include "app/engine/command/KivEngineHost.h"
#include "app/shell/CKivFrame.h"
#include "app/shell/QtWorkHost.h"


// The command engine's way to the windows: the toolkit's beep, the main frame's status bar and
// the key-input command of the active drawing window.
class QtEngineHost final : public KivEngineHost {
public:
    // The main window whose status bar and drawing windows are meant; it may go before the host.
    void SetFrame(CKivFrame* frame) { frame_ = frame; }

    void Beep() override;
    // The idle message from the running request, and the cursor of the drawing that had it.
    void RefreshStatus() override;
    // ID_KEY_INPUT for the active drawing window, once the current input has been handled.
    void PostKeyInput() override;
    // The frame's command bar and snap bar show the new list and mode.
    void RecentChanged() override;
    void SnapModeChanged() override;

    // The key input's dialogs, modal over the main window.
    bool AskPoint(CKivDoc& document, CKivPoint& point) override;
    bool AskLength(CKivDoc& document, double& value) override;
    bool AskAngle(CKivDoc& document, CKivAngle& angle) override;
    bool AskText(CKivDoc& document, CKivStream& text) override;
    int AskYesNo(CKivDoc& document) override;
    // The running command's own dialog, modal over the main window.
    int RunPluginDialog(CKivDoc&, std::int32_t dialogId) override;
    // The installation's selection filter; nothing without the application's settings.
    void EditSelectionFilter() override;
    std::optional<std::string> AskFileName(const KivFileDialog& dialog) override;
    int ShowMessage(const CKivStream& text) override;
    int ShowInformation(const CKivStream& text) override;
    bool OpenFile(const std::string& path) override;
    // Over the main window's status-bar message.
    void ShowStatusNote(const CKivStream& text) override;
    KivWorkHost* GetWorkHost() override { return &work_; }

private:
    QPointer<CKivFrame> frame_;
    QtWorkHost work_;
};
