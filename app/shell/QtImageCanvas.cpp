#include "app/shell/QtImageCanvas.h"

#include <QPoint>
#include <cstdlib>

QtImageCanvas::QtImageCanvas(QImage& image, Mode mode)
    : QtImagePainter(image),
      QtPainterCanvas(imagePainter_, KivPixelBox{0, 0, image.width(), image.height()}),
      image_(image),
      mode_(mode) {
    bits_ = image_.bits();
    bytesPerLine_ = image_.bytesPerLine();
    imagePainter_.setRenderHint(QPainter::TextAntialiasing, false);
    SetPen(KivPenStyle::Solid, 0, CKivColor(0u));
    SetRasterOp(KIV_ROP_COPY);
}

int QtImageCanvas::SetRasterOp(int rop) {
    const int previous = QtPainterCanvas::SetRasterOp(rop);
    // An overlay records figures: each is set, none combined with what lies there.
    if (mode_ == Mode::Overlay) imagePainter_.setCompositionMode(QPainter::CompositionMode_Source);
    return previous;
}

QtImageCanvas::~QtImageCanvas() = default;

void QtImageCanvas::SetPen(KivPenStyle style, int width, const CKivColor& color) {
    penStyle_ = style;
    penWidth_ = width;
    penRgb_ = ToQColor(color).rgb() & 0xffffffu;
    QtPainterCanvas::SetPen(style, width, color);
}

void QtImageCanvas::Plot(int x, int y) {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return;
    auto* row = reinterpret_cast<QRgb*>(bits_ + y * bytesPerLine_);
    const bool combine = RasterOp() == KIV_ROP_XOR && mode_ == Mode::Picture;
    row[x] = combine ? (row[x] ^ penRgb_) | 0xff000000u : penRgb_ | 0xff000000u;
}

void QtImageCanvas::RasterLine(KivPixel from, KivPixel to) {
    int x = from.x, y = from.y;
    const int dx = std::abs(to.x - x), dy = -std::abs(to.y - y);
    const int sx = x < to.x ? 1 : -1, sy = y < to.y ? 1 : -1;
    // Only the part that can reach the image is walked: a start far outside is first moved along
    // the line to the image's neighbourhood.
    const int w = image_.width(), h = image_.height();
    const auto outside = [&](int px, int py) {
        return (px < -1 && sx < 0) || (px > w && sx > 0) || (py < -1 && sy < 0) ||
               (py > h && sy > 0);
    };
    long err = static_cast<long>(dx) + dy;
    while (x != to.x || y != to.y) {
        if (outside(x, y)) return;  // moving away from the image
        Plot(x, y);
        const long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void QtImageCanvas::Line(KivPixel from, KivPixel to) {
    if (penStyle_ == KivPenStyle::Solid && penWidth_ <= 1) {
        RasterLine(from, to);
        return;
    }
    imagePainter_.drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
}

void QtImageCanvas::Pixel(KivPixel at, const CKivColor& color) {
    if (at.x < 0 || at.y < 0 || at.x >= image_.width() || at.y >= image_.height()) return;
    // Set whatever the raster operation, as the renderer expects.
    reinterpret_cast<QRgb*>(bits_ + at.y * bytesPerLine_)[at.x] = ToQColor(color).rgb();
}

void KivXorOverlay(const QImage& picture, const QImage* const* layers, int count, QImage& out,
                   const QRect& box) {
    const QRect area = box & picture.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            QRgb shown = from[x];
            for (int i = 0; i < count; ++i) {
                const QRgb figure = reinterpret_cast<const QRgb*>(layers[i]->constScanLine(y))[x];
                if (qAlpha(figure) == 0) continue;
                shown = (shown ^ figure) | 0xff000000u;
                break;
            }
            to[x] = shown;
        }
    }
}
