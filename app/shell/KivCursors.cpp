#include "app/shell/KivCursors.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>

namespace {

constexpr int kSize = 32;

// Lines drawn twice: wide in white, then thin in black on top.
class Pen {
public:
    explicit Pen(QPainter& painter) : p_(painter) {}
    void Line(int x1, int y1, int x2, int y2) { Both([&] { p_.drawLine(x1, y1, x2, y2); }); }
    void Rect(int x, int y, int w, int h) { Both([&] { p_.drawRect(x, y, w, h); }); }
    void Shape(const QPolygon& polygon) {
        p_.setBrush(Qt::white);
        Both([&] { p_.drawPolygon(polygon); });
        p_.setBrush(Qt::NoBrush);
    }

private:
    template <typename Draw>
    void Both(Draw draw) {
        p_.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::SquareCap));
        draw();
        p_.setPen(QPen(Qt::black, 1));
        draw();
    }
    QPainter& p_;
};

// The cross-hair of point input, centred on (cx, cy), with a gap where the point is.
void CrossHair(Pen& pen, int cx, int cy, int reach) {
    pen.Line(cx - reach, cy, cx - 3, cy);
    pen.Line(cx + 3, cy, cx + reach, cy);
    pen.Line(cx, cy - reach, cx, cy - 3);
    pen.Line(cx, cy + 3, cx, cy + reach);
}

// A hand pointing up with its fingertip at (1, 1): the hot spot of the hand cursors.
void Hand(Pen& pen) {
    pen.Shape(QPolygon({QPoint(1, 1), QPoint(4, 1), QPoint(4, 8), QPoint(13, 8), QPoint(13, 17),
                        QPoint(10, 20), QPoint(4, 20), QPoint(1, 16)}));
    pen.Line(7, 8, 7, 11);
    pen.Line(10, 8, 10, 11);
}

QPixmap Draw(KivCursor cursor) {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    Pen pen(painter);
    switch (cursor) {
    case KivCursor::CrossHair:
        CrossHair(pen, 15, 15, 14);
        break;
    case KivCursor::FrameCross:
        CrossHair(pen, 15, 15, 10);
        pen.Rect(19, 19, 10, 8);
        break;
    case KivCursor::AngleSign:
        CrossHair(pen, 15, 15, 10);
        pen.Line(19, 29, 30, 29);
        pen.Line(19, 29, 28, 19);
        break;
    case KivCursor::HandElement:
        Hand(pen);
        pen.Rect(17, 19, 12, 10);
        pen.Line(19, 27, 27, 21);
        break;
    case KivCursor::HandHatched:
        Hand(pen);
        pen.Rect(17, 19, 12, 10);
        for (int x = 17; x < 29; x += 4) painter.drawLine(x, 29, x + 4, 25);
        break;
    case KivCursor::HandLetter:
        Hand(pen);
        pen.Line(18, 30, 23, 18);  // an "A"
        pen.Line(23, 18, 28, 30);
        pen.Line(20, 25, 26, 25);
        break;
    case KivCursor::PageHand:
        pen.Shape(QPolygon({QPoint(12, 2), QPoint(24, 2), QPoint(29, 7), QPoint(29, 29),
                            QPoint(12, 29)}));
        pen.Line(24, 2, 24, 7);
        pen.Line(24, 7, 29, 7);
        Hand(pen);
        break;
    case KivCursor::HandBoard:
        pen.Shape(QPolygon({QPoint(12, 14), QPoint(30, 14), QPoint(30, 26), QPoint(12, 26)}));
        pen.Line(15, 18, 27, 18);
        pen.Line(15, 22, 24, 22);
        Hand(pen);
        break;
    case KivCursor::Default:
        break;
    }
    return pixmap;
}

QPoint HotSpot(KivCursor cursor) {
    switch (cursor) {
    case KivCursor::CrossHair:
    case KivCursor::FrameCross:
    case KivCursor::AngleSign: return {15, 15};
    default: return {1, 1};
    }
}

}  // namespace

std::optional<QCursor> KivQtCursor(KivCursor cursor) {
    if (cursor == KivCursor::Default) return std::nullopt;
    // Made anew each time: the view changes its cursor only when the choice changes, and no
    // picture may outlive the application object.
    const QPoint hot = HotSpot(cursor);
    return QCursor(Draw(cursor), hot.x(), hot.y());
}
