/*
 * Guards the closing of a drawing's frame: when it holds the drawing's single remaining view,
 * SaveModified may veto the close, and the hook that lets the drawing go waits for that view's
 * destruction.
 */
#include "app/shell/CKivChild.h"

#include <QCloseEvent>

#include "app/engine/document/CKivDoc.h"
#include "app/shell/CKivView.h"
#include "app/shell/QtProgramImages.h"

CKivChild::CKivChild() {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(ProgramIcon());
}

CKivView* CKivChild::GetView() const { return dynamic_cast<CKivView*>(widget()); }

void CKivChild::closeEvent(QCloseEvent* event) {
    CKivView* view = GetView();
    if (view == nullptr) {
        QMdiSubWindow::closeEvent(event);
        return;
    }
    CKivDoc& document = view->GetDocument();
    const bool last = document.GetViews().size() == 1;
    // With two views open the count is 2, so this frame closes without a question.
    if (last && !closeConfirmed_ && document.SaveModified() == 0) {
        event->ignore();
        return;
    }
    // The drawing may go only after its last view, which goes with this frame.
    if (last && lastViewClosed_)
        connect(view, &QObject::destroyed, [hook = lastViewClosed_, &document] { hook(document); });
    QMdiSubWindow::closeEvent(event);
}
