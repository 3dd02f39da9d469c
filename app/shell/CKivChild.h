#pragma once

#include <QMdiSubWindow>
#include <functional>

class CKivDoc;
class CKivView;
class QCloseEvent;

// The frame of one drawing view inside the main window's MDI area. The document template makes
// one for every view it opens; the view it holds answers the drawing's commands.
//
// Closing the last frame of a drawing is closing the drawing: a modified drawing first asks
// whether to save it, and Cancel keeps the frame open. Once the view is gone, the frame tells
// whoever opened it (the document template), which then lets the drawing go.
class CKivChild : public QMdiSubWindow {
public:
    // Called with the drawing after the last view of it has gone.
    using LastViewClosed = std::function<void(CKivDoc&)>;

    CKivChild();

    CKivView* GetView() const;
    void SetLastViewClosed(LastViewClosed hook) { lastViewClosed_ = std::move(hook); }
    const LastViewClosed& GetLastViewClosed() const { return lastViewClosed_; }
    // The user has already been asked about the drawing (File > Close): the frame closes
    // without asking again.
    void SetCloseConfirmed() { closeConfirmed_ = true; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    LastViewClosed lastViewClosed_;
    bool closeConfirmed_ = false;
};
