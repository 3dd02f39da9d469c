#include "base/CKivOval.h"

#include <cmath>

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

// The collapsed oval in its own frame: the segment between the ends of the longer axis
// (a segment of zero length at the origin when both radii vanish).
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
        const double A = radii.x * radii.x, B = radii.y * radii.y;
        if (a.x == b.x) {
            const double x1 = a.x;
            found[0] = found[1] = CKivPoint(x1, 0.0);
            const double c = 1.0 - x1 * x1 / A;
            if (std::fabs(c) < KIV_EPSILON) {
                n = 1;
            } else if (c > 0.0) {
                const double h = radii.y * std::sqrt(c);
                found[0].y = h;
                found[1].y = -h;
                n = 2;
            }
        } else {
            const double m = (b.y - a.y) / (b.x - a.x);
            const double g = a.y - m * a.x;
            const double qa = A * m * m + B, qb = 2.0 * A * g * m, qc = A * (g * g - B);
            const double d = qb * qb - 4.0 * qa * qc;
            if (std::fabs(d) < KIV_EPSILON) {
                const double x = -qb / (2.0 * qa);
                found[0] = found[1] = CKivPoint(x, m * x + g);
                n = 1;
            } else if (d > 0.0) {
                const double r = std::sqrt(d);
                const double x1 = (r - qb) / (2.0 * qa), x2 = (-qb - r) / (2.0 * qa);
                found[0] = CKivPoint(x1, m * x1 + g);
                found[1] = CKivPoint(x2, m * x2 + g);
                n = 2;
            }
        }
        // A slope too steep for the double range overflows; it has no crossing to report.
        for (int i = 0; i < n; ++i)
            if (!IsFinite(found[i])) n = 0;
    }
    for (int i = 0; i < 2; ++i) out[i] = rotation._1ji(found[i]) + centre;
    return n;
}

int CKivOval::CrossCircle(const CKivCircle& circle, CKivPoint* out) const {
    const CKivPoint pq = (-rotation)._1ji(circle.centre - centre);
    const double p = pq.x, q = pq.y, R = circle.radius;
    const double A = radii.x * radii.x, B = radii.y * radii.y;
    CKivPoint found[4];
    int n = 0;
    if (IsCollapsed(radii)) {
        n = CrossAxisCircle(CollapsedAxis(radii), CKivCircle(pq, R), found);
    } else if (std::fabs(R) < KIV_EPSILON) {
        // A point: it crosses when it lies on the curve.
        const CKivOval frame({0.0, 0.0}, radii, CKivAngle());
        if (frame.AnglePoint(CKivAngle(pq)) == pq) found[n++] = pq;
    } else if (std::fabs(std::fabs(radii.x) - std::fabs(radii.y)) < KIV_EPSILON) {
        // A round oval: the quartic below loses its leading terms.
        n = CKivCircle({0.0, 0.0}, std::fabs(radii.x)).CrossCircle(CKivCircle(pq, R), found);
    } else if (std::fabs(q) < KIV_EPSILON) {
            // A circle centred on the oval's own x axis: the crossings lie in pairs mirrored in
            // that axis, over the roots of (B - A) x^2 + 2 A p x - A (B - R^2 + p^2) = 0. The
            // quartic below would be the square of that quadratic (its y formula divides by
            // q), with double roots that Bairstow's iteration only crawls towards.
            const double a2 = B - A, a1 = 2.0 * A * p, a0 = -A * (B - R * R + p * p);
            const double d = a1 * a1 - 4.0 * a2 * a0;
            double roots[2];
            int m = 0;
            if (std::fabs(d) < KIV_EPSILON) {
                roots[m++] = -a1 / (2.0 * a2);
            } else if (d > 0.0) {
                const double r = std::sqrt(d);
                roots[m++] = (r - a1) / (2.0 * a2);
                roots[m++] = (-a1 - r) / (2.0 * a2);
            }
            for (int i = 0; i < m; ++i) {
                const double x = roots[i];
                const double h = 1.0 - x * x / A;
                if (std::fabs(h) < KIV_EPSILON) {
                    found[n++] = CKivPoint(x, 0.0);
                } else if (h > 0.0) {
                    const double y = std::fabs(radii.y) * std::sqrt(h);
                    found[n++] = CKivPoint(x, y);
                    found[n++] = CKivPoint(x, -y);
                }
            }
        } else {
            // The difference of the two curve equations gives y as a function of x,
            // v y = s - t x^2 - u x (every coefficient carries the factor R^2).
            const double R2 = R * R;
            const double t = R2 * (B - A), u = 2.0 * A * R2 * p, v = 2.0 * A * R2 * q;
            const double s = A * R2 * (B - R2 + p * p + q * q);
            double e[5] = {A * t * t, 2.0 * A * t * u, A * u * u + B * v * v - 2.0 * A * s * t,
                           -2.0 * A * s * u, A * s * s - A * B * v * v};
            if (e[0] != 0.0) {
                const double e0 = e[0];
                for (double& ek : e) ek /= e0;
            }
            // Bairstow's method: a quadratic factor x^2 + P x + Q, and the quotient b of the
            // last step as the other.
            double P = 0.5, Q = 1.0;
            double b[5], c[4];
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
                if (!std::isfinite(dP) || !std::isfinite(dQ)) break;
                P += dP;
                Q += dQ;
                if (std::fabs(dP) < KIV_EPSILON && std::fabs(dQ) < KIV_EPSILON) break;
            }
            const double factors[2][2] = {{P, Q}, {b[1] / b[0], b[2] / b[0]}};
            const auto yOf = [&](double x) { return (s - t * x * x - u * x) / v; };
            for (const auto& f : factors) {
                const double d = f[0] * f[0] - 4.0 * f[1];
                if (std::fabs(d) < KIV_EPSILON) {
                    // A tangent point. y comes from the line of the two curves like every other
                    // crossing, so that it lies on whichever side of the circle it touches.
                    const double x = -f[0] / 2.0;
                    found[n++] = CKivPoint(x, yOf(x));
                } else if (d > 0.0) {
                    const double r = std::sqrt(d);
                    const double x1 = (r - f[0]) / 2.0, x2 = (-f[0] - r) / 2.0;
                    found[n++] = CKivPoint(x1, yOf(x1));
                    found[n++] = CKivPoint(x2, yOf(x2));
                }
            }
        }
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
