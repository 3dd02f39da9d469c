#include "app/shell/QtWorkHost.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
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

}  // namespace

bool QtWorkHost::Working() { return g_working > 0; }

void QtWorkHost::BeginWork() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ++g_working;
    if (depth_++ > 0) return;
    frame_ = MainFrame();
    // The dialog that asked for the file has just closed and the work will not let the event
    // loop repaint what it covered: that, and the new pointer, reach the screen now.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtWorkHost::ShowWork(const CKivStream& text) {
    CKivFrame* frame = frame_;
    CKivStatusBar* bar = frame != nullptr ? frame->GetStatusBar() : nullptr;
    if (bar == nullptr) return;
    bar->showMessage(ToQt(text));
    bar->repaint();
}

void QtWorkHost::EndWork(bool shown) {
    if (g_working > 0 && --g_working == 0) {
        // The drawing windows show what the work made.
        for (QWidget* window : QApplication::topLevelWidgets())
            for (CKivView* view : window->findChildren<CKivView*>()) view->viewport()->update();
    }
    if (depth_ > 0 && --depth_ == 0 && shown) {
        CKivFrame* frame = frame_;
        if (CKivStatusBar* bar = frame != nullptr ? frame->GetStatusBar() : nullptr) {
            bar->clearMessage();
            bar->repaint();
        }
        // What the long work left to paint is painted while the pointer still says busy: a
        // message box that follows would otherwise wait for it, shown but blank.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    QGuiApplication::restoreOverrideCursor();
}
