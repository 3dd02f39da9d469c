#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <cstdint>

#include "app/shell/QtPainterCanvas.h"
#include "base/CKivColor.h"

// The painter an image canvas owns, begun on its image before the canvas over it is built.
class QtImagePainter {
protected:
    explicit QtImagePainter(QImage& image) : imagePainter_(&image) {}
    ~QtImagePainter() { imagePainter_.end(); }
    QPainter imagePainter_;
};

// The canvas over a QImage: the window's back buffer, or a picture for the tests. The image is
// Format_RGB32; the canvas paints into it from construction to destruction (take snapshots with
// QImage::copy meanwhile, not by sharing), without
// antialiasing, so that a figure drawn twice in exclusive or leaves the image exactly as it was.
//
// An overlay canvas paints into a Format_ARGB32_Premultiplied image cleared to transparent and
// records where figures lie rather than combining them: every figure is set opaquely in its
// colour whatever the raster operation, so figures that cross (a cross-hair over the edge of a
// rubber band) never cancel each other out. The window combines such a layer with its picture
// by exclusive or when it shows them (KivXorOverlay).
//
// One-pixel lines are set pixel by pixel, from the start up to but not including the end, as the
// renderer expects of every device (the toolkit's own lines leave out whichever end comes last
// in their drawing order). One-pixel arcs and circles are set pixel by pixel as well, each pixel
// once, so that one drawn in exclusive or shows whole: a drawing of a million circles spends its
// time here. Everything else goes through QPainter as on any painter's device, with flat caps
// and RasterOp_SourceXorDestination for exclusive or.
class QtImageCanvas final : private QtImagePainter, public QtPainterCanvas {
public:
    enum class Mode { Picture, Overlay };

    explicit QtImageCanvas(QImage& image, Mode mode = Mode::Picture);
    ~QtImageCanvas() override;
    QtImageCanvas(const QtImageCanvas&) = delete;
    QtImageCanvas& operator=(const QtImageCanvas&) = delete;

    // The part a repaint covers; the whole image until set.
    void SetClipBox(const KivPixelBox& box) { SetClip(box); }

    void SetPen(KivPenStyle style, int width, const CKivColor& color) override;
    int SetRasterOp(int rop) override;
    void Line(KivPixel from, KivPixel to) override;
    void Pixel(KivPixel at, const CKivColor& color) override;
    bool Arc(const KivPixelBox& box, KivPixel start, KivPixel end) override;

private:
    // Bresenham from `from` toward `to`, leaving out `to`; pixels outside the image are skipped.
    void RasterLine(KivPixel from, KivPixel to);
    void Plot(int x, int y);
    // A figure's pixels are combined with what lies there (exclusive or on a picture), not set.
    bool Combines() const { return RasterOp() == KIV_ROP_XOR && mode_ == Mode::Picture; }
    // The ellipse in the box by the midpoint rule, each pixel once, limited to the rays through
    // start and end (counter-clockwise on the screen; equal rays the whole ellipse) and to the
    // clip box.
    void RasterArc(const KivPixelBox& box, KivPixel start, KivPixel end);

    QImage& image_;
    const Mode mode_;
    // The painter's own pixels, taken once: writing through the image would detach it from the
    // painter if someone shared it in the meantime.
    uchar* bits_ = nullptr;
    qsizetype bytesPerLine_ = 0;
    // The image's size, which cannot change while the painter is on it.
    int width_ = 0;
    int height_ = 0;
    KivPenStyle penStyle_ = KivPenStyle::Solid;
    int penWidth_ = 0;
    std::uint32_t penRgb_ = 0;  // 0xRRGGBB
};

// Shows the layers over the picture in the box: each pixel a layer covers is the picture's
// exclusive or the layer's colour, the first layer that covers it counting; the others are the
// picture's. All images have the same size; picture and out are Format_RGB32, the layers
// overlays of QtImageCanvas.
void KivXorOverlay(const QImage& picture, const QImage* const* layers, int count, QImage& out,
                   const QRect& box);
