/*
 * Reduces a segment's shape operations to its two end points and the endless line through them.
 * Foot and Cross work on that line, IsOnline tells whether their result falls within the segment,
 * and Near, Distance and CrossOnline combine these. Reflecting a point and converting a segment to
 * and from text are also defined here.
 */
#include "base/CKivLine.h"

#include <cmath>

#include "base/CKivStream.h"
#include "base/KivTolerance.h"

CKivLine::CKivLine(const CKivStream& text) : CKivAtom(ATOM_LINE) {
    CKivStream copy(text);
    copy >> *this;
}

CKivLine::~CKivLine() = default;

CKivAtom* CKivLine::Clone() const { return new CKivLine(*this); }

double CKivLine::Distance(const CKivPoint& p) const { return p.Distance(Near(p)); }

CKivRect CKivLine::GetBound() const { return CKivRect(p1, p2); }

CKivPoint CKivLine::Near(const CKivPoint& p) const {
    if (IsEmpty()) return p1;
    const CKivPoint f = Foot(p);
    if (IsOnline(f)) return f;
    // The foot lies past an end, so the nearer end is the closest point of the segment.
    return p.Distance(p2) <= p.Distance(p1) ? p2 : p1;
}

int CKivLine::Clip(const CKivRect& r) const {
    CKivLine visible;
    if (!r.ClipLine(*this, visible)) return AREA_OUTSIDE;
    return visible == *this ? AREA_INSIDE : AREA_CROSS;
}

// The arguments are copied first: they may be this segment's own ends (or the segment itself),
// which the first end's move would change before the second end is moved.
void CKivLine::Magnify(const CKivPoint& base, const CKivPoint& factors) {
    const CKivPoint b(base), f(factors);
    p1.Magnify(b, f);
    p2.Magnify(b, f);
}

void CKivLine::Roll(const CKivPoint& centre, const CKivAngle& a) {
    const CKivPoint c(centre);
    p1.Roll(c, a);
    p2.Roll(c, a);
}

void CKivLine::Mirror(const CKivLine& axis) {
    const CKivLine m(axis);
    p1.Mirror(m);
    p2.Mirror(m);
}

double CKivLine::Length() const { return std::hypot(p2.x - p1.x, p2.y - p1.y); }

void CKivLine::operator+=(const CKivPoint& v) {
    p1 += v;
    p2 += v;
}

void CKivLine::operator-=(const CKivPoint& v) {
    p1 -= v;
    p2 -= v;
}

CKivAngle CKivLine::Angle() const {
    // Exactly coinciding ends have no direction; tested here so that signed zeros cannot
    // make one of 180 degrees.
    if (p1.x == p2.x && p1.y == p2.y) return CKivAngle();
    return CKivAngle(p1, p2);
}

CKivPoint CKivLine::Foot(const CKivPoint& p) const {
    if (IsEmpty()) return p;
    const CKivPoint d = p2 - p1;
    // k is the signed offset of p along the normal (d.y, -d.x), in units of that normal's length.
    // For the segment (0,0) to (4,0) and p = (1,3), k = -12 / 16 = -0.75 and the foot is (1,0).
    const double k = (d.y * (p.x - p1.x) - d.x * (p.y - p1.y)) / (d.x * d.x + d.y * d.y);
    return p - CKivPoint(d.y, -d.x) * k;
}

double CKivLine::Online(const CKivPoint& p) const {
    const CKivPoint d = p2 - p1;
    // Dividing by the longer component keeps the divisor away from zero for every segment that is
    // not empty.
    if (std::fabs(d.y) > std::fabs(d.x)) return (p.y - p1.y) / d.y;
    return (p.x - p1.x) / d.x;
}

int CKivLine::IsOnline(const CKivPoint& p) const {
    if (IsEmpty()) return p == p1;
    const double t = Online(p);
    return t > -KIV_EPSILON && t < 1.0 + KIV_EPSILON;
}

int CKivLine::Cross(const CKivLine& other, CKivPoint& out) const {
    const CKivPoint d = p2 - p1;
    const CKivPoint e = other.p2 - other.p1;
    const double det = d.y * e.x - d.x * e.y;
    if (std::fabs(det) < KIV_EPSILON) return 0;
    const CKivPoint w = other.p1 - p1;
    // With d = (4,0) from the origin and the other segment from (1,-1) to (1,1), det is -8 and t =
    // -2 / -8 = 0.25, giving (1,0).
    const double t = (w.y * e.x - w.x * e.y) / det;  // along this segment
    out = p1 + d * t;
    return 1;
}

int CKivLine::CrossOnline(const CKivLine& other, CKivPoint& out) const {
    if (!Cross(other, out)) return 0;
    return IsOnline(out) && other.IsOnline(out);
}

void CKivPoint::Mirror(const CKivLine& line) {
    if (line.IsEmpty()) return;
    // The foot is midway between the point and its image: (1,3) with foot (1,0) goes to (1,-3).
    const CKivPoint f = line.Foot(*this);
    *this = f * 2.0 - *this;
}

CKivStream::CKivStream(const CKivLine& value)
    : CKivStream(KivJoin({CKivStream(value.p1), CKivStream(value.p2)})) {}

CKivStream& CKivStream::operator>>(CKivLine& value) { return *this >> value.p1 >> value.p2; }
