#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

class QEvent;

// The picture shown while the program starts: a frameless window of the picture's size over the
// middle of the screen, gone after kShowMilliseconds or at the first key or mouse-button press
// anywhere in the program, which does nothing else. At most one exists.
class CKivSplashWnd final : public QWidget {
public:
    static constexpr int kShowMilliseconds = 750;

    // Whether ShowSplashScreen may show one (the command line decides).
    static void EnableSplashScreen(bool enable);
    // Shows the picture, owned by parent, unless showing is not enabled, one is shown already,
    // or the program has no picture.
    static void ShowSplashScreen(QWidget* parent);
    // While one is shown, a key or mouse-button press closes it and is consumed (true); every
    // other event passes (false). The program's events all pass through here while it is shown.
    static bool PreTranslateAppMessage(QEvent* event);
    static void HideSplashScreen();
    // The one shown, null when there is none.
    static CKivSplashWnd* Current();

    ~CKivSplashWnd() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class EventFilter;

    CKivSplashWnd(QWidget* parent, QImage bitmap);

    QImage bitmap_;
    QTimer timer_;
    EventFilter* filter_ = nullptr;
};
