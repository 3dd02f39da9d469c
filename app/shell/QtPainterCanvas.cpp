/*
 * Carries out the program's canvas calls on a QPainter that it borrows. The constructor saves the
 * painter's state and sets a thin black pen, a white brush and black text; the destructor restores
 * that state, so the painter must outlive the canvas. Pen, brush, text colour and raster operation
 * stay in force for the figures drawn after them.
 */
#include "app/shell/QtPainterCanvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Cp932.h"

namespace {

// The toolkit's rectangle for a box whose right and bottom lie just outside.
QRect OutlineRect(const KivPixelBox& b) {
    // With a thin pen Qt's outline covers one pixel more than the rectangle's width: a box from 10
    // to 20 gives width 9 and marks columns 10 to 19.
    return QRect(b.left, b.top, b.right - b.left - 1, b.bottom - b.top - 1);
}

// The y difference is turned round because device y grows downwards. Angles then run
// counterclockwise from the right, as drawArc counts them: a point straight above the centre gives
// 90.
double DegreesFrom(double cx, double cy, KivPixel p) {
    return std::atan2(cy - p.y, p.x - cx) * 180.0 / M_PI;
}

QPoint ToQt(KivPixel p) { return QPoint(p.x, p.y); }

}  // namespace

QtPainterCanvas::QtPainterCanvas(QPainter& painter, const KivPixelBox& clip)
    : painter_(painter), clip_(clip) {
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, false);
    SetPen(KivPenStyle::Solid, 0, CKivColor(0u));
    SetBrush(CKivColor(0xffffffu));
    SetTextColor(CKivColor(0u));
}

QtPainterCanvas::~QtPainterCanvas() { painter_.restore(); }

QColor QtPainterCanvas::ToQColor(const CKivColor& color) {
    // Red is in the lowest byte: 0xff8000 gives red 0, green 128 and blue 255.
    const std::uint32_t v = color.GetRGB();
    return QColor(v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff);
}

void QtPainterCanvas::SetPen(KivPenStyle style, int width, const CKivColor& color) {
    // Building a pen costs more than most figures drawn with it.
    if (penSet_ && style == penStyle_ && width == penWidth_ && color == penColor_) return;
    // Makes the first call set the pen even if the remembered values happen to match.
    penSet_ = true;
    penStyle_ = style;
    penWidth_ = width;
    penColor_ = color;
    // Widths up to 1 become Qt's width 0, a line one pixel wide. The cosmetic flag below keeps
    // wider pens at their device width too, whatever the painter's scale.
    QPen pen(ToQColor(color), width <= 1 ? 0 : width);
    pen.setStyle(style == KivPenStyle::Dot ? Qt::DotLine : Qt::SolidLine);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCosmetic(true);
    painter_.setPen(pen);
}

void QtPainterCanvas::SetBrush(const CKivColor& color) {
    painter_.setBrush(ToQColor(color));
}

void QtPainterCanvas::SetTextColor(const CKivColor& color) {
    textColor_ = ToQColor(color);
}

int QtPainterCanvas::SetRasterOp(int rop) {
    const int previous = rop_;
    // Any operation other than exclusive-or counts as copy. The previous one is returned so that
    // the caller can set it back.
    rop_ = rop == KIV_ROP_XOR ? KIV_ROP_XOR : KIV_ROP_COPY;
    // Devices without raster operations (a PDF file) draw exclusive or as copy.
    painter_.setCompositionMode(rop_ == KIV_ROP_XOR ? QPainter::RasterOp_SourceXorDestination
                                                    : QPainter::CompositionMode_SourceOver);
    return previous;
}

void QtPainterCanvas::Line(KivPixel from, KivPixel to) {
    if (from == to) return;
    painter_.drawLine(ToQt(from), ToQt(to));
}

void QtPainterCanvas::Pixel(KivPixel at, const CKivColor& color) {
    painter_.fillRect(QRect(at.x, at.y, 1, 1), ToQColor(color));
}

void QtPainterCanvas::Polyline(const KivPixel* points, int count) {
    // Fewer than two points draw nothing, and Line skips equal neighbours.
    for (int i = 1; i < count; ++i) Line(points[i - 1], points[i]);
}

void QtPainterCanvas::Polygon(const KivPixel* points, int count) {
    std::vector<QPoint> q;
    q.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) q.push_back(ToQt(points[i]));
    painter_.drawPolygon(q.data(), count, Qt::OddEvenFill);
}

void QtPainterCanvas::Rectangle(const KivPixelBox& box) { painter_.drawRect(OutlineRect(box)); }

void QtPainterCanvas::Ellipse(const KivPixelBox& box) { painter_.drawEllipse(OutlineRect(box)); }

bool QtPainterCanvas::Arc(const KivPixelBox& box, KivPixel start, KivPixel end) {
    if (box.right <= box.left || box.bottom <= box.top) return false;
    // The last pixel inside the box is right - 1, so a box from 0 to 11 has its centre at 5.
    const double cx = (box.left + box.right - 1) / 2.0, cy = (box.top + box.bottom - 1) / 2.0;
    const double a = DegreesFrom(cx, cy, start);
    double span = 360.0;
    if (start != end) {
        // The span is brought into the range above 0 up to 360: from 170 to -170 degrees gives
        // -340, then 20. Equal points, or different ones in the same direction, give the full
        // ellipse. drawArc takes sixteenths of a degree, so 90 is passed as 1440.
        span = DegreesFrom(cx, cy, end) - a;
        while (span <= 0.0) span += 360.0;
        while (span > 360.0) span -= 360.0;
    }
    // An arc is stroked only: the brush plays no part.
    painter_.drawArc(OutlineRect(box), static_cast<int>(std::lround(a * 16.0)),
                     static_cast<int>(std::lround(span * 16.0)));
    return true;
}

void QtPainterCanvas::TextLine(KivPixel at, const KivCanvasFont& font, const char* text,
                               int count, const int* advances) {
    if (count <= 0) return;
    QFont qfont(QString::fromStdString(kiv::platform::Cp932ToUtf8(font.face ? font.face : "")));
    qfont.setPixelSize(std::max(font.height, 1));
    // Metrics of the device the text goes to: a printer's dots are not the screen's pixels.
    QPaintDevice* device = painter_.device();
    if (font.width > 0) {
        // The width of a device font is its average character width.
        const int average = QFontMetrics(qfont, device).averageCharWidth();
        // Stretch is a percentage: a wanted width of 12 with an average of 8 gives 150.
        if (average > 0) qfont.setStretch(std::clamp(font.width * 100 / average, 1, 4000));
    }
    // The matching restore undoes font, pen and rotation, which also keeps the pen remembered by
    // SetPen equal to the painter's.
    painter_.save();
    painter_.setFont(qfont);
    painter_.setPen(textColor_);
    painter_.translate(at.x, at.y);
    // The escapement is in tenths of a degree counterclockwise, while Qt turns clockwise: 900
    // becomes -90 and the text runs upwards.
    painter_.rotate(-font.escapement / 10.0);
    // The point is the bottom of the character cell; the toolkit draws on the base line.
    const int baseline = -QFontMetrics(qfont, device).descent();
    const std::string_view bytes(text, static_cast<std::size_t>(count));
    int x = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = kiv::platform::CharLength(bytes, i);
        const QString glyph =
            QString::fromStdString(kiv::platform::Cp932ToUtf8(bytes.substr(i, n)));
        painter_.drawText(QPoint(x, baseline), glyph);
        // Characters are placed by the caller's advances, not Qt's own. There is one advance per
        // byte, so a two-byte character with 6 and 6 moves x by 12; the second test stops at the
        // end of a text cut inside a character.
        for (std::size_t k = 0; k < n && i + k < bytes.size(); ++k) x += advances[i + k];
        i += n;
    }
    painter_.restore();
}

void QtPainterCanvas::Image(const KivPixelBox& box, const KivImage& image) {
    if (image.pixels == nullptr || image.width <= 0 || image.height <= 0) return;
    // QImage uses the caller's pixels without copying them, which suffices because they are drawn
    // before this returns.
    const QImage picture(reinterpret_cast<const uchar*>(image.pixels), image.width, image.height,
                         QImage::Format_ARGB32);
    // The picture fills the box, stretched if need be; unlike an outline it takes the full width.
    painter_.drawImage(QRect(box.left, box.top, box.right - box.left, box.bottom - box.top),
                       picture);
}
