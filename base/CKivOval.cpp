#include "base/CKivOval.h"

#include <cmath>
#include <utility>

#include "base/CKivCircle.h"
#include "base/CKivLine.h"
#include "base/CKivStream.h"
#include "base/KivTolerance.h"

namespace {

// Bairstow's iteration converges quadratically once it has caught a factor; an iteration that
// has not settled after this many steps is cycling and is not followed further.
constexpr int kMaxBairstowSteps = 200;

bool IsFinite(const CKivPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A radius this small collapses the oval onto its other axis: the curve equations divide by
// the squared radii and stop meaning anything.
bool IsCollapsed(const CKivPoint& radii) {
    return std::fabs(radii.x) < KIV_EPSILON || std::fabs(radii.y) < KIV_EPSILON;
}

// The collapsed oval in its own frame: the segment across the axis whose radius remains (a
// segment of zero length at the origin when both radii vanish).
CKivLine CollapsedAxis(const CKivPoint& radii) {
    const double rx = std::fabs(radii.x), ry = std::fabs(radii.y);
    if (rx >= KIV_EPSILON) return CKivLine({-rx, 0.0}, {rx, 0.0});
    return CKivLine({0.0, -ry}, {0.0, ry});
}

// Crossings of the collapsed oval's segment with the endless line through ab (oval frame).
int CrossAxisLine(const CKivLine& axis, const CKivLine& ab, CKivPoint* out) {
    if (axis.IsEmpty()) {
        // A point: on the line when its foot is the point itself.
        if (ab.IsEmpty() || !(ab.Foot(axis.p1) == axis.p1)) return 0;
        out[0] = out[1] = axis.p1;
        return 1;
    }
    CKivPoint x;
    if (ab.IsEmpty() || !axis.Cross(ab, x) || !axis.IsOnline(x)) return 0;
    out[0] = out[1] = x;
    return 1;
}

// Crossings of the collapsed oval's segment with a circle (oval frame), in the circle's order.
int CrossAxisCircle(const CKivLine& axis, const CKivCircle& circle, CKivPoint* out) {
    if (axis.IsEmpty()) {
        if (std::fabs(circle.centre.Distance(axis.p1) - std::fabs(circle.radius)) >= KIV_EPSILON)
            return 0;
        out[0] = axis.p1;
        return 1;
    }
    CKivPoint found[2];
    const int n = circle.CrossOnline(axis, found);
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (axis.IsOnline(found[i])) out[count++] = found[i];
    return count;
}

// Bairstow's iteration for a quadratic factor x^2 + P x + Q of the monic quartic e, from the
// P and Q given; b receives the quotient of the last step. It stops when both corrections
// fall below the tolerance (true), or when a correction is not finite or the step limit is
// reached (false: P and Q are then no factor).
bool Bairstow(const double* e, double& P, double& Q, double* b) {
    double c[4];
    for (int step = 0; step < kMaxBairstowSteps; ++step) {
        b[0] = c[0] = e[0];
        b[1] = e[1] - P * b[0];
        c[1] = b[1] - P * c[0];
        for (int k = 2; k <= 4; ++k) {
            b[k] = e[k] - P * b[k - 1] - Q * b[k - 2];
            if (k < 4) c[k] = b[k] - P * c[k - 1] - Q * c[k - 2];
        }
        const double D = c[2] * c[2] - c[1] * (c[3] - b[3]);
        const double dP = (b[3] * c[2] - b[4] * c[1]) / D;
        const double dQ = (b[4] * c[2] - b[3] * (c[3] - b[3])) / D;
        if (!std::isfinite(dP) || !std::isfinite(dQ)) return false;
        P += dP;
        Q += dQ;
        if (std::fabs(dP) < KIV_EPSILON && std::fabs(dQ) < KIV_EPSILON) return true;
    }
    return false;
}

// Crossings of the oval of the given radii (own frame) with the circle of centre pq and radius
// R, ordered by the oval's parameter angle counter-clockwise from its own x axis.
//
// The unknown is the half-angle tangent tau = tan(phi / 2) of the oval's parameter, counted
// from a chosen start angle a0: the point (rx cos(a0 + phi), ry sin(a0 + phi)) lies on the
// circle where a quartic in tau vanishes. Every real root is a point of the oval, and distinct
// crossings are distinct roots, so the equation stays well conditioned wherever the circle
// lies. (Eliminating y between the two curve equations instead gives a quartic in x that is
// nearly the square of a quadratic when the circle's centre lies near the oval's own x axis;
// its paired roots then cannot be told apart, and recovering y from them divides by that
// centre's small distance from the axis.) The start angle is chosen so that the point at
// phi = 180 degrees, where tau is infinite, lies as far from the circle as possible.
int CrossParametric(const CKivPoint& radii, const CKivPoint& pq, double R, CKivPoint* out) {
    const double rx = radii.x, ry = radii.y, p = pq.x, q = pq.y;
    CKivPoint a0;  // cos and sin of the start angle
    double far = -1.0;
    for (int k = 0; k < 8; ++k) {
        const CKivPoint u = CKivAngle(45.0 * k, 0).Rotate();
        const double gap = std::fabs(CKivPoint(-rx * u.x, -ry * u.y).Distance(pq) - std::fabs(R));
        if (gap > far) {
            far = gap;
            a0 = u;
        }
    }
    // Every probe on the circle: the curves coincide, and like concentric circles they have
    // no crossings to report.
    if (far < KIV_EPSILON) return 0;
    // (x - p) (1 + tau^2) = a1 + b1 tau + c1 tau^2, likewise (y - q) (1 + tau^2).
    const double a1 = rx * a0.x - p, b1 = -2.0 * rx * a0.y, c1 = -rx * a0.x - p;
    const double a2 = ry * a0.y - q, b2 = 2.0 * ry * a0.x, c2 = -ry * a0.y - q;
    const double R2 = R * R;
    double e[5] = {c1 * c1 + c2 * c2 - R2, 2.0 * (b1 * c1 + b2 * c2),
                   b1 * b1 + b2 * b2 + 2.0 * (a1 * c1 + a2 * c2) - 2.0 * R2,
                   2.0 * (a1 * b1 + a2 * b2), a1 * a1 + a2 * a2 - R2};
    const double e0 = e[0];
    for (double& ek : e) ek /= e0;

    // The factor x^2 + P x + Q and its quotient x^2 + b1 x + b2. From one start the iteration
    // can cycle, and its last step is then no factor at all; the further starts catch it from
    // elsewhere.
    const double starts[][2] = {{0.5, 1.0}, {0.0, -1.0}, {-2.0, 1.0}, {2.0, 1.0},
                                {0.0, 1.0}, {-1.0, -2.0}, {1.0, -2.0}, {-3.0, 2.0}};
    double P = 0.0, Q = 0.0, b[5];
    bool settled = false;
    for (const auto& start : starts) {
        P = start[0];
        Q = start[1];
        if ((settled = Bairstow(e, P, Q, b))) break;
    }
    if (!settled) return 0;
    // The quotient by the settled factor; the iteration's own is one correction behind it.
    b[1] = e[1] - P;
    b[2] = e[2] - P * b[1] - Q;

    double taus[4];
    int m = 0;
    const double factors[2][2] = {{P, Q}, {b[1] / b[0], b[2] / b[0]}};
    for (const auto& f : factors) {
        const double d = f[0] * f[0] - 4.0 * f[1];
        if (std::fabs(d) < KIV_EPSILON) {
            taus[m++] = -f[0] / 2.0;  // a tangent point, counted once
        } else if (d > 0.0) {
            const double r = std::sqrt(d);
            taus[m++] = (r - f[0]) / 2.0;
            taus[m++] = (-f[0] - r) / 2.0;
        }
    }
    double angles[4];
    int n = 0;
    for (int i = 0; i < m; ++i) {
        const double t = taus[i], w = 1.0 + t * t;
        if (!std::isfinite(w)) continue;
        const double c = (1.0 - t * t) / w, s = 2.0 * t / w;
        const CKivPoint u(a0.x * c - a0.y * s, a0.y * c + a0.x * s);
        // Insertion by parameter angle in [0, 360).
        const double angle = CKivAngle(u).GetDeg(1);
        int j = n++;
        for (; j > 0 && angles[j - 1] > angle; --j) {
            angles[j] = angles[j - 1];
            out[j] = out[j - 1];
        }
        angles[j] = angle;
        out[j] = CKivPoint(rx * u.x, ry * u.y);
    }
    return n;
}

}  // namespace

CKivOval::CKivOval(const CKivStream& text) {
    CKivStream copy(text);
    copy >> *this;
}

CKivPoint CKivOval::AnglePoint(const CKivAngle& a) const {
    const CKivPoint u = a.Rotate();
    CKivPoint p;
    if (radii.x == 0.0 || radii.y == 0.0) {
        // The polar form divides by the radii. The collapsed curve meets the ray of a only at
        // the end of the remaining axis, and only when the ray runs along it; every other ray
        // ends in the centre (the limit of a vanishing radius).
        if (radii.x != 0.0 && std::fabs(u.y) < KIV_EPSILON)
            p.x = u.x > 0.0 ? std::fabs(radii.x) : -std::fabs(radii.x);
        else if (radii.y != 0.0 && std::fabs(u.x) < KIV_EPSILON)
            p.y = u.y > 0.0 ? std::fabs(radii.y) : -std::fabs(radii.y);
    } else {
        // The parameter angle whose point has the polar direction a.
        const CKivPoint t = CKivAngle(CKivPoint(u.x / radii.x, u.y / radii.y)).Rotate();
        p = CKivPoint(radii.x * t.x, radii.y * t.y);
    }
    return rotation._1ji(p) + centre;
}

void CKivOval::Make(int n, CKivList<CKivAtom*>& list) const {
    const CKivPoint axis = rotation.Rotate();
    const auto vertex = [this, &axis](const CKivPoint& unit) {
        const CKivPoint v(radii.x * unit.x, radii.y * unit.y);
        return CKivPoint(v.x * axis.x - v.y * axis.y, v.y * axis.x + v.x * axis.y);
    };
    CKivPoint previous = vertex({1.0, 0.0});
    if (n >= 2) {
        const CKivPoint step = CKivAngle(360.0 / n, 0).Rotate();
        CKivPoint unit(1.0, 0.0);
        for (int k = 1; k < n; ++k) {
            unit = CKivPoint(unit.x * step.x - unit.y * step.y, unit.y * step.x + unit.x * step.y);
            const CKivPoint current = vertex(unit);
            Add(list, previous, current);
            previous = current;
        }
    }
    // The first vertex is formed afresh, so the polygon closes exactly.
    Add(list, previous, vertex({1.0, 0.0}));
}

void CKivOval::Add(CKivList<CKivAtom*>& list, const CKivPoint& p, const CKivPoint& q) const {
    list.AddTail(new CKivLine(centre + p, centre + q));
}

// The arguments are copied first: they may be this oval's own fields.
void CKivOval::Magnify(const CKivPoint& base, const CKivPoint& factors) {
    const CKivPoint b(base), f(factors);
    centre.Magnify(b, f);
    radii.x *= f.x;
    radii.y *= f.y;
}

void CKivOval::Roll(const CKivPoint& pivot, const CKivAngle& a) {
    const CKivPoint c(pivot);
    const CKivAngle turn(a);
    centre.Roll(c, turn);
    rotation += turn;
}

void CKivOval::Mirror(const CKivLine& line) {
    const CKivLine m(line);
    centre.Mirror(m);
    CKivAngle twice = m.Angle() * 2.0;
    twice -= rotation;
    rotation = twice;
}

int CKivOval::CrossLine(const CKivLine& line, CKivPoint* out) const {
    const CKivAngle back = -rotation;
    const CKivPoint a = back._1ji(line.p1 - centre), b = back._1ji(line.p2 - centre);
    CKivPoint found[2];
    int n = 0;
    if (IsCollapsed(radii)) {
        n = CrossAxisLine(CollapsedAxis(radii), CKivLine(a, b), found);
    } else {
        // Scaled by its radii the oval is the unit circle, and the line stays a line: the
        // circle's crossing decides touching by distance, relative to the sizes involved.
        const double rx = std::fabs(radii.x), ry = std::fabs(radii.y);
        const CKivLine unit(CKivPoint(a.x / rx, a.y / ry), CKivPoint(b.x / rx, b.y / ry));
        n = CKivCircle(CKivPoint(), 1.0).CrossOnline(unit, found);
        for (int i = 0; i < 2; ++i) found[i] = CKivPoint(found[i].x * rx, found[i].y * ry);
        // Only an exactly vertical line of the oval frame puts the upper crossing first.
        if (n == 2 && (a.x == b.x ? found[1].y > found[0].y : found[1].x > found[0].x))
            std::swap(found[0], found[1]);
        // A line too far out for the double range has no crossing to report.
        for (int i = 0; i < n; ++i)
            if (!IsFinite(found[i])) n = 0;
    }
    for (int i = 0; i < 2; ++i) out[i] = rotation._1ji(found[i]) + centre;
    return n;
}

int CKivOval::CrossCircle(const CKivCircle& circle, CKivPoint* out) const {
    const CKivPoint pq = (-rotation)._1ji(circle.centre - centre);
    const double R = circle.radius;
    CKivPoint found[4];
    int n = 0;
    if (IsCollapsed(radii)) {
        n = CrossAxisCircle(CollapsedAxis(radii), CKivCircle(pq, R), found);
    } else if (std::fabs(R) < KIV_EPSILON) {
        // A point: it crosses when it lies on the curve. (As a circle it would only touch,
        // a double root that the iteration finds no better than to the root of its tolerance.)
        const CKivOval frame({0.0, 0.0}, radii, CKivAngle());
        if (frame.AnglePoint(CKivAngle(pq)) == pq) found[n++] = pq;
    } else {
        n = CrossParametric(radii, pq, R, found);
    }
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (IsFinite(found[i])) out[count++] = rotation._1ji(found[i]) + centre;
    for (int i = count; i < 4; ++i) out[i] = centre;
    return count;
}

CKivStream::CKivStream(const CKivOval& value)
    : CKivStream(KivJoin({CKivStream(value.centre), CKivStream(value.radii),
                          CKivStream(value.rotation)})) {}

CKivStream& CKivStream::operator>>(CKivOval& value) {
    return *this >> value.centre >> value.radii >> value.rotation;
}
