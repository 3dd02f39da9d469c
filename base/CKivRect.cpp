#include "base/CKivRect.h"

#include <cmath>
#include <utility>

#include "base/CKivLine.h"
#include "base/CKivStream.h"
#include "base/KivTolerance.h"

namespace {

// Each end of a segment moves at most twice in exact arithmetic. Rounding can leave an end that
// lies on a corner just outside one side after every move (it then bounces between the two
// sides for ever), so the moves are capped well above that.
constexpr int kMaxClipMoves = 8;

double Clamp(double v, double a, double b) {
    const double lo = a < b ? a : b;
    const double hi = a < b ? b : a;
    return v < lo ? lo : v > hi ? hi : v;
}

}  // namespace

CKivRect::CKivRect(const CKivStream& text) {
    CKivStream copy(text);
    copy >> *this;
}

int CKivRect::IsEmpty() const {
    return std::fabs(p1.x - p2.x) < KIV_EPSILON || std::fabs(p1.y - p2.y) < KIV_EPSILON;
}

void CKivRect::Magnify(const CKivPoint& base, const CKivPoint& factors) {
    const CKivPoint b(base), f(factors);  // base may be one of the corners
    p1.Magnify(b, f);
    p2.Magnify(b, f);
}

CKivRect CKivRect::operator+(const CKivPoint& v) const {
    CKivRect r(*this);
    r += v;
    return r;
}

CKivRect CKivRect::operator-(const CKivPoint& v) const {
    CKivRect r(*this);
    r -= v;
    return r;
}

void CKivRect::operator&=(const CKivRect& r) {
    if (r.p1.x > p1.x) p1.x = r.p1.x;
    if (r.p1.y > p1.y) p1.y = r.p1.y;
    if (r.p2.x < p2.x) p2.x = r.p2.x;
    if (r.p2.y < p2.y) p2.y = r.p2.y;
    if (p1.x > p2.x || p1.y > p2.y) *this = CKivRect();
}

CKivRect CKivRect::operator&(const CKivRect& r) const {
    CKivRect c(*this);
    c &= r;
    return c;
}

void CKivRect::operator|=(const CKivRect& r) {
    if (r.p1.x < p1.x) p1.x = r.p1.x;
    if (r.p1.y < p1.y) p1.y = r.p1.y;
    if (r.p2.x > p2.x) p2.x = r.p2.x;
    if (r.p2.y > p2.y) p2.y = r.p2.y;
}

CKivRect CKivRect::operator|(const CKivRect& r) const {
    CKivRect u(*this);
    u |= r;
    return u;
}

void CKivRect::Roll(const CKivPoint& pivot, CKivAngle a, CKivPoint* out) const {
    const CKivPoint corners[4] = {p1, P21(), p2, P12()};
    for (int i = 0; i < 4; ++i) {
        out[i] = corners[i];
        out[i].Roll(pivot, a);
    }
}

void CKivRect::Roll(const CKivPoint& pivot, CKivAngle a, CKivLine* out) const {
    const CKivPoint corners[4] = {p1, P21(), p2, P12()};
    for (int i = 0; i < 4; ++i) {
        out[i] = CKivLine(corners[i], corners[(i + 1) % 4]);
        out[i].Roll(pivot, a);
    }
}

int CKivRect::ClipLine(const CKivLine& line, CKivLine& out) const {
    CKivPoint a = line.p1;
    CKivPoint b = line.p2;
    int c1 = Bit(a);
    int c2 = Bit(b);
    for (int moves = 0; c1 != 0 || c2 != 0; ++moves) {
        if (c1 & c2) return 0;  // both ends beyond one side
        if (moves == kMaxClipMoves) {
            // Only an end bouncing at a corner gets here, and it is within rounding of the box:
            // pull both ends onto it rather than lose a visible segment.
            a = CKivPoint(Clamp(a.x, p1.x, p2.x), Clamp(a.y, p1.y, p2.y));
            b = CKivPoint(Clamp(b.x, p1.x, p2.x), Clamp(b.y, p1.y, p2.y));
            break;
        }
        const int c = c1 != 0 ? c1 : c2;
        // The crossing of the line through a and b with one side: top first, then left, right,
        // bottom. The end moved is outside that side and the other is not, so the divisor is
        // never zero.
        CKivPoint n;
        if (c & 8) {
            n = CKivPoint(a.x + (p2.y - a.y) * (b.x - a.x) / (b.y - a.y), p2.y);
        } else if (c & 1) {
            n = CKivPoint(p1.x, a.y + (p1.x - a.x) * (b.y - a.y) / (b.x - a.x));
        } else if (c & 2) {
            n = CKivPoint(p2.x, a.y + (p2.x - a.x) * (b.y - a.y) / (b.x - a.x));
        } else {
            n = CKivPoint(a.x + (p1.y - a.y) * (b.x - a.x) / (b.y - a.y), p1.y);
        }
        if (c1 != 0) {
            a = n;
            c1 = Bit(a);
        } else {
            b = n;
            c2 = Bit(b);
        }
    }
    out = CKivLine(a, b);
    return 1;
}

int CKivRect::Near(const CKivPoint& p) const {
    const double d1 = p.Distance(p1);
    const double d12 = p.Distance(P12());
    const double d2 = p.Distance(p2);
    const double d21 = p.Distance(P21());
    const int left = d1 < d12 ? 1 : 12;
    const double dLeft = d1 < d12 ? d1 : d12;
    const int right = d2 < d21 ? 2 : 21;
    const double dRight = d2 < d21 ? d2 : d21;
    return dRight <= dLeft ? right : left;
}

CKivPoint CKivRect::NearPoint(const CKivPoint& p) const {
    switch (Near(p)) {
        case 1: return p1;
        case 2: return p2;
        case 12: return P12();
        default: return P21();
    }
}

int CKivRect::Bit(const CKivPoint& p) const {
    int code = 0;
    if (p.x < p1.x) code = 1;
    if (p.x > p2.x) code = 2;
    if (p.y < p1.y) code |= 4;
    if (p.y > p2.y) code |= 8;
    return code;
}

CKivStream::CKivStream(const CKivRect& value)
    : CKivStream(KivJoin({CKivStream(value.p1), CKivStream(value.p2)})) {}

// Always stores a box: built from two fresh points, so missing coordinates are 0.
CKivStream& CKivStream::operator>>(CKivRect& value) {
    CKivPoint a, b;
    *this >> a >> b;
    value = CKivRect(a, b);
    return *this;
}
