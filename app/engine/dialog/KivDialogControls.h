#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "app/engine/KivCoreApi.h"
#include "base/CKivStream.h"

class CKivAtomWnd;
class CKivPlugInDialog;

// What a control tells its plug-in dialog.
enum class KivDialogNotify : std::int32_t {
    Clicked,     // a button, check box or radio button was clicked
    KillFocus,   // an edit lost the focus
    SelChange,   // the user chose another item of a list or combo box
    EditChange,  // the user typed into the edit field of a combo box
};

// The window a plug-in dialog runs in: built from a dialog template, its controls found by their
// numeric ids. The Qt dialog implements it with real widgets; tests script it. Texts are CP932.
// Only changes made by the user are notified, never those made through this interface.
class KIV_CORE_API KivDialogControls {
public:
    virtual ~KivDialogControls();

    // Builds the window from the template's form; false when the form cannot be built. From
    // now on the window tells dialog what the user does (CKivPlugInDialog::OnNotify).
    virtual bool Create(std::string_view form, CKivPlugInDialog& dialog) = 0;
    // Shows the window modally over the main window until EndDialog; gives EndDialog's code.
    virtual int RunModal() = 0;
    virtual void EndDialog(int code) = 0;

    virtual bool HasControl(std::int32_t id) const = 0;
    // The text of an edit, of a combo box's edit field, or the caption of any other control.
    virtual CKivStream GetText(std::int32_t id) const = 0;
    virtual void SetText(std::int32_t id, const CKivStream& text) = 0;
    // Check boxes: 0 clear, 1 checked, 2 indeterminate.
    virtual int GetCheck(std::int32_t id) const = 0;
    virtual void SetCheck(std::int32_t id, int state) = 0;
    // The radio group that starts at its first button: the checked button's position from 0, or
    // -1 when none is; setting -1 clears them all.
    virtual int GetRadio(std::int32_t firstId) const = 0;
    virtual void SetRadio(std::int32_t firstId, int position) = 0;
    // Items of a list or combo box.
    virtual void SetItems(std::int32_t id, const std::vector<CKivStream>& items) = 0;
    virtual CKivStream GetItemText(std::int32_t id, int index) const = 0;
    // The selected item, -1 for none; an index out of range selects nothing.
    virtual int GetSelection(std::int32_t id) const = 0;
    virtual void SetSelection(std::int32_t id, int index) = 0;
    // Covers the control with the preview, which paints it from now on.
    virtual void AttachPreview(std::int32_t id, CKivAtomWnd& preview) = 0;
    // Paints the control's whole area again, background first.
    virtual void Repaint(std::int32_t id) = 0;
    virtual void SetFocus(std::int32_t id) = 0;
    // A message box with an OK button and the program's title.
    virtual void ShowMessage(const CKivStream& text) = 0;
};
