#pragma once

#include <cstdint>

#include "app/engine/KivCoreApi.h"

class CKivColor;

// A device pixel; x grows to the right and y downward.
struct KivPixel {
    int x = 0;
    int y = 0;

    friend bool operator==(const KivPixel&, const KivPixel&) = default;
};

// A box in device pixels the way the raster operations take it: left and top are inside, right
// and bottom just outside, so a box (l, t, r + 1, b + 1) covers the pixels l..r and t..b.
struct KivPixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    friend bool operator==(const KivPixelBox&, const KivPixelBox&) = default;
};

// Raster operations, numbered as the Windows drawing modes R2_XORPEN and R2_COPYPEN: the pen
// replaces what is there, or is combined with it by exclusive or.
inline constexpr int KIV_ROP_XOR = 7;
inline constexpr int KIV_ROP_COPY = 13;

enum class KivPenStyle : std::int32_t {
    Solid,
    Dot,  // the device's own dotted pen, used for the quick drawing mode
};

// A picture handed to the canvas: width x height pixels of 0xAARRGGBB, rows top to bottom.
struct KivImage {
    int width = 0;
    int height = 0;
    const std::uint32_t* pixels = nullptr;
};

// A device font for one text line. Sizes are pixels; the escapement is tenths of a degree
// counter-clockwise; the face is CP932.
struct KivCanvasFont {
    const char* face = "";
    int height = 0;
    int width = 0;
    int escapement = 0;
};

// All the renderer needs of a drawing surface: the screen's back buffer, a printer page or a
// recording for tests. Every coordinate is already a device pixel; the renderer has clipped
// and rounded it in double precision, so a canvas never sees a coordinate far outside its area.
// A canvas starts with a solid black one-pixel pen, a white brush and the copy operation.
class KIV_CORE_API KivCanvas {
public:
    virtual ~KivCanvas();

    // Width 0 is one pixel, as is 1.
    virtual void SetPen(KivPenStyle style, int width, const CKivColor& color) = 0;
    virtual void SetBrush(const CKivColor& color) = 0;
    virtual void SetTextColor(const CKivColor& color) = 0;
    // KIV_ROP_COPY or KIV_ROP_XOR; returns the operation in force before.
    virtual int SetRasterOp(int rop) = 0;

    // A line with the pen from `from` up to, but not including, `to`: two lines that meet draw
    // the shared pixel once.
    virtual void Line(KivPixel from, KivPixel to) = 0;
    // Sets one pixel to the colour whatever the raster operation.
    virtual void Pixel(KivPixel at, const CKivColor& color) = 0;
    // Lines through the points in order, each leaving out its last pixel.
    virtual void Polyline(const KivPixel* points, int count) = 0;
    // Outlined with the pen, filled with the brush (alternate filling).
    virtual void Polygon(const KivPixel* points, int count) = 0;
    // Outlined with the pen, filled with the brush.
    virtual void Rectangle(const KivPixelBox& box) = 0;
    virtual void Ellipse(const KivPixelBox& box) = 0;
    // The arc of the ellipse in the box, counter-clockwise from the ray through start to the ray
    // through end; equal points draw the whole ellipse. false when the device could not draw it.
    virtual bool Arc(const KivPixelBox& box, KivPixel start, KivPixel end) = 0;
    // One line of CP932 text: `at` is the bottom-left corner of the first character's cell, and
    // each byte moves on by its advance (pixels; the trail byte of a double-byte character
    // carries the rest of the character's width).
    virtual void TextLine(KivPixel at, const KivCanvasFont& font, const char* text, int count,
                          const int* advances) = 0;
    // The picture scaled into the box.
    virtual void Image(const KivPixelBox& box, const KivImage& image) = 0;

    // The part of the surface that a repaint has to cover.
    virtual KivPixelBox ClipBox() const = 0;
};
