#pragma once

#include "base/CKivAngle.h"
#include "base/CKivList.h"
#include "base/CKivOval.h"
#include "base/CKivPoint.h"
#include "base/KivBaseApi.h"

class CKivAtom;
class CKivLine;
class CKivStream;

// The elliptic arc cut from a carrier oval, running counter-clockwise from start to end. The
// angles are polar directions measured from the oval's own x axis, not from +x: the world
// direction of an end is its angle plus oval.rotation, so whoever builds an arc from world
// directions subtracts the rotation first. Equal angles stand for the whole oval.
class KIV_BASE_API CKivEllipse {
public:
    CKivOval oval;
    CKivAngle start;
    CKivAngle end;

    CKivEllipse() = default;
    CKivEllipse(const CKivOval& o, const CKivAngle& s, const CKivAngle& e)
        : oval(o), start(s), end(e) {}
    // Reads cx, cy, rx, ry, rotation, start, end from a copy of the text; missing fields stay 0.
    explicit CKivEllipse(const CKivStream& text);

    CKivPoint SP() const { return oval.AnglePoint(start); }
    CKivPoint EP() const { return oval.AnglePoint(end); }

    // Appends the arc as a polyline over the oval's n-chord polygon, as heap CKivLine pieces
    // that the list's owner deletes: from exactly SP through the polygon's vertices to exactly
    // EP. Equal angles give the whole polygon from SP round to SP; n < 2 appends nothing.
    void Make(int n, CKivList<CKivAtom*>& list) const;

    // The angles stay: they turn and stretch with the oval's axes.
    void Magnify(const CKivPoint& base, const CKivPoint& factors) { oval.Magnify(base, factors); }
    void Roll(const CKivPoint& pivot, const CKivAngle& a) { oval.Roll(pivot, a); }
    // The image of the old end becomes the start, so the arc stays counter-clockwise and SP
    // and EP afterwards are the reflected end points.
    void Mirror(const CKivLine& line);
};
