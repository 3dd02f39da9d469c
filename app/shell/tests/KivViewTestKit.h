#pragma once

#include <QApplication>
#include <QMdiArea>
#include <QSize>

#include "app/engine/CKivDoc.h"
#include "app/shell/CKivChild.h"
#include "app/shell/CKivView.h"

// Opens the drawing's window in area (shown, 1200 x 900) and sizes it so that its view shows
// 800 x 600 pixels of drawing; null when no window opened.
inline CKivView* KivOpenTestView(CKivDoc& document, QMdiArea& area) {
    area.resize(1200, 900);
    area.show();
    CKivChild* child = KivOpenDrawingWindow(document, &area);
    if (child == nullptr) return nullptr;
    auto* view = dynamic_cast<CKivView*>(child->widget());
    if (view == nullptr) return nullptr;
    child->resize(child->size() + QSize(800, 600) - view->viewport()->size());
    QApplication::processEvents();
    return view;
}
