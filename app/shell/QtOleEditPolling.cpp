/*
 * Runs one shared timer that hands the open documents to the edit watch at each tick. The timer
 * stops itself once the watch is empty, so polling resumes only when the start function is called
 * again.
 */
#include "app/shell/QtOleEditPolling.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include "app/engine/CKivAppCore.h"
#include "app/engine/document/KivOleEditWatch.h"

namespace {

// Kept apart from the timer, so an interval set before the first start is still used.
int g_interval = 1000;
QPointer<QTimer> g_timer;

}  // namespace

void QtStartOleEditPolling() {
    if (QCoreApplication::instance() == nullptr) return;
    if (g_timer.isNull()) {
        // A child of the application: it goes with it, and a new application gets a new one.
        g_timer = new QTimer(QCoreApplication::instance());
        QObject::connect(g_timer, &QTimer::timeout, [] {
            KivOleEditWatch& watch = KivOleEditWatch::Get();
            const CKivAppCore* app = KivGetApp();
            watch.Poll(app != nullptr ? app->GetDocuments() : std::vector<CKivDoc*>{});
            if (watch.IsEmpty()) g_timer->stop();
        });
    }
    g_timer->setInterval(g_interval);
    if (!g_timer->isActive()) g_timer->start();
}

void QtSetOleEditPollInterval(int milliseconds) {
    g_interval = milliseconds;
    if (!g_timer.isNull()) g_timer->setInterval(milliseconds);
}
