#pragma once

#include <cstdint>
#include <vector>

#include "app/engine/KivCoreApi.h"
#include "base/CKivStream.h"

// What a control tells the page or dialog it sits on.
enum class KivPageNotify : std::int32_t {
    Clicked,     // a button, check box or radio button was clicked
    KillFocus,   // an edit lost the focus
    SelChange,   // the user chose another item of a list, combo box or tab strip
    EditChange,  // the user changed the text of an edit (typing, or its spin arrows)
};

// The controls of one settings page or small dialog, found by their numeric ids. The Qt layer
// implements it over a form's widgets; tests script it. Texts are CP932. Only what the user does
// is notified, never a change made through this interface: a page that refreshes its controls
// does not hear its own refresh as an edit.
class KIV_CORE_API KivPageControls {
public:
    virtual ~KivPageControls();

    virtual bool HasControl(std::int32_t id) const = 0;
    // The text of an edit (a multi-line edit's lines end in a line feed each but the last), of
    // an editable combo box's edit field, the selected item's text of any other combo box (""
    // when none is selected), or the caption of any other control.
    virtual CKivStream GetText(std::int32_t id) const = 0;
    virtual void SetText(std::int32_t id, const CKivStream& text) = 0;
    // The window's own title.
    virtual void SetCaption(const CKivStream& text) = 0;
    // Check boxes: 0 clear, 1 checked, 2 undetermined.
    virtual int GetCheck(std::int32_t id) const = 0;
    virtual void SetCheck(std::int32_t id, int state) = 0;
    // The radio group that starts at its first button: the checked button's position from 0,
    // or -1 when none is; -1 clears them all.
    virtual int GetRadio(std::int32_t firstId) const = 0;
    virtual void SetRadio(std::int32_t firstId, int position) = 0;

    // Items of a list, combo box or tab strip, in order; SetItems selects nothing.
    virtual void SetItems(std::int32_t id, const std::vector<CKivStream>& items) = 0;
    virtual int GetCount(std::int32_t id) const = 0;
    virtual CKivStream GetItemText(std::int32_t id, int index) const = 0;
    virtual void AddItem(std::int32_t id, const CKivStream& text) = 0;
    virtual void SetItemText(std::int32_t id, int index, const CKivStream& text) = 0;
    virtual void DeleteItem(std::int32_t id, int index) = 0;
    // The selected item of a combo box, tab strip or single-selection list, -1 for none; an
    // index out of range selects nothing.
    virtual int GetSelection(std::int32_t id) const = 0;
    virtual void SetSelection(std::int32_t id, int index) = 0;
    // A list of multiple selection: the selected items in ascending order; setting selects
    // exactly those.
    virtual std::vector<int> GetSelections(std::int32_t id) const = 0;
    virtual void SetSelections(std::int32_t id, const std::vector<int>& indices) = 0;

    virtual void Enable(std::int32_t id, bool enable) = 0;
    // A hidden control takes no room and no input; a group box hides the controls inside it.
    virtual void Show(std::int32_t id, bool show) = 0;
    virtual bool IsEnabled(std::int32_t id) const = 0;
    // The spin arrows of an edit: the range they step in (typed values are not bound by it) and
    // the position they start from.
    virtual void SetSpinRange(std::int32_t spinId, int lower, int upper) = 0;
    virtual void SetSpinPosition(std::int32_t spinId, int position) = 0;

    virtual void SetFocus(std::int32_t id) = 0;
    // A message box with an OK button and the program's title.
    virtual void ShowMessage(const CKivStream& text) = 0;
};
