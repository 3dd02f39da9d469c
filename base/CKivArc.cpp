#include "base/CKivArc.h"

#include <cmath>

#include "base/CKivLine.h"
#include "base/CKivStream.h"
#include "base/KivChordWalk.h"
#include "base/KivTolerance.h"

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

}  // namespace

CKivArc::CKivArc(const CKivCircle& c, const CKivPoint& p, const CKivPoint& q)
    : CKivAtom(ATOM_ARC), circle(c), start(c.centre, p), end(c.centre, q) {}

CKivArc::CKivArc(const CKivStream& text) : CKivAtom(ATOM_ARC) {
    CKivStream copy(text);
    copy >> *this;
}

CKivArc::~CKivArc() = default;

CKivAtom* CKivArc::Clone() const { return new CKivArc(*this); }

double CKivArc::Distance(const CKivPoint& p) const {
    if (p == circle.centre) return circle.radius;
    double d = p.Distance(SP());
    const double toEnd = p.Distance(EP());
    if (toEnd < d) d = toEnd;
    // The line through p and the centre meets the circle in its nearest and farthest points.
    CKivPoint cross[2];
    const int n = CrossOnline(CKivLine(p, circle.centre), cross);
    for (int i = 0; i < n; ++i) {
        const double di = p.Distance(cross[i]);
        if (di <= d) d = di;
    }
    return d;
}

CKivRect CKivArc::GetBound() const { return BoundFrom(SP(), EP()); }

CKivPoint CKivArc::Near(const CKivPoint& p) const {
    const CKivPoint s = SP(), e = EP();
    CKivPoint best = p.Distance(s) >= p.Distance(e) ? e : s;
    double bestDistance = p.Distance(best);
    if (p == circle.centre) return best;
    CKivPoint cross[2];
    const int n = CrossOnline(CKivLine(p, circle.centre), cross);
    for (int i = 0; i < n; ++i) {
        const double d = p.Distance(cross[i]);
        if (d < bestDistance) {
            best = cross[i];
            bestDistance = d;
        }
    }
    return best;
}

int CKivArc::Clip(const CKivRect& r) const {
    CKivArc visible[5];
    const int n = r.ClipArc(*this, visible);
    if (n < 0) return AREA_INSIDE;
    return n == 0 ? AREA_OUTSIDE : AREA_CROSS;
}

// The angles stay under positive factors. A negative factor mirrors the arc in the axis it
// negates (both negative turn it half round), and a mirror reverses the sense of rotation, so
// the image of the old end becomes the new start.
void CKivArc::Magnify(const CKivPoint& base, const CKivPoint& factors) {
    const CKivPoint f(factors);  // may be this arc's own centre
    circle.Magnify(base, f);
    const bool flipX = f.x < 0.0, flipY = f.y < 0.0;
    if (!flipX && !flipY) return;
    const auto image = [&](const CKivAngle& a) {
        const double d = a.GetDeg(0);
        if (flipX && flipY) return CKivAngle(d + 180.0, 0);
        return CKivAngle(flipX ? 180.0 - d : -d, 0);
    };
    const CKivAngle s = image(start), e = image(end);
    if (flipX && flipY) {
        start = s;
        end = e;
    } else {
        start = e;
        end = s;
    }
}

void CKivArc::Roll(const CKivPoint& pivot, const CKivAngle& a) {
    const CKivAngle turn(a);  // a may be one of this arc's own angles
    circle.Roll(pivot, turn);
    start += turn;
    end += turn;
}

void CKivArc::Mirror(const CKivLine& axis) {
    const CKivLine m(axis);
    CKivPoint s = SP(), e = EP();
    circle.Mirror(m);
    s.Mirror(m);
    e.Mirror(m);
    // A reflection turns the sense of rotation, so the image of the end is the new start.
    start = CKivAngle(circle.centre, e);
    end = CKivAngle(circle.centre, s);
}

double CKivArc::Length() const { return Sweep() * circle.radius * kRadiansPerDegree; }

void CKivArc::operator+=(const CKivPoint& v) { circle += v; }

void CKivArc::operator-=(const CKivPoint& v) { circle -= v; }





int CKivArc::IsOnline(const CKivPoint& p) const {
    if (p == circle.centre) return 0;
    return IsOnline(CKivAngle(circle.centre, p));
}

CKivPoint CKivArc::Middle() const {
    return circle.AnglePoint(CKivAngle(start.GetDeg(0) + Sweep() / 2.0, 0));
}

int CKivArc::CrossOnline(const CKivLine& line, CKivPoint* out) const {
    return CrossCheck(circle.CrossOnline(line, out), out);
}

int CKivArc::CrossCircle(const CKivCircle& c, CKivPoint* out) const {
    return CrossCheck(circle.CrossCircle(c, out), out);
}

int CKivArc::CrossArc(const CKivArc& other, CKivPoint* out) const {
    const int n = CrossCheck(circle.CrossCircle(other.circle, out), out);
    return other.CrossCheck(n, out);
}

int CKivArc::CrossCheck(int n, CKivPoint* out) const {
    if (n <= 0) return 0;
    const int first = IsOnline(out[0]);
    if (n == 1 || !IsOnline(out[1])) return first;
    if (!first) out[0] = out[1];
    return first ? 2 : 1;
}

void CKivArc::Make(int n, CKivList<CKivAtom*>& list) const {
    if (n < 1) return;
    // The polygon twice over, so that the walk can pass the vertex at 0 degrees once.
    CKivList<CKivAtom*> chords;
    circle.Make(n, chords);
    circle.Make(n, chords);
    KivWalkChords(chords, circle.centre, SP(), EP(), list);
    while (chords.GetCount() > 0) delete chords.RemoveHead();
}


int CKivArc::operator==(const CKivArc& a) const {
    return circle == a.circle && start == a.start && end == a.end;
}

CKivStream::CKivStream(const CKivArc& value)
    : CKivStream(KivJoin({CKivStream(value.circle), CKivStream(value.start),
                          CKivStream(value.end)})) {}

CKivStream& CKivStream::operator>>(CKivArc& value) {
    return *this >> value.circle >> value.start >> value.end;
}
