/*
 * Runs the key input's number and yes-or-no dialogs in a QtFormDialog, whose control notifications
 * drive the dialog's logic.
 */
#include "app/shell/QtInputDialogs.h"

#include "app/engine/input/CKivNumberDialog.h"
#include "app/engine/input/KivInputSheets.h"
#include "app/shell/QtSettingsDialogs.h"

bool QtRunNumberDialog(CKivNumberDialog& dialog, QWidget* owner) {
    // Null while the window is being built: a notification sent during construction is dropped. It
    // is set before OnInitDialog, so notifications from filling the fields do arrive.
    QtPageControls* controls = nullptr;
    QtFormDialog window(dialog.GetDialogId(), owner, [&](std::int32_t id, KivPageNotify code) {
        if (controls) dialog.OnNotify(*controls, id, code);
    });
    controls = &window.Controls();
    window.SetOkCheck([&] { return dialog.OnOK(*controls); });
    dialog.OnInitDialog(*controls);
    return window.exec() == CKivNumberDialog::kOk;
}

int QtRunYesNoDialog(QWidget* owner) {
    QtFormDialog* shown = nullptr;
    QtFormDialog window(CKivYesNoDialog::kDialog, owner, [&](std::int32_t id, KivPageNotify code) {
        // A negative code means the control is no answer, and the window stays open.
        const int answer = CKivYesNoDialog::EndCode(id);
        if (shown && code == KivPageNotify::Clicked && answer >= 0) shown->done(answer);
    });
    shown = &window;
    return window.exec();
}
