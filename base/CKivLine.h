#pragma once

#include "base/CKivAngle.h"
#include "base/CKivAtom.h"
#include "base/CKivPoint.h"
#include "base/CKivRect.h"
#include "base/KivBaseApi.h"

class CKivStream;

// The directed segment from p1 to p2. It is a shape and at the same time the plain segment value
// used for element geometry, mirror axes, crossings and clipping. A segment whose ends are equal
// within the tolerance is empty; every operation but Online gives it a defined result.
class KIV_BASE_API CKivLine : public CKivAtom {
public:
    CKivPoint p1;
    CKivPoint p2;

    CKivLine() : CKivAtom(ATOM_LINE) {}
    CKivLine(const CKivPoint& a, const CKivPoint& b) : CKivAtom(ATOM_LINE), p1(a), p2(b) {}
    CKivLine(const CKivLine&) = default;
    // Reads x1, y1, x2, y2 from a copy of the text; missing fields stay 0.
    explicit CKivLine(const CKivStream& text);
    CKivLine& operator=(const CKivLine&) = default;
    ~CKivLine() override;

    CKivAtom* Clone() const override;
    double Distance(const CKivPoint& p) const override;
    CKivRect GetBound() const override;
    CKivPoint Near(const CKivPoint& p) const override;
    int Clip(const CKivRect& r) const override;
    void Magnify(const CKivPoint& base, const CKivPoint& factors) override;
    void Roll(const CKivPoint& centre, const CKivAngle& a) override;
    // Both ends are reflected; p1 stays the start.
    void Mirror(const CKivLine& axis) override;
    double Length() const override;
    void operator+=(const CKivPoint& v) override;
    void operator-=(const CKivPoint& v) override;

    int IsEmpty() const { return p1 == p2; }
    // From p1 to p2; 0 when the ends coincide exactly.
    CKivAngle Angle() const;
    CKivPoint Middle() const { return (p1 + p2) / 2.0; }
    // The perpendicular foot of p on the endless line; p itself for an empty segment.
    CKivPoint Foot(const CKivPoint& p) const;
    // The parameter t of p = p1 + t * (p2 - p1), measured on the axis along which the segment
    // is longer (x on a tie), so a point off the line still gets a value. Undefined for an
    // empty segment: test IsEmpty first.
    double Online(const CKivPoint& p) const;
    // For a point taken to lie on the endless line (a foot, a crossing): 1 when it lies on the
    // segment, with a slack of the tolerance beyond either end. Its distance from the line is
    // not looked at.
    int IsOnline(const CKivPoint& p) const;
    // 1 and the crossing of the two endless lines in out; 0 (out untouched) when they count as
    // parallel. The test is on the unnormalised cross product of the two direction vectors, so
    // two very short segments count as parallel too.
    int Cross(const CKivLine& other, CKivPoint& out) const;
    // 1 when the crossing lies on both segments. When the lines cross outside a segment the
    // result is 0 but out already holds the crossing.
    int CrossOnline(const CKivLine& other, CKivPoint& out) const;

    // End by end; a reversed segment is not equal.
    int operator==(const CKivLine& l) const { return p1 == l.p1 && p2 == l.p2; }
    int operator!=(const CKivLine& l) const { return !(*this == l); }
    void operator+=(const CKivLine& l) { p1 += l.p1; p2 += l.p2; }
    void operator-=(const CKivLine& l) { p1 -= l.p1; p2 -= l.p2; }
    CKivLine operator+(const CKivPoint& v) const { return {p1 + v, p2 + v}; }
    CKivLine operator-(const CKivPoint& v) const { return {p1 - v, p2 - v}; }
    CKivLine operator+(const CKivLine& l) const { return {p1 + l.p1, p2 + l.p2}; }
    CKivLine operator-(const CKivLine& l) const { return {p1 - l.p1, p2 - l.p2}; }
};
