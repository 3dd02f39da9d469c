#pragma once

#include <QMdiSubWindow>

// The frame of one drawing view inside the main window's MDI area. The document template makes
// one for every view it opens; the view it holds answers the drawing's commands.
class CKivChild : public QMdiSubWindow {
public:
    using QMdiSubWindow::QMdiSubWindow;
};
