#include "base/CKivCircle.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/CKivAngle.h"
#include "base/CKivArc.h"
#include "base/CKivLine.h"
#include "base/CKivStream.h"
#include "base/KivTolerance.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Orders two crossings as callers expect them: the larger x first, or the upper one first when
// the line through them counts as vertical.
void Order(bool vertical, CKivPoint* out) {
    if (vertical ? out[1].y > out[0].y : out[1].x > out[0].x) std::swap(out[0], out[1]);
}

}  // namespace

CKivCircle::CKivCircle(const CKivPoint& c, const CKivPoint& point)
    : CKivAtom(ATOM_CIRCLE), centre(c), radius(c.Distance(point)) {}

CKivCircle::CKivCircle(const CKivStream& text) : CKivAtom(ATOM_CIRCLE) {
    CKivStream copy(text);
    copy >> *this;
}

CKivCircle::CKivCircle(const CKivPoint& p1, const CKivPoint& p2, const CKivPoint& p3)
    : CKivAtom(ATOM_CIRCLE) {
    const double dx12 = p1.x - p2.x, dx23 = p2.x - p3.x;
    const double dy12 = p1.y - p2.y, dy23 = p2.y - p3.y;
    const double d = 2.0 * (dy12 * dx23 - dy23 * dx12);
    if (std::fabs(d) < KIV_EPSILON) return;
    const double s2 = p2.x * p2.x + p2.y * p2.y - p1.x * p1.x - p1.y * p1.y;
    const double s3 = p3.x * p3.x + p3.y * p3.y - p2.x * p2.x - p2.y * p2.y;
    centre = CKivPoint((s2 * dy23 - s3 * dy12) / d, (s3 * dx12 - s2 * dx23) / d);
    radius = centre.Distance(p1);
}

CKivCircle::~CKivCircle() = default;

CKivAtom* CKivCircle::Clone() const { return new CKivCircle(*this); }

double CKivCircle::Distance(const CKivPoint& p) const {
    if (p == centre) return radius;
    return p.Distance(Near(p));
}

CKivRect CKivCircle::GetBound() const { return CKivRect(centre - radius, centre + radius); }

CKivPoint CKivCircle::Near(const CKivPoint& p) const {
    if (p == centre) return centre;
    return AnglePoint(CKivAngle(centre, p));
}

int CKivCircle::Clip(const CKivRect& r) const {
    CKivArc visible[4];
    const int n = r.ClipCircle(*this, visible);
    if (n < 0) return AREA_INSIDE;
    return n == 0 ? AREA_OUTSIDE : AREA_CROSS;
}

void CKivCircle::Magnify(const CKivPoint& base, const CKivPoint& factors) {
    const CKivPoint b(base), f(factors);  // either may be this circle's own centre
    centre.Magnify(b, f);
    // A negative factor mirrors, which leaves a circle a circle: only the sizes scale it.
    radius = radius * (std::fabs(f.x) + std::fabs(f.y)) / 2.0;
}

void CKivCircle::Roll(const CKivPoint& pivot, const CKivAngle& a) {
    const CKivPoint p(pivot);
    centre.Roll(p, a);
}

void CKivCircle::Mirror(const CKivLine& axis) { centre.Mirror(axis); }

double CKivCircle::Length() const { return radius * kTwoPi; }

void CKivCircle::operator+=(const CKivPoint& v) { centre += v; }

void CKivCircle::operator-=(const CKivPoint& v) { centre -= v; }

int CKivCircle::Calc2ji(double a, double b, double c, double& x1, double& x2) const {
    const double d = b * b - 4.0 * a * c;
    // A double root is a discriminant within the tolerance of zero, on either side: absolutely
    // for small coefficients, relative to the terms it is the difference of for large ones,
    // whose rounding alone is far larger than any fixed tolerance.
    const double terms = std::max(b * b, std::fabs(4.0 * a * c));
    const double tolerance = std::max(KIV_EPSILON, 1e-12 * terms);
    if (std::fabs(d) <= tolerance) {
        x1 = x2 = -b / (2.0 * a);
        return 1;
    }
    if (!(d > 0.0)) return 0;  // negative, or not a number
    const double s = std::sqrt(d);
    x1 = (s - b) / (2.0 * a);
    x2 = (-b - s) / (2.0 * a);
    return 2;
}

CKivPoint CKivCircle::AnglePoint(const CKivAngle& a) const { return centre + a.Rotate() * radius; }

// Solved in a frame centred on the circle, from the line's distance to the centre: the terms
// stay of the size of the drawing's lengths, and touching is a distance within the tolerance.
int CKivCircle::CrossOnline(const CKivLine& line, CKivPoint* out) const {
    const CKivPoint p = line.p1 - centre;
    // A segment without length stands for the vertical line through its first end.
    const bool empty = line.IsEmpty();
    const CKivPoint v = empty ? CKivPoint(0.0, 1.0) : line.p2 - line.p1;
    const CKivPoint u = v / std::hypot(v.x, v.y);
    const double s = p.y * u.x - p.x * u.y;  // signed distance of the line from the centre
    const CKivPoint foot = centre + CKivPoint(-u.y, u.x) * s;
    const double r = std::fabs(radius), gap = r - std::fabs(s);
    const double tolerance =
        KivTouchTolerance({centre.x, centre.y, r, line.p1.x, line.p1.y, line.p2.x, line.p2.y});
    if (std::fabs(gap) <= tolerance) {
        out[0] = out[1] = foot;
        return 1;
    }
    if (!(gap > 0.0)) return 0;  // apart, or not a number
    const double h = std::sqrt(gap * (r + std::fabs(s)));
    out[0] = foot + u * h;
    out[1] = foot - u * h;
    Order(empty || std::fabs(v.x) < KIV_EPSILON, out);
    return 2;
}

// In the frame of this circle's centre: the common chord lies at the distance a along the line
// of the centres, and two circles touch when the distance of their centres is the sum or the
// difference of the radii within the tolerance.
int CKivCircle::CrossCircle(const CKivCircle& other, CKivPoint* out) const {
    const CKivPoint o = other.centre - centre;
    if (std::fabs(o.x) < KIV_EPSILON && std::fabs(o.y) < KIV_EPSILON) return 0;
    const double d = std::hypot(o.x, o.y);
    const double r = std::fabs(radius), R = std::fabs(other.radius);
    const CKivPoint e = o / d;
    double a = (d + (r - R) * (r + R) / d) / 2.0;
    const double outer = d - (r + R), inner = d - std::fabs(r - R);
    const double tolerance =
        KivTouchTolerance({centre.x, centre.y, other.centre.x, other.centre.y, r, R});
    if (std::fabs(outer) <= tolerance || std::fabs(inner) <= tolerance) {
        out[0] = out[1] = centre + e * (a >= 0.0 ? r : -r);
        return 1;
    }
    if (!(outer < 0.0 && inner > 0.0)) return 0;
    a = std::clamp(a, -r, r);
    const double h = std::sqrt((r - a) * (r + a));
    const CKivPoint chord = centre + e * a, n(-e.y * h, e.x * h);
    out[0] = chord + n;
    out[1] = chord - n;
    // Centres level: the common chord is vertical.
    Order(std::fabs(o.y) < KIV_EPSILON, out);
    return 2;
}

int CKivCircle::operator==(const CKivCircle& c) const {
    return centre == c.centre && std::fabs(radius - c.radius) < KIV_EPSILON;
}

void CKivCircle::Make(int n, CKivList<CKivAtom*>& list) const {
    if (n < 1) return;
    const CKivPoint turn = CKivAngle(360.0 / n, 0).Rotate();
    CKivPoint offset(radius, 0.0);
    for (int i = 0; i < n; ++i) {
        const CKivPoint next(offset.x * turn.x - offset.y * turn.y,
                             offset.y * turn.x + offset.x * turn.y);
        list.AddTail(new CKivLine(centre + offset, centre + next));
        offset = next;
    }
}

CKivStream::CKivStream(const CKivCircle& value)
    : CKivStream(KivJoin({CKivStream(value.centre), CKivStream(value.radius)})) {}

CKivStream& CKivStream::operator>>(CKivCircle& value) {
    return *this >> value.centre >> value.radius;
}
