#pragma once

#include <QColor>

#include "app/engine/view/KivCanvas.h"
#include "base/CKivColor.h"

class QPainter;

// The canvas over an open painter of any device: a printer's page, a PDF file, a picture. Pens
// are cosmetic, so their widths are device dots whatever the painter's transform; nothing is
// antialiased. A printed page draws in copy mode only, so a line's own end pixel does not
// matter here as it does on the screen's back buffer (QtImageCanvas builds on this one and sets
// those pixels itself).
class QtPainterCanvas : public KivCanvas {
public:
    // painter: open, not owned; clip: the part of the device the drawing covers, dots.
    QtPainterCanvas(QPainter& painter, const KivPixelBox& clip);
    ~QtPainterCanvas() override;
    QtPainterCanvas(const QtPainterCanvas&) = delete;
    QtPainterCanvas& operator=(const QtPainterCanvas&) = delete;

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

protected:
    int RasterOp() const { return rop_; }
    void SetClip(const KivPixelBox& clip) { clip_ = clip; }

private:
    QPainter& painter_;
    KivPixelBox clip_;
    int rop_ = KIV_ROP_COPY;
    QColor textColor_;
    // The pen last handed to the painter.
    bool penSet_ = false;
    KivPenStyle penStyle_ = KivPenStyle::Solid;
    int penWidth_ = 0;
    CKivColor penColor_;
};
