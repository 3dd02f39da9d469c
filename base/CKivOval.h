#pragma once

#include "base/CKivAngle.h"
#include "base/CKivList.h"
#include "base/CKivPoint.h"
#include "base/KivBaseApi.h"

class CKivAtom;
class CKivCircle;
class CKivLine;
class CKivStream;

// The rotated ellipse. In its own frame (origin at centre, x axis along rotation) the curve is
// x^2 / rx^2 + y^2 / ry^2 = 1 with rx = radii.x and ry = radii.y; neither need be the larger.
// It is not a CKivAtom: hit tests, bounds and drawing go through the chord polygon of Make.
// A vanishing radius collapses the oval onto the segment of its other axis (or onto its
// centre), and every operation gives such an oval a defined, finite result: AnglePoint treats
// a radius of exactly 0 so, the crossings any radius below the tolerance.
class KIV_BASE_API CKivOval {
public:
    CKivPoint centre;
    CKivPoint radii;
    CKivAngle rotation;

    CKivOval() = default;
    CKivOval(const CKivPoint& c, const CKivPoint& r, const CKivAngle& a)
        : centre(c), radii(r), rotation(a) {}
    // Reads cx, cy, rx, ry, rotation from a copy of the text; missing fields stay 0.
    explicit CKivOval(const CKivStream& text);

    // The point of the curve whose polar direction from the centre is a, measured from the
    // oval's own x axis (a polar angle, not the curve's parameter). On a collapsed oval it is
    // the end of the remaining axis when a points along that axis (within the tolerance), else
    // the centre.
    CKivPoint AnglePoint(const CKivAngle& a) const;
    // Appends the n chords of the polygon whose vertices lie at parameter angles k * 360 / n,
    // starting at the end of the own x axis, as heap CKivLine objects that the list's owner
    // deletes. The last chord ends exactly on the first vertex. n < 2 appends one chord of
    // zero length at the first vertex.
    void Make(int n, CKivList<CKivAtom*>& list) const;

    // rx takes factors.x and ry factors.y whatever the rotation, which stays: a turned oval
    // under unequal factors is therefore not its exact affine image.
    void Magnify(const CKivPoint& base, const CKivPoint& factors);
    // Counter-clockwise by a about pivot; a is added to the rotation.
    void Roll(const CKivPoint& pivot, const CKivAngle& a);
    // Reflects the oval in the endless line through the segment.
    void Mirror(const CKivLine& line);

    // Crossings with the endless line through the segment, written to out (two places): 0, 1
    // (a tangent point, in both places) or 2: in the oval's own frame the larger x first, the
    // upper first when the line is exactly vertical there. Touching is decided as
    // CKivCircle::CrossOnline decides it. Places beyond the count hold intermediate values.
    int CrossLine(const CKivLine& line, CKivPoint* out) const;
    // Crossings with a circle, written once each to the front of out (four places): 0 to 4,
    // counter-clockwise along the oval from the end of its own x axis (by parameter angle). A
    // tangent point counts once. Places beyond the count hold the centre. A circle that
    // coincides with the curve has none.
    int CrossCircle(const CKivCircle& c, CKivPoint* out) const;

private:
    void Add(CKivList<CKivAtom*>& list, const CKivPoint& p, const CKivPoint& q) const;
};
