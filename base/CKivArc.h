#pragma once

#include <cmath>

#include "base/CKivAngle.h"
#include "base/CKivAtom.h"
#include "base/CKivCircle.h"
#include "base/CKivList.h"
#include "base/CKivPoint.h"
#include "base/CKivRect.h"
#include "base/KivBaseApi.h"
#include "base/KivTolerance.h"

class CKivLine;
class CKivStream;

// The arc of a carrier circle running counter-clockwise from start to end; when end is not
// greater than start it passes through 180 degrees, so (90, 0) is three quarters of a turn.
// An arc whose start equals its end (or whose radius is 0) is empty: it contains no direction.
// No arc value stands for the full circle.
class KIV_BASE_API CKivArc : public CKivAtom {
public:
    CKivCircle circle;
    CKivAngle start;
    CKivAngle end;

    CKivArc() : CKivAtom(ATOM_ARC) {}
    CKivArc(const CKivArc&) = default;
    CKivArc(const CKivCircle& c, const CKivAngle& s, const CKivAngle& e)
        : CKivAtom(ATOM_ARC), circle(c), start(s), end(e) {}
    // The angles are the directions from the centre to p and to q, which need not lie on the
    // circle.
    CKivArc(const CKivCircle& c, const CKivPoint& p, const CKivPoint& q);
    // Reads cx, cy, r, start, end from a copy of the text; missing fields stay 0.
    explicit CKivArc(const CKivStream& text);
    CKivArc& operator=(const CKivArc&) = default;
    ~CKivArc() override;

    CKivAtom* Clone() const override;
    double Distance(const CKivPoint& p) const override;
    CKivRect GetBound() const override;
    // GetBound from the end points, for a caller that has them at hand already. In line, as
    // the tests of direction it makes: a repaint bounds every arc it draws.
    CKivRect BoundFrom(const CKivPoint& sp, const CKivPoint& ep) const {
        CKivRect box(sp, ep);
        // The circle's extreme points that lie on the arc widen the box. They are taken as
        // coordinates to include rather than as the circle's sides, so that a carrier of
        // negative radius (a circle magnified by negative factors) widens the right side.
        const double cx = circle.centre.x, cy = circle.centre.y, r = circle.radius;
        const auto widenX = [&box](double x) {
            if (x < box.p1.x) box.p1.x = x;
            if (x > box.p2.x) box.p2.x = x;
        };
        const auto widenY = [&box](double y) {
            if (y < box.p1.y) box.p1.y = y;
            if (y > box.p2.y) box.p2.y = y;
        };
        if (IsOnlineDegrees(-90.0)) widenY(cy - r);
        if (IsOnlineDegrees(180.0)) widenX(cx - r);
        if (IsOnlineDegrees(90.0)) widenY(cy + r);
        if (IsOnlineDegrees(0.0)) widenX(cx + r);
        return box;
    }
    // The circle's nearest point when it lies on the arc, else the nearer end (EP on a tie).
    CKivPoint Near(const CKivPoint& p) const override;
    int Clip(const CKivRect& r) const override;
    // The angles stay; the carrier scales as a circle does.
    void Magnify(const CKivPoint& base, const CKivPoint& factors) override;
    void Roll(const CKivPoint& pivot, const CKivAngle& a) override;
    // The image of the old end becomes the start, so the arc stays counter-clockwise.
    void Mirror(const CKivLine& axis) override;
    double Length() const override;
    void operator+=(const CKivPoint& v) override;
    void operator-=(const CKivPoint& v) override;

    // The counter-clockwise extent in degrees, in (0, 360]; 360 for equal angles.
    double Sweep() const {
        const double s = start.GetDeg(0), e = end.GetDeg(0);
        return s >= e ? e - s + 360.0 : e - s;
    }
    int IsEmpty() const { return start == end || std::fabs(circle.radius) < KIV_EPSILON; }
    // The fraction of the sweep at which direction a lies: 0 at the start, 1 at the end, above
    // 1 off the arc (never negative); 1e8 for an empty arc.
    double Online(const CKivAngle& a) const { return OnlineDegrees(a.GetDeg(0)); }
    // With a slack of 1e-8 of the sweep past the end; none before the start.
    int IsOnline(const CKivAngle& a) const { return IsOnlineDegrees(a.GetDeg(0)); }
    // By direction from the centre only; 0 for the centre itself.
    int IsOnline(const CKivPoint& p) const;
    CKivPoint SP() const { return circle.AnglePoint(start); }
    CKivPoint EP() const { return circle.AnglePoint(end); }
    CKivPoint Middle() const;

    // The carrier's crossings that lie on the arc, kept in the carrier's order and moved to the
    // front of out (two places). Places beyond the count may hold intermediate values.
    int CrossOnline(const CKivLine& line, CKivPoint* out) const;
    int CrossCircle(const CKivCircle& c, CKivPoint* out) const;
    // The crossings that lie on both arcs.
    int CrossArc(const CKivArc& other, CKivPoint* out) const;

    // Appends the arc as a polyline over the carrier's n-gon, as heap CKivLine pieces that the
    // list's owner deletes: from exactly SP through the n-gon's vertices to exactly EP. An empty
    // arc gives the whole polygon from SP round to SP; n < 1 appends nothing.
    void Make(int n, CKivList<CKivAtom*>& list) const;

    int operator==(const CKivArc& a) const;
    int operator!=(const CKivArc& a) const { return !(*this == a); }

private:
    // Online and IsOnline of the direction of x degrees in (-180, 180].
    double OnlineDegrees(double x) const {
        if (IsEmpty()) return KIV_FAR;
        const double s = start.GetDeg(0);
        double e = end.GetDeg(0);
        if (e < s) e += 360.0;
        if (x < s) x += 360.0;
        return (x - s) / (e - s);
    }
    int IsOnlineDegrees(double x) const {
        const double t = OnlineDegrees(x);
        return t > -KIV_EPSILON && t < 1.0 + KIV_EPSILON;
    }
    // Keeps those of the first n crossings in out that lie on the arc, moved to the front.
    int CrossCheck(int n, CKivPoint* out) const;
};
