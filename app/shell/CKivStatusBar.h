#pragma once

#include <QStatusBar>
#include <QString>
#include <array>

#include "base/CKivStream.h"

class QLabel;

// The main window's status bar: the message (prompts, and while nothing is pointed at, what the
// running command waits for), then five panes on the right, each as wide as its text: cursor
// position, select or deselect, window-selection mode, drawing speed, paper and scale.
class CKivStatusBar final : public QStatusBar {
public:
    static constexpr int kPanes = 6;  // the message is pane 0

    explicit CKivStatusBar(QWidget* parent = nullptr);

    // Makes the six panes with their first texts; 1.
    int OnCreate();
    // Sets the text of pane 1 to 5 (CP932) and fits the pane's width to it in the bar's font.
    void SetPaneTextFit(int pane, const CKivStream& text);
    // The message, shown while no prompt of a menu item or button is.
    void SetMessage(const CKivStream& text);
    // Why something the user asked for did not happen (CP932): shown over the message for a
    // while, or until a prompt takes its place.
    void ShowNote(const CKivStream& text);
    static constexpr int kNoteMs = 8000;
    // Takes away a tip (a control's text shown over the message while the pointer is on it)
    // once the pointer is on no control that has it. The toolkit takes a tip away when the
    // pointer leaves its control, but tells the control nothing while a drop-down list is open:
    // a list's tip shown before its drop-down opened would stay on. The main window calls it
    // when idle.
    void EndLeftTip();
    QString GetPaneText(int pane) const;
    QLabel* GetPane(int pane) const;

private:
    std::array<QLabel*, kPanes> panes_{};
    QString note_;  // the last note: no tip
};
