#include "app/shell/QtWorkHost.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>

#include "app/shell/CKivFrame.h"
#include "app/shell/CKivStatusBar.h"
#include "app/shell/CKivView.h"
#include "app/shell/QtCp932.h"

namespace {

// Long work under way, of every host: one host's work may run inside another's (an undo
// inside a command).
int g_working = 0;

CKivFrame* MainFrame() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* frame = dynamic_cast<CKivFrame*>(window)) return frame;
    return nullptr;
}

// Paints every window of the program now, without the event loop: the event loop would also
// run whatever timers and posted calls are due, in the middle of the work.
void RepaintWindows() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()) window->repaint();
}

}  // namespace

bool QtWorkHost::Working() { return g_working > 0; }

void QtWorkHost::BeginWork() {
    // The pointer's change waits to be sent to the window system; the repaint below sends it
    // with what it paints (work inside other work finds the pointer busy already).
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ++g_working;
    if (depth_++ > 0) return;
    frame_ = MainFrame();
    // The dialog that asked for the file has just closed: what it covered is painted now (the
    // drawing windows with the picture they have).
    RepaintWindows();
}

void QtWorkHost::ShowWork(const CKivStream& text) {
    CKivFrame* frame = frame_;
    CKivStatusBar* bar = frame != nullptr ? frame->GetStatusBar() : nullptr;
    if (bar == nullptr) return;
    bar->showMessage(ToQt(text));
    bar->repaint();
}

void QtWorkHost::EndWork(bool shown) {
    const bool last = g_working > 0 && --g_working == 0;
    if (last) {
        // The drawing windows show what the work made.
        for (QWidget* window : QApplication::topLevelWidgets())
            for (CKivView* view : window->findChildren<CKivView*>()) view->viewport()->update();
    }
    if (depth_ > 0 && --depth_ == 0 && shown) {
        CKivFrame* frame = frame_;
        CKivStatusBar* bar = frame != nullptr ? frame->GetStatusBar() : nullptr;
        if (bar != nullptr) bar->clearMessage();
        // What the long work left to paint is painted while the pointer still says busy: a
        // message box that follows would otherwise wait for it, shown but blank.
        if (last)
            RepaintWindows();
        else if (bar != nullptr)
            bar->repaint();
    }
    QGuiApplication::restoreOverrideCursor();
}
