#pragma once

#include <cstdint>

#include "base/CKivAngle.h"
#include "base/CKivPoint.h"
#include "base/CKivRect.h"
#include "base/CKivStream.h"
#include "base/KivBaseApi.h"

class CKivLine;

// A text style and the device-free geometry of placing a text with it. Sizes are drawing
// millimetres. The texts measured are CP932; a line break is the two characters backslash and
// "n", and a double-byte character is two cells wide.
class KIV_BASE_API CKivFont {
public:
    double width = 2.0;    // of a single-byte character; a double-byte one is twice as wide
    double height = 4.0;   // of a character
    double spacing = 0.0;  // added between two neighbouring characters of a line
    CKivAngle angle;       // of the baseline, counter-clockwise
    // Which point of the text block the placing point is: column = basePos % 3 (left, centre,
    // right), row = basePos / 3 (bottom, middle, top).
    std::int32_t basePos = 0;
    double lineSpacing = 4.0;  // from one line to the next
    CKivStream face;           // CP932 face name

    // The defaults, with the library's default face.
    CKivFont();
    CKivFont(const CKivFont&) = default;
    // Reads width, height, spacing, angle, base position, line spacing and face (the whole
    // trimmed rest) from a copy of the text; what is missing stays 0 (the face empty).
    explicit CKivFont(const CKivStream& text);
    virtual ~CKivFont();
    void operator=(const CKivFont& other);

    // Equal sizes within the tolerance, equal angles, base positions and faces.
    int operator==(const CKivFont& f) const;
    int operator!=(const CKivFont& f) const { return !(*this == f); }

    // Widths by factors.x, heights by factors.y (by their magnitudes: the sign of a factor turns
    // the baseline's direction instead, as a scaling turns the text's line).
    void Magnify(const CKivPoint& factors);
    void Roll(const CKivAngle& a) { angle += a; }
    // The text keeps reading forwards, from the other end: the angle is reflected and turned
    // half round, and the left and right columns of the base position swap.
    void Mirror(const CKivLine& line);

    // (width of the widest line, height of the block); (0, 0) for the empty text.
    CKivPoint CalcSize(const CKivStream& text) const;
    // The block of that extent relative to the placing point, unrotated.
    CKivRect CalcRect(const CKivPoint& extent) const;
    // The box's corners (x1, y1), (x2, y1), (x2, y2), (x1, y2) turned by the angle about the
    // placing point and moved to it.
    void CalcCorner(const CKivPoint& base, const CKivRect& box, CKivPoint* out) const;
    // out: four points, as CalcCorner gives them for the text placed at base.
    void GetCorner(const CKivPoint& base, const CKivStream& text, CKivPoint* out) const;
    // The axis-parallel box around the placed text.
    CKivRect GetBound(const CKivPoint& base, const CKivStream& text) const;
    // From p to the placed text block; 0 inside it or on its border.
    double Distance(const CKivPoint& base, const CKivStream& text, const CKivPoint& p) const;
};
