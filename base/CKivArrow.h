#pragma once

#include <cstdint>

#include "base/KivBaseApi.h"

template <typename T>
class CKivList;
class CKivLine;
class CKivPoint;
class CKivStream;

// Line-end kinds. A kind is also the position of its name in the installation's line-end list.
inline constexpr int ARROW_NONE = 0;
inline constexpr int ARROW_OPEN = 1;         // open arrow head
inline constexpr int ARROW_DOT = 2;          // filled dot
inline constexpr int ARROW_BOX = 3;          // box on one side
inline constexpr int ARROW_SLASH = 4;        // slash through the end
inline constexpr int ARROW_HALF = 5;         // one barb
inline constexpr int ARROW_FILLED = 6;       // filled arrow head
inline constexpr int ARROW_FILLED_BOX = 7;   // filled box
inline constexpr int ARROW_FILLED_HALF = 8;  // filled half arrow

// How the points of a line-end figure are drawn (MakeFigure).
inline constexpr int ARROW_DRAW_NOTHING = 0;
inline constexpr int ARROW_DRAW_OPEN = 1;    // open polyline through the points in order
inline constexpr int ARROW_DRAW_FILLED = 2;  // filled polygon

// The line-end kinds at the first and at the last point of an open element, and the generators
// of the figures. A size is (length along the element from the tip, spread across it), in the
// unit of the points. Every generator appends new heap points after what the list holds; the
// caller owns and deletes them.
class KIV_BASE_API CKivArrow {
public:
    std::int32_t start = ARROW_NONE;  // kind at the element's first point
    std::int32_t end = ARROW_NONE;    // kind at the element's last point

    CKivArrow() = default;
    CKivArrow(int start, int end) : start(start), end(end) {}
    CKivArrow(const CKivArrow&) = default;
    // Reads the start and the end kind from a copy of the text; missing or unreadable gives 0.
    explicit CKivArrow(const CKivStream& text);
    CKivArrow& operator=(const CKivArrow&) = default;

    int IsExist() const { return start != 0 || end != 0; }

    // The generators that take a direction point orient the figure along the unit vector from
    // the tip toward it. Without a direction (the two points equal) every point of the figure
    // lies on the tip, so the count of points stays what callers expect.

    // Wing, tip, wing: a head opening toward the direction point.
    void MakeArrow(CKivList<CKivPoint*>& out, const CKivPoint& tip, const CKivPoint& direction,
                   const CKivPoint& size) const;
    // An octagon around the centre, size.y / 2 across, aligned to the axes; size.x is unused.
    void MakeDot(CKivList<CKivPoint*>& out, const CKivPoint& centre, const CKivPoint& size) const;
    // One stroke through the tip: side 1 leans it to the left of the direction, any other side
    // to the right.
    void MakeSlash(CKivList<CKivPoint*>& out, const CKivPoint& tip, const CKivPoint& direction,
                   const CKivPoint& size, int side) const;
    // The side of a half arrow or box: side 1 puts it to the right of the way from the tip to
    // the direction point when that way's dx and dy are not of strictly opposite signs (any
    // axis-parallel way included), else to the left; any other side does the opposite. So side 2
    // at a segment's start and 1 at its end put both figures on the same side of the segment.

    // Tip, wing, axis point.
    void MakeHarf(CKivList<CKivPoint*>& out, const CKivPoint& tip, const CKivPoint& direction,
                  const CKivPoint& size, int side) const;
    // Tip, tip beside, axis point beside, axis point.
    void MakeBox(CKivList<CKivPoint*>& out, const CKivPoint& tip, const CKivPoint& direction,
                 const CKivPoint& size, int side) const;

    // The figure of one end of the shaft as a renderer draws it: the start kind with its tip at
    // shaft.p1 (atEnd 0) or the end kind with its tip at shaft.p2 (atEnd non-zero), pointing
    // along the shaft. Returns how to draw the appended points; ARROW_DRAW_NOTHING (nothing
    // appended) for ARROW_NONE, an unknown kind or an empty shaft.
    int MakeFigure(CKivList<CKivPoint*>& out, const CKivLine& shaft, int atEnd,
                   const CKivPoint& size) const;
};
