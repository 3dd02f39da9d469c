#pragma once

#include <memory>

#include "base/CKivList.h"
#include "base/CKivPoint.h"
#include "base/KivBaseApi.h"

class CKivAngle;
class CKivAtom;
class CKivLine;

// A smooth curve through a row of control points: open from the first point to the last, or
// closed back to the first (a loop). Only the control points are stored; the curve is made on
// demand as short segments by an interpolating four-point subdivision. The rule is an affine
// combination, so the transforms act on the control points alone.
//
// The spline owns its list and every point in it; no point is shared with another list, as
// every constructor and the assignment store clones. Two consecutive points that coincide
// (CKivPoint::IsNear) form an empty span that makes no segment.
class KIV_BASE_API CKivSpline {
public:
    CKivSpline();
    CKivSpline(const CKivSpline& other);
    // Clones of the given points, in order; the caller's points stay the caller's.
    explicit CKivSpline(const CKivList<CKivPoint*>& points);
    virtual ~CKivSpline();

    // Holds clones of exactly the source's points afterwards; self-assignment changes nothing.
    void operator=(const CKivSpline& other);

    // For reading: callers neither delete the points nor keep them.
    const CKivList<CKivPoint*>& GetList() const { return *points_; }

    void Magnify(const CKivPoint& base, const CKivPoint& factors);
    // Counter-clockwise by a about centre.
    void Roll(const CKivPoint& centre, const CKivAngle& a);
    // Reflects the points in the endless line through the segment.
    void Mirror(const CKivLine& line);
    void operator+=(const CKivPoint& offset);
    void operator-=(const CKivPoint& offset);

    // Append the segments of the open curve (spans from each point to the next) or of the
    // closed one (and from the last point back to the first) as heap CKivLine objects that
    // the list's owner deletes, after whatever the list holds. A span yields at most 16
    // segments; a segment whose ends coincide is left out.
    void MakeSpline(CKivList<CKivAtom*>& list) const;
    void MakeLoop(CKivList<CKivAtom*>& list) const;

private:
    // The point the rule inserts between b and c: (9 (b + c) - (a + d)) / 16.
    CKivPoint Calc(const CKivPoint& a, const CKivPoint& b, const CKivPoint& c,
                   const CKivPoint& d) const;
    // Refines the span from q[2] to q[3] of the six points q and appends its segments.
    void MakeSpan(const CKivPoint* q, CKivList<CKivAtom*>& list) const;
    void Clear();

    std::unique_ptr<CKivList<CKivPoint*>> points_;
};
