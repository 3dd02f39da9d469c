#pragma once

#include <cstdint>

class CKivDoc;
class CKivSelectorDialog;

// What the selector bars' and dialogs' decisions need of the windows: the modal dialog and the
// bars that show the settings. The main window implements it; tests record the calls.
class KivSelectorHost {
public:
    virtual ~KivSelectorHost() = default;
    // Runs the dialog modally: true when it ended with OK (the dialog has stored its choice).
    virtual bool RunSelectorDialog(CKivSelectorDialog& dialog) = 0;
    // The layer and style bars show the document (null: none, the lists disabled).
    virtual void ShowDocumentInBars(CKivDoc* document) = 0;
    virtual void UpdateSnapBar() = 0;
    // Runs the command as a menu choice does, once the current input has been handled.
    virtual void PostCommand(std::uint32_t id) = 0;
    // Gives the keyboard back to the drawing (or to the main window when none is open) once a
    // list of the bars is done with, so that the drawing's keys work again at once.
    virtual void ReturnKeyboard() {}
};
