#pragma once

#include <vector>

#include "app/engine/KivCoreApi.h"
#include "base/CKivPoint.h"
#include "base/CKivStream.h"

class CKivFont;
class CKivRect;
class CKivRenderer;
class CKivVec;
class KivFaceResolver;

// One line of a text as a device font draws it: the bottom-left corner of its first character's
// cell (units of the transform), the bytes of the text it holds and the advance of each byte in
// pixels.
struct KivTextLine {
    CKivPoint start;
    int first = 0;
    int count = 0;
    std::vector<int> advances;
};

// Draws text atoms. The text's box comes from the style's metrics alone, whichever font draws
// it, so that a text covers the same place on the screen, on paper and in every pick. A device
// font places each character at the position the style gives it; a face that is not installed
// is drawn with an installed Japanese face in its place. The program's vector font draws
// exclusive-or feedback and the style that names it, and every text on a machine without a
// Japanese font, so that every text can always be drawn.
class KIV_CORE_API KivTextRenderer {
public:
    // vector: the program's vector font (not owned; null or unloaded draws no strokes). faces:
    // not owned; null asks the system's fonts.
    explicit KivTextRenderer(CKivVec* vector, KivFaceResolver* faces = nullptr);
    KivTextRenderer(const KivTextRenderer&) = delete;
    KivTextRenderer& operator=(const KivTextRenderer&) = delete;

    // base: units of the renderer's current transform; text: CP932. Draws with the renderer's
    // colour, pen and raster operation; in exclusive or with the vector font and the outline of
    // the text's box, so that a second call erases it.
    void DrawText(CKivRenderer& renderer, const CKivPoint& base, const CKivStream& text,
                  const CKivFont& style);

    // The family (CP932) a device font is made of, or empty when the vector font draws the text:
    // in exclusive or, for the vector font's own name, and when no installed font answers to the
    // face and no Japanese font can stand in for it.
    CKivStream DeviceFace(const CKivRenderer& renderer, const CKivFont& style) const;

    // 0 when the box (its four corners) lies wholly beyond one side of the visible rectangle.
    // A box beside a corner of the window passes; clipping then draws nothing of it.
    static int IsTextVisible(const CKivRect& visible, const CKivPoint corners[4]);

    // The lines of text for a device font: the first starts at `start`, each next one line
    // spacing further down the style's turned baseline. scale: pixels per unit. Every byte
    // moves on by the character width plus the spacing, the trail byte of a double-byte
    // character by one more width, and the fractions of a pixel carry over to the next byte, so
    // rounding never piles up along a line.
    static std::vector<KivTextLine> Layout(const CKivStream& text, const CKivFont& style,
                                           const CKivPoint& start, double scale);

private:
    void DrawWithDevice(CKivRenderer& renderer, const CKivStream& text, const CKivFont& style,
                        const CKivStream& face, const CKivPoint& upperLeft);
    void DrawWithVector(CKivRenderer& renderer, const CKivStream& text, const CKivFont& style,
                        const CKivPoint corners[4]);

    CKivVec* vector_;
    KivFaceResolver* faces_;
};
