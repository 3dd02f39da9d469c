#include "app/shell/QtOleEditPolling.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include "app/engine/CKivAppCore.h"
#include "app/engine/document/KivOleEditWatch.h"

void QtStartOleEditPolling() {
    static QPointer<QTimer> timer;
    if (QCoreApplication::instance() == nullptr) return;
    if (timer.isNull()) {
        // A child of the application: it goes with it, and a new application gets a new one.
        timer = new QTimer(QCoreApplication::instance());
        timer->setInterval(1000);
        QObject::connect(timer, &QTimer::timeout, [] {
            KivOleEditWatch& watch = KivOleEditWatch::Get();
            const CKivAppCore* app = KivGetApp();
            watch.Poll(app != nullptr ? app->GetDocuments() : std::vector<CKivDoc*>{});
            if (watch.IsEmpty()) timer->stop();
        });
    }
    if (!timer->isActive()) timer->start();
}
