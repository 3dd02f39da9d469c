/*
 * Carries the command engine's requests to the windows. The frame pointer is guarded and turns
 * null when the main window is destroyed: notifications to the frame then do nothing, while
 * dialogs are run with a null owner. For most questions an engine-side object holds the logic and
 * a Qt window shows it modally; the result goes back to the caller once the window has ended with
 * OK.
 */
#include "app/shell/QtEngineHost.h"

#include <QDesktopServices>
#include <QMetaObject>
#include <QPointer>
#include <QUrl>

#include "app/engine/CKivAppCore.h"
#include "app/engine/command/CKivCommandEngine.h"
#include "app/engine/document/CKivDoc.h"
#include "app/engine/command/KivCommandIds.h"
#include "app/engine/dialog/CKivPlugInDialog.h"
#include "app/engine/input/CKivNumberDialog.h"
#include "app/engine/input/KivInputSheets.h"
#include "app/shell/CKivFrame.h"
#include "app/shell/CKivSelectorBars.h"
#include "app/shell/CKivStatusBar.h"
#include "app/shell/QtInputDialogs.h"
#include "app/shell/QtOleEditPolling.h"
#include "app/shell/QtPlugInDialog.h"
#include "app/shell/QtSettingsDialogs.h"
#include "app/shell/QtSystemDialogs.h"
#include "platform/Beep.h"

void QtEngineHost::Beep() { kiv::platform::Beep(); }

// The idle message needs only the frame, so it is shown before the engine is looked up. The cursor
// feedback also needs an engine with a rubber document; without either, the method ends with the
// message already in place.
void QtEngineHost::RefreshStatus() {
    CKivFrame* frame = frame_;
    if (frame == nullptr) return;
    frame->ShowIdleMessage();
    const CKivAppCore* app = KivGetApp();
    const CKivCommandEngine* engine = app != nullptr ? app->GetCommandEngine() : nullptr;
    if (engine == nullptr) return;
    if (const CKivDoc* document = engine->GetRubberDocument())
        frame->ShowFeedback(engine->GetCursorPoint(), document->Paper);
}

void QtEngineHost::RecentChanged() {
    if (CKivFrame* frame = frame_; frame != nullptr && frame->GetCommandBar() != nullptr)
        frame->GetCommandBar()->Update();
}

void QtEngineHost::SnapModeChanged() {
    if (CKivFrame* frame = frame_) frame->UpdateSnapBar();
}

// The call waits in the event loop, and the frame can be destroyed before its turn. The frame is
// therefore the call's context, which makes Qt drop the call with it, and the lambda holds a
// guarded pointer rather than a plain one.
void QtEngineHost::PostKeyInput() {
    CKivFrame* frame = frame_;
    if (frame == nullptr) return;
    // The request that asks for it is being set up: the dialog opens after that.
    QMetaObject::invokeMethod(
        frame, [frame = QPointer<CKivFrame>(frame)] {
            if (frame) frame->RunCommand(ID_KEY_INPUT);
        },
        Qt::QueuedConnection);
}

// The dialog is given the point itself, so unlike in AskLength and AskAngle nothing is copied back
// here after OK.
bool QtEngineHost::AskPoint(CKivDoc& document, CKivPoint& point) {
    CKivCoordinateDialog dialog(document, point);
    return QtRunNumberDialog(dialog, frame_.data());
}

bool QtEngineHost::AskLength(CKivDoc& document, double& value) {
    CKivValueDialog dialog(document, value);
    if (!QtRunNumberDialog(dialog, frame_.data())) return false;
    value = dialog.GetValue();
    return true;
}

bool QtEngineHost::AskAngle(CKivDoc& document, CKivAngle& angle) {
    CKivAngleDialog dialog(document);
    if (!QtRunNumberDialog(dialog, frame_.data())) return false;
    angle = dialog.GetAngle();
    return true;
}

// The sheet works on a copy, so ending it any other way than with OK leaves the caller's text as
// it was.
bool QtEngineHost::AskText(CKivDoc& document, CKivStream& text) {
    CKivStream typed = text;
    CKivPopSeetText sheet(document, typed);
    if (QtPropertySheet(sheet, frame_.data()).Run() != CKivPropertySheet::kOk) return false;
    text = typed;
    return true;
}

int QtEngineHost::AskYesNo(CKivDoc&) { return QtRunYesNoDialog(frame_.data()); }

void QtEngineHost::EditSelectionFilter() {
    CKivAppCore* app = KivGetApp();
    if (app == nullptr || app->GetInst() == nullptr) return;
    CKivPopSeetSelect sheet(*app->GetInst());
    QtPropertySheet(sheet, frame_.data()).Run();
}

// Without an engine no window is made, and the caller gets the code kNoTemplate. The window is
// declared before the dialog that runs in it, so it is also destroyed after it.
int QtEngineHost::RunPluginDialog(CKivDoc&, std::int32_t dialogId) {
    CKivAppCore* app = KivGetApp();
    CKivCommandEngine* engine = app != nullptr ? app->GetCommandEngine() : nullptr;
    if (engine == nullptr) return CKivPlugInDialog::kNoTemplate;
    QtPlugInDialog window(frame_.data());
    CKivPlugInDialog dialog(*engine, dialogId);
    return dialog.DoModal(window);
}

std::optional<std::string> QtEngineHost::AskFileName(const KivFileDialog& dialog) {
    return QtAskFileName(frame_.data(), dialog);
}

int QtEngineHost::ShowMessage(const CKivStream& text) { return QtShowMessage(frame_.data(), text); }

int QtEngineHost::ShowInformation(const CKivStream& text) {
    return QtShowInformation(frame_.data(), text);
}

void QtEngineHost::ShowStatusNote(const CKivStream& text) {
    if (CKivFrame* frame = frame_; frame != nullptr && frame->GetStatusBar() != nullptr)
        frame->GetStatusBar()->ShowNote(text);
}

bool QtEngineHost::OpenFile(const std::string& path) {
    // An embedded item's copy is watched from now on; polling stops when nothing is watched.
    QtStartOleEditPolling();
    // The path is read as UTF-8. fromLocalFile keeps characters such as # in a file name from
    // being taken as URL syntax. The result tells whether the desktop accepted the request; the
    // call does not wait for the other program to finish with the file.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}
