#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <cstdint>

#include "app/engine/view/KivCanvas.h"
#include "base/CKivColor.h"

// The canvas over a QImage: the window's back buffer, or a picture for the tests. The image is
// Format_RGB32; the canvas paints into it from construction to destruction (take snapshots with
// QImage::copy meanwhile, not by sharing), without
// antialiasing, so that a figure drawn twice in exclusive or leaves the image exactly as it was.
//
// One-pixel lines are set pixel by pixel, from the start up to but not including the end, as the
// renderer expects of every device (the toolkit's own lines leave out whichever end comes last
// in their drawing order). Everything else goes through QPainter, with flat caps and
// RasterOp_SourceXorDestination for exclusive or.
class QtImageCanvas final : public KivCanvas {
public:
    explicit QtImageCanvas(QImage& image);
    ~QtImageCanvas() override;
    QtImageCanvas(const QtImageCanvas&) = delete;
    QtImageCanvas& operator=(const QtImageCanvas&) = delete;

    // The part a repaint covers; the whole image until set.
    void SetClipBox(const KivPixelBox& box) { clip_ = box; }

    void SetPen(KivPenStyle style, int width, const CKivColor& color) override;
    void SetBrush(const CKivColor& color) override;
    void SetTextColor(const CKivColor& color) override;
    int SetRasterOp(int rop) override;
    void Line(KivPixel from, KivPixel to) override;
    void Pixel(KivPixel at, const CKivColor& color) override;
    void Polyline(const KivPixel* points, int count) override;
    void Polygon(const KivPixel* points, int count) override;
    void Rectangle(const KivPixelBox& box) override;
    void Ellipse(const KivPixelBox& box) override;
    bool Arc(const KivPixelBox& box, KivPixel start, KivPixel end) override;
    void TextLine(KivPixel at, const KivCanvasFont& font, const char* text, int count,
                  const int* advances) override;
    void Image(const KivPixelBox& box, const KivImage& image) override;
    KivPixelBox ClipBox() const override { return clip_; }

    // A colour value (red in the low byte) as the toolkit's colour.
    static QColor ToQColor(const CKivColor& color);

private:
    // Bresenham from `from` toward `to`, leaving out `to`; pixels outside the image are skipped.
    void RasterLine(KivPixel from, KivPixel to);
    void Plot(int x, int y);

    QImage& image_;
    QPainter painter_;
    // The painter's own pixels, taken once: writing through the image would detach it from the
    // painter if someone shared it in the meantime.
    uchar* bits_ = nullptr;
    qsizetype bytesPerLine_ = 0;
    KivPixelBox clip_;
    int rop_ = KIV_ROP_COPY;
    KivPenStyle penStyle_ = KivPenStyle::Solid;
    int penWidth_ = 0;
    std::uint32_t penRgb_ = 0;  // 0xRRGGBB
    QColor textColor_;
};
