#pragma once

#include <QList>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "base/CKivStream.h"

class QAbstractButton;
class QDialog;
class QLineEdit;
class QSpinBox;
class QWidget;

// What the windows of the settings pages and of the plug-in dialogs do alike with a control found
// by its id: its text, check state, radio group, items and selection, whatever kind of widget
// it is. Texts are CP932. Each does nothing (or gives nothing) for a null control or one of a
// kind it does not apply to; none of them blocks the widget's own signals.
namespace kiv::qt {

// An edit's text (a multi-line edit's lines separated by line feeds), an editable combo box's
// edit text or the selected item's, a spin box's text, or the caption of a button, label, group
// box or any other widget.
CKivStream ControlText(const QWidget* control);
void SetControlText(QWidget* control, const CKivStream& text);

// 0 clear, 1 checked, 2 undetermined.
int ControlCheck(const QWidget* control);
void SetControlCheck(QWidget* control, int state);

// The radio group that starts at first: its button group from that button on, or else the radio
// buttons of its parent from that button on.
QList<QAbstractButton*> RadioGroup(QWidget* first);
// The checked button's position, -1 for none.
int RadioPosition(const QList<QAbstractButton*>& group);
// Checks the button at position and clears the others; -1 clears them all.
void SetRadioPosition(const QList<QAbstractButton*>& group, int position);

// Items of a list, combo box or tab strip; setting them selects nothing.
void SetControlItems(QWidget* control, const std::vector<CKivStream>& items);
int ControlItemCount(const QWidget* control);
CKivStream ControlItemText(const QWidget* control, int index);
// The selected item (the first of a list's in row order), -1 for none.
int ControlSelection(const QWidget* control);
// Selects the item alone; an index out of range selects nothing.
void SetControlSelection(QWidget* control, int index);

// The focus, an edit's whole text selected.
void FocusControl(QWidget* control);
// A warning box with the program's title over owner's window.
void ShowWarning(QWidget* owner, const CKivStream& text);
// An information box with the program's title over owner's window: a report of what went well.
void ShowInformation(QWidget* owner, const CKivStream& text);
// A message box with the program's title and an OK button, without icon, over owner's window.
void ShowNote(QWidget* owner, const CKivStream& text);

// The field a user means to fill first: in tab order, the first shown and enabled edit, spin box
// or editable combo box of the window, else its first other control that takes the focus (a
// list, a drop-down list, a check box); never a tab strip, a push button or the spin arrows of
// an edit. Null when there is none.
QWidget* FirstField(QWidget* window);

// What every dialog of the program does when it is shown: it opens centred over the window of
// its owner (over the screen without one), even when its form gives it a position, and the focus
// is on its first field with the text selected, so that typing replaces the default and Enter
// applies it. Focus given before it is shown stays where it was given.
void PrepareDialog(QDialog* dialog);

// The spin arrows of an edit are a narrow spin box whose int property "spinBuddy" names the
// edit's id. Each of the controls (by id) that is one is linked to its edit: each step starts
// from the number the edit shows and writes the new one into the edit as typing would; stepped
// is told afterwards with the edit's id. Changes of the spin box's value with its signals blocked
// write nothing.
void LinkSpinBuddies(const std::map<std::int32_t, QWidget*>& controls,
                     const std::function<void(std::int32_t edit)>& stepped);

}  // namespace kiv::qt
