#pragma once

#include <QList>
#include <vector>

#include "base/CKivStream.h"

class QAbstractButton;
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

}  // namespace kiv::qt
