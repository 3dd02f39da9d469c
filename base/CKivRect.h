#pragma once

#include <utility>

#include "base/CKivAngle.h"
#include "base/CKivPoint.h"
#include "base/KivBaseApi.h"

class CKivArc;
class CKivCircle;
class CKivFont;
class CKivLine;
class CKivStream;

// The axis-parallel box from the minimum corner p1 to the maximum corner p2 (y grows upward, so
// p1 is the bottom-left corner). It is closed: the border is inside. The two-corner and text
// constructors order the corners; the other operations keep whatever order they yield. The null
// box has all four coordinates 0; a box narrower or lower than the tolerance is empty, not null.
class KIV_BASE_API CKivRect {
public:
    CKivPoint p1;
    CKivPoint p2;

    // The null box.
    CKivRect() = default;
    CKivRect(const CKivPoint& a, const CKivPoint& b) : p1(a), p2(b) { Normal(); }
    // Reads x1, y1, x2, y2 from a copy of the text; missing fields are 0, then ordered.
    explicit CKivRect(const CKivStream& text);

    const CKivPoint& P1() const { return p1; }
    const CKivPoint& P2() const { return p2; }
    CKivPoint P12() const { return {p1.x, p2.y}; }
    CKivPoint P21() const { return {p2.x, p1.y}; }
    // Negative for an unordered box.
    double Width() const { return p2.x - p1.x; }
    double Height() const { return p2.y - p1.y; }
    CKivPoint Size() const { return {Width(), Height()}; }
    CKivPoint Center() const { return (p1 + p2) / 2.0; }

    int IsEmpty() const;
    int IsNull() const { return p1.IsNull() && p2.IsNull(); }
    // On the border counts as inside; no tolerance.
    int IsInside(const CKivPoint& p) const { return Bit(p) == 0; }
    int operator==(const CKivRect& r) const { return p1 == r.p1 && p2 == r.p2; }
    int operator!=(const CKivRect& r) const { return p1 != r.p1 || p2 != r.p2; }

    // Not reordered: a negative factor leaves an unordered box.
    void Magnify(const CKivPoint& base, const CKivPoint& factors);
    void operator+=(const CKivPoint& v) { p1 += v; p2 += v; }
    void operator-=(const CKivPoint& v) { p1 -= v; p2 -= v; }
    CKivRect operator+(const CKivPoint& v) const;
    CKivRect operator-(const CKivPoint& v) const;
    // Intersection; boxes that do not overlap give the null box, boxes that only touch keep
    // the shared edge as a box of zero width or height.
    void operator&=(const CKivRect& r);
    CKivRect operator&(const CKivRect& r) const;
    // Union. The null box is not special: it pulls the union to the origin, so callers that
    // accumulate bounds start from the first bound rather than from the null box.
    void operator|=(const CKivRect& r);
    CKivRect operator|(const CKivRect& r) const;

    // The box itself is unchanged: writes the corners p1, P21, p2, P12 (out: four points) or
    // the edges p1-P21, P21-p2, p2-P12, P12-p1 (out: four segments), each turned by a about
    // pivot.
    void Roll(const CKivPoint& pivot, CKivAngle a, CKivPoint* out) const;
    void Roll(const CKivPoint& pivot, CKivAngle a, CKivLine* out) const;

    // 1 with the visible part of the segment in out, in the segment's direction; 0 when no part
    // is in the box, out untouched.
    int ClipLine(const CKivLine& line, CKivLine& out) const;
    // The corner nearest to p: 1 for p1, 2 for p2, 12 for P12, 21 for P21. Ties go to P12 over
    // p1, to P21 over p2, and to the pair (p2, P21) over the pair (p1, P12).
    int Near(const CKivPoint& p) const;
    CKivPoint NearPoint(const CKivPoint& p) const;

    // Clipping of circles and arcs (answered in arcs) and of a placed text; these are built
    // with the arc and text style types.
    // -1 when the circle lies inside, 0 when nothing is visible, else the count of visible arcs
    // written to out (four places).
    int ClipCircle(const CKivCircle& c, CKivArc* out) const;
    // -1 when the arc lies inside, 0 when nothing is visible, else the count of visible pieces
    // written to out (five places).
    int ClipArc(const CKivArc& arc, CKivArc* out) const;
    // AREA_INSIDE, AREA_CROSS (also when the text encloses the box) or AREA_OUTSIDE; text is
    // CP932.
    int ClipText(const CKivPoint& base, const CKivStream& text, const CKivFont& font) const;

private:
    // The pieces common to two arcs of one circle: 0, 1 or 2.
    int AndArc(const CKivArc& a, const CKivArc& b, CKivArc& out1, CKivArc& out2) const;

    void Normal() {
        if (p1.x > p2.x) std::swap(p1.x, p2.x);
        if (p1.y > p2.y) std::swap(p1.y, p2.y);
    }
    // Outcode: 1 left, 2 right (replacing 1), 4 below, 8 above.
    int Bit(const CKivPoint& p) const;
};
