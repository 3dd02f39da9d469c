#include "base/CKivArrow.h"

#include "base/CKivLine.h"
#include "base/CKivList.h"
#include "base/CKivPoint.h"
#include "base/CKivStream.h"

namespace {

// The unit direction u from the tip toward the direction point and its left-hand normal n.
// Coinciding points have no direction: u and n are then zero, which collapses the figure onto
// the tip instead of dividing by a zero distance.
struct Frame {
    CKivPoint u;
    CKivPoint n;
};

Frame MakeFrame(const CKivPoint& tip, const CKivPoint& direction) {
    const double length = tip.Distance(direction);
    if (length == 0.0) return {};
    const CKivPoint u = (direction - tip) / length;
    return {u, CKivPoint(-u.y, u.x)};
}

// The side vector of half arrows and boxes. The comparison is exact: any axis-parallel direction
// counts as aligned.
CKivPoint Side(const CKivPoint& tip, const CKivPoint& direction, const Frame& f, int side) {
    const bool aligned = (tip.x <= direction.x && tip.y <= direction.y) ||
                         (tip.x >= direction.x && tip.y >= direction.y);
    const bool right = side == 1 ? aligned : !aligned;
    return right ? -f.n : f.n;
}

void Add(CKivList<CKivPoint*>& out, const CKivPoint& p) { out.AddTail(new CKivPoint(p)); }

}  // namespace

CKivArrow::CKivArrow(const CKivStream& text) {
    CKivStream copy(text);
    copy >> *this;
}

void CKivArrow::MakeArrow(CKivList<CKivPoint*>& out, const CKivPoint& tip,
                          const CKivPoint& direction, const CKivPoint& size) const {
    const Frame f = MakeFrame(tip, direction);
    const CKivPoint axis = tip + f.u * size.x;
    Add(out, axis + f.n * size.y);
    Add(out, tip);
    Add(out, axis - f.n * size.y);
}

void CKivArrow::MakeDot(CKivList<CKivPoint*>& out, const CKivPoint& centre,
                        const CKivPoint& size) const {
    const double a = size.y / 4;
    const double b = size.y / 8;
    const CKivPoint offsets[8] = {{a, b}, {b, a}, {-b, a}, {-a, b},
                                  {-a, -b}, {-b, -a}, {b, -a}, {a, -b}};
    for (const CKivPoint& o : offsets) Add(out, centre + o);
}

void CKivArrow::MakeSlash(CKivList<CKivPoint*>& out, const CKivPoint& tip,
                          const CKivPoint& direction, const CKivPoint& size, int side) const {
    const Frame f = MakeFrame(tip, direction);
    const CKivPoint h = f.u * size.x / 2.0;
    const CKivPoint s = (side == 1 ? f.n : -f.n) * size.y / 2.0;
    Add(out, tip + h + s);
    Add(out, tip - h - s);
}

void CKivArrow::MakeHarf(CKivList<CKivPoint*>& out, const CKivPoint& tip,
                         const CKivPoint& direction, const CKivPoint& size, int side) const {
    const Frame f = MakeFrame(tip, direction);
    const CKivPoint m = Side(tip, direction, f, side);
    const CKivPoint axis = tip + f.u * size.x;
    Add(out, tip);
    Add(out, axis + m * size.y);
    Add(out, axis);
}

void CKivArrow::MakeBox(CKivList<CKivPoint*>& out, const CKivPoint& tip,
                        const CKivPoint& direction, const CKivPoint& size, int side) const {
    const Frame f = MakeFrame(tip, direction);
    const CKivPoint m = Side(tip, direction, f, side);
    const CKivPoint axis = tip + f.u * size.x;
    Add(out, tip);
    Add(out, tip + m * size.y);
    Add(out, axis + m * size.y);
    Add(out, axis);
}

int CKivArrow::MakeFigure(CKivList<CKivPoint*>& out, const CKivLine& shaft, int atEnd,
                          const CKivPoint& size) const {
    if (shaft.IsEmpty()) return ARROW_DRAW_NOTHING;
    const CKivPoint& tip = atEnd ? shaft.p2 : shaft.p1;
    const CKivPoint& direction = atEnd ? shaft.p1 : shaft.p2;
    // Boxes and half arrows take side 2 at the start and 1 at the end, so that the two figures
    // of one segment lie on the same side of it.
    const int side = atEnd ? 1 : 2;
    switch (atEnd ? end : start) {
        case ARROW_OPEN:
            MakeArrow(out, tip, direction, size);
            return ARROW_DRAW_OPEN;
        case ARROW_DOT:
            MakeDot(out, tip, size);
            return ARROW_DRAW_FILLED;
        case ARROW_BOX:
            MakeBox(out, tip, direction, size, side);
            return ARROW_DRAW_OPEN;
        case ARROW_SLASH:
            MakeSlash(out, tip, direction, size, 1);
            return ARROW_DRAW_OPEN;
        case ARROW_HALF:
            // One barb, tip to wing: the axis point is not drawn.
            MakeHarf(out, tip, direction, size, side);
            delete out.RemoveTail();
            return ARROW_DRAW_OPEN;
        case ARROW_FILLED:
            MakeArrow(out, tip, direction, size);
            return ARROW_DRAW_FILLED;
        case ARROW_FILLED_BOX:
            MakeBox(out, tip, direction, size, side);
            return ARROW_DRAW_FILLED;
        case ARROW_FILLED_HALF:
            MakeHarf(out, tip, direction, size, side);
            return ARROW_DRAW_FILLED;
        default:
            return ARROW_DRAW_NOTHING;
    }
}

CKivStream::CKivStream(const CKivArrow& value)
    : CKivStream(KivJoin({CKivStream(value.start), CKivStream(value.end)})) {}

CKivStream& CKivStream::operator>>(CKivArrow& value) {
    return *this >> value.start >> value.end;
}
