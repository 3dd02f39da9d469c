#pragma once

#include <QPointer>

#include "app/engine/KivWork.h"

class CKivFrame;

// Long work as the main window shows it: the busy pointer over every window of the program and
// the share done as the status bar's message. The work never runs the event loop: timers,
// posted commands and keys wait until it ends, so that none of them reads or changes a drawing
// half way through it. Everything shown is painted at once instead.
class QtWorkHost final : public KivWorkHost {
public:
    // Whether long work runs now, of any host. The drawing windows then show the picture they
    // have rather than bring it up to date at each repaint of the status bar (which paints
    // whatever else waits in the window): over millions of elements that work has changed,
    // each of those would cost as much as the work's own steps. They are brought up to date
    // once, when the work ends.
    static bool Working();

    void BeginWork() override;
    void ShowWork(const CKivStream& text) override;
    void EndWork(bool shown) override;

private:
    QPointer<CKivFrame> frame_;  // found when the outermost work begins
    int depth_ = 0;
};
