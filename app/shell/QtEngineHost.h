#pragma once

#include <QPointer>

#include "app/engine/KivEngineHost.h"
#include "app/shell/CKivFrame.h"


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

    // The typed-value dialogs come later: until then every one is cancelled, as Escape would.
    bool AskPoint(CKivDoc&, CKivPoint&) override { return false; }
    bool AskLength(CKivDoc&, double&) override { return false; }
    bool AskAngle(CKivDoc&, CKivAngle&) override { return false; }
    bool AskText(CKivDoc&, CKivStream&) override { return false; }
    int AskYesNo(CKivDoc&) override { return 0; }
    // The running command's own dialog, modal over the main window.
    int RunPluginDialog(CKivDoc&, std::int32_t dialogId) override;
    void EditSelectionFilter() override {}
    std::optional<std::string> AskFileName(const KivFileDialog& dialog) override;
    int ShowMessage(const CKivStream& text) override;
    bool OpenFile(const std::string& path) override;

private:
    QPointer<CKivFrame> frame_;
};
