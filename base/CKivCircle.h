#pragma once

#include "base/CKivAtom.h"
#include "base/CKivList.h"
#include "base/CKivPoint.h"
#include "base/CKivRect.h"
#include "base/KivBaseApi.h"

class CKivAngle;
class CKivLine;
class CKivStream;

// The full circle. It is the circle element's shape, the carrier of every arc and the tool of
// the construction commands (crossings, nearest points, the circle through three points).
// A radius of 0 is the degenerate circle that three collinear points give.
class KIV_BASE_API CKivCircle : public CKivAtom {
public:
    CKivPoint centre;
    double radius = 0.0;

    CKivCircle() : CKivAtom(ATOM_CIRCLE) {}
    CKivCircle(const CKivCircle&) = default;
    CKivCircle(const CKivPoint& c, double r) : CKivAtom(ATOM_CIRCLE), centre(c), radius(r) {}
    // The radius is the distance from c to point.
    CKivCircle(const CKivPoint& c, const CKivPoint& point);
    // Reads cx, cy, r from a copy of the text; missing fields stay 0.
    explicit CKivCircle(const CKivStream& text);
    // Through three points; collinear (or coinciding) points give radius 0 at the origin. The
    // collinearity test is on an unnormalised determinant, so points closer together than about
    // 1e-4 count as collinear too.
    CKivCircle(const CKivPoint& p1, const CKivPoint& p2, const CKivPoint& p3);
    CKivCircle& operator=(const CKivCircle&) = default;
    ~CKivCircle() override;

    CKivAtom* Clone() const override;
    // The radius for the centre itself.
    double Distance(const CKivPoint& p) const override;
    CKivRect GetBound() const override;
    // On the ray from the centre through p; the centre itself for p at the centre.
    CKivPoint Near(const CKivPoint& p) const override;
    int Clip(const CKivRect& r) const override;
    // The centre is scaled per axis, the radius by the mean of the two factors' sizes: a
    // negative factor mirrors the circle, which stays a circle.
    void Magnify(const CKivPoint& base, const CKivPoint& factors) override;
    void Roll(const CKivPoint& pivot, const CKivAngle& a) override;
    void Mirror(const CKivLine& axis) override;
    // The circumference.
    double Length() const override;
    void operator+=(const CKivPoint& v) override;
    void operator-=(const CKivPoint& v) override;

    // The real roots of a x^2 + b x + c = 0, the larger first when a > 0: 2 roots, 1 (a double
    // root, in both) or 0 (x1 and x2 untouched). A discriminant within the tolerance of zero,
    // on either side, is a double root: tangent constructions meet it a hair below zero. The
    // tolerance is absolute for small coefficients and relative to b^2 and 4ac for large ones.
    // a must not be 0.
    int Calc2ji(double a, double b, double c, double& x1, double& x2) const;
    CKivPoint AnglePoint(const CKivAngle& a) const;
    // Crossings with the endless line through the segment (its ends play no part), written to
    // out (two places): the larger x first, or the upper one first on a vertical line. A
    // tangent point (the foot of the centre on the line) fills both places. The line touches
    // when its distance from the centre is the radius within KivTouchTolerance of the
    // coordinates involved. Places beyond the count may hold intermediate values.
    int CrossOnline(const CKivLine& line, CKivPoint* out) const;
    // Crossings with another full circle, ordered as CrossOnline (upper first when the centres
    // are level); concentric circles have none. Circles whose centres lie apart by the sum or
    // the difference of the radii within the touching tolerance touch in one point.
    int CrossCircle(const CKivCircle& other, CKivPoint* out) const;

    double Left() const { return centre.x - radius; }
    double Right() const { return centre.x + radius; }
    double Top() const { return centre.y + radius; }
    double Bottom() const { return centre.y - radius; }

    CKivCircle operator+(const CKivPoint& v) const { return {centre + v, radius}; }
    CKivCircle operator-(const CKivPoint& v) const { return {centre - v, radius}; }
    int operator==(const CKivCircle& c) const;
    int operator!=(const CKivCircle& c) const { return !(*this == c); }

    // Appends the n chords of the inscribed n-gon, counter-clockwise from the point at angle 0,
    // as heap CKivLine objects that the list's owner deletes. The vertices are turned one from
    // the other, so the last chord ends near, not exactly on, the first vertex. n < 1 appends
    // nothing.
    void Make(int n, CKivList<CKivAtom*>& list) const;
};
