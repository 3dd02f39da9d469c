#include "app/shell/CKivSplashWnd.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <optional>
#include <utility>

#include "app/shell/ProgramBitmaps.h"
#include "app/shell/QtProgramImages.h"

namespace {

bool g_enabled = false;
CKivSplashWnd* g_splash = nullptr;

}  // namespace

// Sees every event of the program before its receiver does.
class CKivSplashWnd::EventFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        return CKivSplashWnd::PreTranslateAppMessage(event);
    }
};

void CKivSplashWnd::EnableSplashScreen(bool enable) { g_enabled = enable; }

CKivSplashWnd* CKivSplashWnd::Current() { return g_splash; }

void CKivSplashWnd::ShowSplashScreen(QWidget* parent) {
    if (!g_enabled || g_splash) return;
    std::optional<QImage> bitmap = ProgramImage(kSplashBitmap);
    if (!bitmap) return;
    g_splash = new CKivSplashWnd(parent, std::move(*bitmap));
    g_splash->show();
    g_splash->update();
}

CKivSplashWnd::CKivSplashWnd(QWidget* parent, QImage bitmap)
    // Not the toolkit's splash-screen kind of window: showing one runs the event loop, which
    // would run posted work in the middle of the start-up.
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      bitmap_(std::move(bitmap)) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setCursor(Qt::ArrowCursor);
    setFixedSize(bitmap_.size());
    QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) move(screen->geometry().center() - rect().center());
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [] { HideSplashScreen(); });
    timer_.start(kShowMilliseconds);
    filter_ = new EventFilter(this);
    qApp->installEventFilter(filter_);
}

CKivSplashWnd::~CKivSplashWnd() {
    // Also when the owner goes first and takes the window with it.
    if (qApp) qApp->removeEventFilter(filter_);
    if (g_splash == this) g_splash = nullptr;
}

void CKivSplashWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, bitmap_);
}

bool CKivSplashWnd::PreTranslateAppMessage(QEvent* event) {
    if (!g_splash) return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Claiming the key keeps it from running a command; its press then closes the window.
        event->accept();
        return true;
    case QEvent::KeyPress:
        HideSplashScreen();
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress: {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (button != Qt::LeftButton && button != Qt::RightButton && button != Qt::MiddleButton)
            return false;
        HideSplashScreen();
        return true;
    }
    default:
        return false;
    }
}

void CKivSplashWnd::HideSplashScreen() {
    CKivSplashWnd* splash = g_splash;
    if (!splash) return;
    g_splash = nullptr;
    qApp->removeEventFilter(splash->filter_);
    QWidget* owner = splash->parentWidget();
    splash->hide();
    // It may be called from inside its own event filter or timer: delete it once they are done.
    splash->deleteLater();
    if (owner) owner->update();
}
