#include "app/shell/QtImageCanvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Cp932.h"

namespace {

// The toolkit's rectangle for a box whose right and bottom lie just outside: its outline runs
// along the last pixels inside.
QRect OutlineRect(const KivPixelBox& b) {
    return QRect(b.left, b.top, b.right - b.left - 1, b.bottom - b.top - 1);
}

double DegreesFrom(double cx, double cy, KivPixel p) {
    return std::atan2(cy - p.y, p.x - cx) * 180.0 / M_PI;
}

}  // namespace

QtImageCanvas::QtImageCanvas(QImage& image)
    : image_(image), clip_{0, 0, image.width(), image.height()} {
    painter_.begin(&image_);
    bits_ = image_.bits();
    bytesPerLine_ = image_.bytesPerLine();
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, false);
    SetPen(KivPenStyle::Solid, 0, CKivColor(0u));
    SetBrush(CKivColor(0xffffffu));
    SetTextColor(CKivColor(0u));
}

QtImageCanvas::~QtImageCanvas() { painter_.end(); }

QColor QtImageCanvas::ToQColor(const CKivColor& color) {
    const std::uint32_t v = color.GetRGB();
    return QColor(v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff);
}

void QtImageCanvas::SetPen(KivPenStyle style, int width, const CKivColor& color) {
    penStyle_ = style;
    penWidth_ = width;
    penRgb_ = ToQColor(color).rgb() & 0xffffffu;
    QPen pen(ToQColor(color), width <= 1 ? 0 : width);
    pen.setStyle(style == KivPenStyle::Dot ? Qt::DotLine : Qt::SolidLine);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCosmetic(true);
    painter_.setPen(pen);
}

void QtImageCanvas::SetBrush(const CKivColor& color) { painter_.setBrush(ToQColor(color)); }

void QtImageCanvas::SetTextColor(const CKivColor& color) { textColor_ = ToQColor(color); }

int QtImageCanvas::SetRasterOp(int rop) {
    const int previous = rop_;
    rop_ = rop == KIV_ROP_XOR ? KIV_ROP_XOR : KIV_ROP_COPY;
    painter_.setCompositionMode(rop_ == KIV_ROP_XOR ? QPainter::RasterOp_SourceXorDestination
                                                    : QPainter::CompositionMode_SourceOver);
    return previous;
}

void QtImageCanvas::Plot(int x, int y) {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return;
    auto* row = reinterpret_cast<QRgb*>(bits_ + y * bytesPerLine_);
    row[x] = rop_ == KIV_ROP_XOR ? (row[x] ^ penRgb_) | 0xff000000u : penRgb_ | 0xff000000u;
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
    painter_.drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
}

void QtImageCanvas::Pixel(KivPixel at, const CKivColor& color) {
    if (at.x < 0 || at.y < 0 || at.x >= image_.width() || at.y >= image_.height()) return;
    // Set whatever the raster operation, as the renderer expects.
    reinterpret_cast<QRgb*>(bits_ + at.y * bytesPerLine_)[at.x] = ToQColor(color).rgb();
}

void QtImageCanvas::Polyline(const KivPixel* points, int count) {
    for (int i = 1; i < count; ++i) Line(points[i - 1], points[i]);
}

void QtImageCanvas::Polygon(const KivPixel* points, int count) {
    std::vector<QPoint> q;
    q.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) q.emplace_back(points[i].x, points[i].y);
    painter_.drawPolygon(q.data(), count, Qt::OddEvenFill);
}

void QtImageCanvas::Rectangle(const KivPixelBox& box) { painter_.drawRect(OutlineRect(box)); }

void QtImageCanvas::Ellipse(const KivPixelBox& box) { painter_.drawEllipse(OutlineRect(box)); }

bool QtImageCanvas::Arc(const KivPixelBox& box, KivPixel start, KivPixel end) {
    if (box.right <= box.left || box.bottom <= box.top) return false;
    const double cx = (box.left + box.right - 1) / 2.0, cy = (box.top + box.bottom - 1) / 2.0;
    const double a = DegreesFrom(cx, cy, start);
    double span = 360.0;
    if (start != end) {
        span = DegreesFrom(cx, cy, end) - a;
        while (span <= 0.0) span += 360.0;
        while (span > 360.0) span -= 360.0;
    }
    painter_.save();
    painter_.setBrush(Qt::NoBrush);
    painter_.drawArc(OutlineRect(box), static_cast<int>(std::lround(a * 16.0)),
                     static_cast<int>(std::lround(span * 16.0)));
    painter_.restore();
    return true;
}

void QtImageCanvas::TextLine(KivPixel at, const KivCanvasFont& font, const char* text, int count,
                             const int* advances) {
    if (count <= 0) return;
    QFont qfont(QString::fromStdString(kiv::platform::Cp932ToUtf8(font.face ? font.face : "")));
    qfont.setPixelSize(std::max(font.height, 1));
    if (font.width > 0) {
        // The width of a device font is its average character width.
        const int average = QFontMetrics(qfont).averageCharWidth();
        if (average > 0) qfont.setStretch(std::clamp(font.width * 100 / average, 1, 4000));
    }
    painter_.save();
    painter_.setFont(qfont);
    painter_.setPen(textColor_);
    painter_.translate(at.x, at.y);
    painter_.rotate(-font.escapement / 10.0);
    // The point is the bottom of the character cell; the toolkit draws on the base line.
    const int baseline = -QFontMetrics(qfont).descent();
    const std::string_view bytes(text, static_cast<std::size_t>(count));
    int x = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = kiv::platform::CharLength(bytes, i);
        const QString glyph =
            QString::fromStdString(kiv::platform::Cp932ToUtf8(bytes.substr(i, n)));
        painter_.drawText(QPoint(x, baseline), glyph);
        for (std::size_t k = 0; k < n; ++k) x += advances[i + k];
        i += n;
    }
    painter_.restore();
}

void QtImageCanvas::Image(const KivPixelBox& box, const KivImage& image) {
    if (image.pixels == nullptr || image.width <= 0 || image.height <= 0) return;
    const QImage picture(reinterpret_cast<const uchar*>(image.pixels), image.width, image.height,
                         QImage::Format_ARGB32);
    painter_.drawImage(QRect(box.left, box.top, box.right - box.left, box.bottom - box.top),
                       picture);
}
