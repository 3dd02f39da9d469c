#include "app/shell/QtImageCanvas.h"

#include <QPoint>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Arcs whose box is wider or taller than this go through the toolkit: below it the midpoint
// terms, in half pixels, stay far inside 64 bits.
constexpr int kMaxRasterSpan = 16384;

// The directions between two rays from the centre of an ellipse, in half pixels with y upward,
// counter-clockwise from the first.
class Sector {
public:
    Sector(KivPixel start, KivPixel end, long cx2, long cy2) {
        sx_ = 2L * start.x - cx2;
        sy_ = cy2 - 2L * start.y;
        ex_ = 2L * end.x - cx2;
        ey_ = cy2 - 2L * end.y;
        // A point at the centre has no direction; the toolkit's angle of it is 0.
        if (sx_ == 0 && sy_ == 0) sx_ = 1;
        if (ex_ == 0 && ey_ == 0) ex_ = 1;
        turn_ = sx_ * ey_ - sy_ * ex_;
        full_ = start == end || (turn_ == 0 && sx_ * ex_ + sy_ * ey_ > 0);
    }
    bool Full() const { return full_; }
    // Borders included. Without branches on the point: the pixels of an arc come in the order
    // of the quarters, which no branch predictor follows.
    bool Contains(long x, long y) const {
        const bool afterStart = sx_ * y - sy_ * x >= 0, beforeEnd = x * ey_ - y * ex_ >= 0;
        if (turn_ > 0) return afterStart & beforeEnd;
        if (turn_ < 0) return afterStart | beforeEnd;
        return afterStart;  // half a turn
    }

private:
    long sx_, sy_, ex_, ey_, turn_;
    bool full_;
};

// How the pen sets a pixel: opaque in its colour, or in exclusive or its colour combined with
// what the pixel holds.
class Ink {
public:
    Ink(std::uint32_t rgb, bool combine) : rgb_(rgb), combine_(combine) {}
    void Set(QRgb& at) const { at = combine_ ? (at ^ rgb_) | kOpaque : rgb_ | kOpaque; }

private:
    static constexpr QRgb kOpaque = 0xff000000u;
    std::uint32_t rgb_;
    bool combine_;
};

// Bresenham from `from` toward `to`, leaving out `to`: visit(x, y) for each pixel, until it
// returns false.
template <typename Visit>
void WalkLine(KivPixel from, KivPixel to, Visit visit) {
    int x = from.x, y = from.y;
    const int dx = std::abs(to.x - x), dy = -std::abs(to.y - y);
    const int sx = x < to.x ? 1 : -1, sy = y < to.y ? 1 : -1;
    long err = static_cast<long>(dx) + dy;
    while (x != to.x || y != to.y) {
        if (!visit(x, y)) return;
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

// Calls visit(u, v) for the pixels of a quarter of the ellipse of the box w x h (both doubled
// radii, so that a box an even number of pixels across has its centre between pixels): u and v
// are doubled distances from the centre, from the top (u smallest, v = h) to the side (u = w,
// v smallest). Each step moves one pixel across, down or both, to the pixel the curve passes
// nearer, so the pixels join up into a curve one pixel thick.
template <typename Visit>
void QuarterEllipse(int w, int h, Visit visit) {
    const std::int64_t a2 = static_cast<std::int64_t>(w) * w;
    const std::int64_t b2 = static_cast<std::int64_t>(h) * h;
    const auto outside = [a2, b2](std::int64_t u, std::int64_t v) {
        return b2 * u * u + a2 * v * v - a2 * b2;
    };
    int u = w & 1, v = h;
    const int lowest = h & 1;
    // Where the curve is flatter than a diagonal, one pixel across at a time.
    while (u < w && b2 * u <= a2 * v) {
        visit(u, v);
        u += 2;
        if (v > lowest && outside(u, v - 1) > 0) v -= 2;
    }
    // Then one pixel down at a time.
    while (v >= lowest) {
        visit(u, v);
        v -= 2;
        if (u < w && outside(u + 1, v) < 0) u += 2;
    }
}

// Calls set(x, y) for every pixel of the whole ellipse of the box w x h (as QuarterEllipse), as
// offsets from the box's top left corner: the quarter mirrored into the others, a pixel on an
// axis through the centre, which belongs to two quarters, once.
template <typename Set>
void WholeEllipse(int w, int h, Set set) {
    QuarterEllipse(w, h, [&](int u, int v) {
        // u and v have the parities of w and h, so the halves are whole.
        const int xr = (w + u) / 2, xl = (w - u) / 2;
        const int yb = (h + v) / 2, yt = (h - v) / 2;
        set(xr, yb);
        if (u != 0) set(xl, yb);
        if (v != 0) {
            set(xr, yt);
            if (u != 0) set(xl, yt);
        }
    });
}

// The pixels of whole ellipses in small boxes, as offsets from the box's top left corner, made
// once for every size: a small circle is then set without the midpoint rule's stepping, whose
// branches cost a drawing of many small circles more than the pixels themselves. Each list is
// WholeEllipse's own, as RasterArc sets larger ones, so the pixels are the same.
class SmallEllipses {
public:
    // Boxes up to this many pixels across (the doubled radius w or h below it).
    static constexpr int kSpan = 32;
    struct Offset {
        std::uint8_t x, y;
    };
    struct Span {
        const Offset* begin;
        const Offset* end;
    };

    static const SmallEllipses& Get() {
        static const SmallEllipses table;
        return table;
    }
    // w, h in [0, kSpan).
    Span Pixels(int w, int h) const {
        const std::size_t k = static_cast<std::size_t>(w) * kSpan + static_cast<std::size_t>(h);
        return {offsets_.data() + start_[k], offsets_.data() + start_[k + 1]};
    }

private:
    SmallEllipses() {
        start_.reserve(kSpan * kSpan + 1);
        start_.push_back(0);
        for (int w = 0; w < kSpan; ++w) {
            for (int h = 0; h < kSpan; ++h) {
                WholeEllipse(w, h, [&](int x, int y) {
                    offsets_.push_back({static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)});
                });
                start_.push_back(static_cast<std::uint32_t>(offsets_.size()));
            }
        }
    }

    std::vector<Offset> offsets_;
    std::vector<std::uint32_t> start_;  // kSpan * kSpan + 1 offsets into offsets_
};

}  // namespace

QtImageCanvas::QtImageCanvas(QImage& image, Mode mode)
    : QtImagePainter(image),
      QtPainterCanvas(imagePainter_, KivPixelBox{0, 0, image.width(), image.height()}),
      image_(image),
      mode_(mode) {
    bits_ = image_.bits();
    bytesPerLine_ = image_.bytesPerLine();
    width_ = image_.width();
    height_ = image_.height();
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
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Ink(penRgb_, Combines()).Set(reinterpret_cast<QRgb*>(bits_ + y * bytesPerLine_)[x]);
}

void QtImageCanvas::RasterLine(KivPixel from, KivPixel to) {
    const auto inImage = [this](KivPixel p) {
        return p.x >= 0 && p.y >= 0 && p.x < width_ && p.y < height_;
    };
    if (inImage(from) && inImage(to)) {
        // Wholly inside, as most lines of a drawing in sight are: every pixel on the way is too.
        const Ink ink(penRgb_, Combines());
        uchar* const bits = bits_;
        const qsizetype stride = bytesPerLine_;
        WalkLine(from, to, [&](int x, int y) {
            ink.Set(reinterpret_cast<QRgb*>(bits + y * stride)[x]);
            return true;
        });
        return;
    }
    // Only the part that can reach the image is walked: a start far outside is first moved along
    // the line to the image's neighbourhood.
    const int w = width_, h = height_;
    const bool right = from.x < to.x, down = from.y < to.y;
    WalkLine(from, to, [&](int x, int y) {
        if ((x < -1 && !right) || (x > w && right) || (y < -1 && !down) || (y > h && down))
            return false;  // moving away from the image
        Plot(x, y);
        return true;
    });
}

void QtImageCanvas::Line(KivPixel from, KivPixel to) {
    if (penStyle_ == KivPenStyle::Solid && penWidth_ <= 1) {
        RasterLine(from, to);
        return;
    }
    imagePainter_.drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
}

bool QtImageCanvas::Arc(const KivPixelBox& box, KivPixel start, KivPixel end) {
    const int w = box.right - box.left - 1, h = box.bottom - box.top - 1;
    if (penStyle_ != KivPenStyle::Solid || penWidth_ > 1 || w < 0 || h < 0 ||
        w > kMaxRasterSpan || h > kMaxRasterSpan)
        return QtPainterCanvas::Arc(box, start, end);
    RasterArc(box, start, end);
    return true;
}

void QtImageCanvas::RasterArc(const KivPixelBox& box, KivPixel start, KivPixel end) {
    const KivPixelBox clip = ClipBox();
    const int left = std::max(clip.left, 0), top = std::max(clip.top, 0);
    const int right = std::min(clip.right, width_);
    const int bottom = std::min(clip.bottom, height_);
    if (box.right <= left || box.left >= right || box.bottom <= top || box.top >= bottom) return;
    const int w = box.right - box.left - 1, h = box.bottom - box.top - 1;
    // The centre in half pixels: a box an even number of pixels across has it between two.
    const int cx2 = box.left + box.right - 1, cy2 = box.top + box.bottom - 1;
    const Sector sector(start, end, cx2, cy2);
    const bool full = sector.Full();
    const Ink ink(penRgb_, Combines());
    uchar* const bits = bits_;
    const qsizetype stride = bytesPerLine_;
    const bool inside =
        box.left >= left && box.right <= right && box.top >= top && box.bottom <= bottom;
    // Most circles and arcs of a drawing are small and lie wholly inside: their pixels come from
    // the table and need no tests but the arc's.
    if (inside && w < SmallEllipses::kSpan && h < SmallEllipses::kSpan) {
        const SmallEllipses::Span pixels = SmallEllipses::Get().Pixels(w, h);
        uchar* const corner = bits + box.top * stride + box.left * 4;
        if (full) {
            for (const SmallEllipses::Offset* p = pixels.begin; p != pixels.end; ++p)
                ink.Set(reinterpret_cast<QRgb*>(corner + p->y * stride)[p->x]);
            return;
        }
        // A pixel off the arc is written to a spare word instead, without a branch.
        QRgb spare = 0;
        for (const SmallEllipses::Offset* p = pixels.begin; p != pixels.end; ++p) {
            const int du = 2 * p->x - w, dv = 2 * p->y - h;
            QRgb* at = reinterpret_cast<QRgb*>(corner + p->y * stride) + p->x;
            ink.Set(*(sector.Contains(du, -dv) ? at : &spare));
        }
        return;
    }
    if (full && inside) {
        WholeEllipse(w, h, [&](int x, int y) {
            ink.Set(reinterpret_cast<QRgb*>(bits + (box.top + y) * stride)[box.left + x]);
        });
        return;
    }
    const auto put = [&](int du, int dv) {
        const int x = (cx2 + du) / 2, y = (cy2 + dv) / 2;
        if (x < left || x >= right || y < top || y >= bottom) return;
        if (!full && !sector.Contains(du, -dv)) return;
        ink.Set(reinterpret_cast<QRgb*>(bits + y * stride)[x]);
    };
    // Mirrored into the four quarters; a pixel on an axis through the centre belongs to two
    // quarters and is set once.
    QuarterEllipse(w, h, [&](int u, int v) {
        put(u, v);
        if (u != 0) put(-u, v);
        if (v != 0) {
            put(u, -v);
            if (u != 0) put(-u, -v);
        }
    });
}

void QtImageCanvas::Pixel(KivPixel at, const CKivColor& color) {
    if (at.x < 0 || at.y < 0 || at.x >= width_ || at.y >= height_) return;
    // Set whatever the raster operation, as the renderer expects: the end pixel of every line
    // comes here, mostly in the pen's colour.
    const std::uint32_t v = color.GetRGB();
    const std::uint32_t rgb = (v & 0xff) << 16 | (v & 0xff00) | (v >> 16 & 0xff);
    reinterpret_cast<QRgb*>(bits_ + at.y * bytesPerLine_)[at.x] = rgb | 0xff000000u;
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
