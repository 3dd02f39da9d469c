/*
 * Keeps an atom preview as an off-screen image and copies it to the screen on paint events. New
 * atoms or a new size make the image stale, and EnsureCurrent rebuilds it at the next paint, read
 * or cross drawing; the cross is then drawn straight onto the kept image. Laid over a control, the
 * widget watches that control's resize events to go on covering it.
 */
#include "app/shell/QtAtomWidget.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include "app/shell/QtImageCanvas.h"

QtAtomWidget::QtAtomWidget(int background, QWidget* control)
    : QWidget(control), preview_(background), control_(control) {
    // The image covers the whole widget, so Qt need not erase the background before a paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (control_) {
        setGeometry(control_->contentsRect());
        control_->installEventFilter(this);
    }
}

QtAtomWidget::~QtAtomWidget() {
    if (control_) control_->removeEventFilter(this);
}

void QtAtomWidget::SetAtoms(const CKivVoidList* atoms) {
    preview_.SetAtoms(atoms);
    Repaint();
}

void QtAtomWidget::SetCross(const CKivPoint& point) {
    DrawOnPicture([&](KivCanvas& canvas) { preview_.SetCross(canvas, point); });
}

void QtAtomWidget::HideCross() {
    DrawOnPicture([&](KivCanvas& canvas) { preview_.HideCross(canvas); });
}

void QtAtomWidget::DrawOnPicture(const std::function<void(KivCanvas&)>& draw) {
    // A stale picture is rebuilt first, since a later rebuild would wipe what is drawn now.
    EnsureCurrent();
    // A widget of no size has no picture yet; the cross is drawn with its first one.
    QImage scratch;
    if (image_.isNull()) scratch = QImage(1, 1, QImage::Format_RGB32);
    QtImageCanvas canvas(image_.isNull() ? scratch : image_);
    draw(canvas);
    update();
}

void QtAtomWidget::Repaint() {
    dirty_ = true;
    update();
}

const QImage& QtAtomWidget::Picture() {
    EnsureCurrent();
    return image_;
}

void QtAtomWidget::EnsureCurrent() {
    // A resize needs no dirty flag: an 80 x 60 image no longer matches a widget of 100 x 60 and is
    // rebuilt.
    if (!dirty_ && image_.size() == size()) return;
    dirty_ = false;
    if (width() <= 0 || height() <= 0) {
        image_ = QImage();
        return;
    }
    image_ = QImage(size(), QImage::Format_RGB32);
    // Without a colour of its own the preview shows the control's background.
    image_.fill(palette().color(backgroundRole()));
    QtImageCanvas canvas(image_);
    preview_.Paint(canvas, width(), height());
}

void QtAtomWidget::paintEvent(QPaintEvent* event) {
    EnsureCurrent();
    QPainter painter(this);
    if (!image_.isNull()) painter.drawImage(event->rect(), image_, event->rect());
}

bool QtAtomWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == control_ && event->type() == QEvent::Resize)
        setGeometry(control_->contentsRect());
    // The base class lets the event through, so the control still handles its own resize.
    return QWidget::eventFilter(watched, event);
}
