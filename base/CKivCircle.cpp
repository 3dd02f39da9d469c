#include "base/CKivCircle.h"

#include <cmath>

#include "base/CKivAngle.h"
#include "base/CKivArc.h"
#include "base/CKivLine.h"
#include "base/CKivStream.h"
#include "base/KivTolerance.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The ending shared by the vertical-line cases: the line x = X against the circle of centre c,
// where m = r^2 - (X - cx)^2. As with the discriminant, an m within the tolerance of zero is a
// tangent point whichever side of zero rounding puts it.
int CrossVertical(double X, const CKivPoint& c, double m, CKivPoint* out) {
    out[0].x = out[1].x = X;
    if (std::fabs(m) < KIV_EPSILON) {
        out[0].y = out[1].y = c.y;
        return 1;
    }
    if (!(m > 0.0)) return 0;
    const double h = std::sqrt(m);
    out[0].y = c.y + h;
    out[1].y = c.y - h;
    return 2;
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
    radius = radius * (f.x + f.y) / 2.0;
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
    // The tolerance is tested before the sign, so a tangency that rounding puts just below zero
    // still touches.
    if (std::fabs(d) < KIV_EPSILON) {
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

int CKivCircle::CrossOnline(const CKivLine& line, CKivPoint* out) const {
    const double x1 = line.p1.x, y1 = line.p1.y, x2 = line.p2.x, y2 = line.p2.y;
    const double f = y2 - y1;
    const double e = x1 - x2;
    const double g = x2 * y1 - x1 * y2;
    const double cx = centre.x, cy = centre.y, r = radius;
    if (std::fabs(e) >= KIV_EPSILON) {
        const double a = f * f + e * e;
        const double b = 2.0 * (f * (g + e * cy) - e * e * cx);
        const double c = e * e * (cx * cx + cy * cy - r * r) + 2.0 * e * g * cy + g * g;
        const int n = Calc2ji(a, b, c, out[0].x, out[1].x);
        for (int i = 0; i < n; ++i) out[i].y = -(f * out[i].x + g) / e;
        if (n == 1) out[1] = out[0];
        return n;
    }
    // Vertical within the tolerance; a segment without length stands for the vertical line
    // through its first end.
    const double X = std::fabs(f) >= KIV_EPSILON ? -g / f : x1;
    return CrossVertical(X, centre, r * r - (X - cx) * (X - cx), out);
}

int CKivCircle::CrossCircle(const CKivCircle& other, CKivPoint* out) const {
    const double cx = centre.x, cy = centre.y, r = radius;
    const double ox = other.centre.x, oy = other.centre.y, R = other.radius;
    if (std::fabs(ox - cx) < KIV_EPSILON && std::fabs(cy - oy) < KIV_EPSILON) return 0;
    if (std::fabs(cy - oy) >= KIV_EPSILON) {
        // The common chord y = k x + h, put into this circle.
        const double k = (ox - cx) / (cy - oy);
        const double h =
            (R * R + cx * cx - ox * ox + cy * cy - oy * oy - r * r) / (2.0 * (cy - oy));
        const double a = k * k + 1.0;
        const double b = 2.0 * (k * (h - cy) - cx);
        const double c = h * (h - 2.0 * cy) + cx * cx + cy * cy - r * r;
        const int n = Calc2ji(a, b, c, out[0].x, out[1].x);
        for (int i = 0; i < n; ++i) out[i].y = k * out[i].x + h;
        if (n == 1) out[1] = out[0];
        return n;
    }
    // Centres level: the common chord is vertical.
    const double X = ((r * r - R * R) / (ox - cx) + ox + cx) / 2.0;
    return CrossVertical(X, centre, r * r - (X - cx) * (X - cx), out);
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
