#pragma once

#include <QPointer>

#include "app/engine/KivWork.h"

class CKivFrame;

// Long work as the main window shows it: the busy pointer over every window of the program and
// the share done as the status bar's message. The work keeps the event loop from running, so
// everything shown is painted at once.
class QtWorkHost final : public KivWorkHost {
public:
    void BeginWork() override;
    void ShowWork(const CKivStream& text) override;
    void EndWork(bool shown) override;

private:
    QPointer<CKivFrame> frame_;  // found when the outermost work begins
    int depth_ = 0;
};
