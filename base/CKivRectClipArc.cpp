// The box's clipping of circles and arcs, answered in arcs of the clipped circle.

#include "base/CKivRect.h"

#include <algorithm>
#include <cmath>

#include "base/CKivArc.h"
#include "base/CKivCircle.h"

namespace {

constexpr int kCircleCapacity = 4;  // a circle cuts the four sides in at most eight points
constexpr int kArcCapacity = 5;     // one of those four arcs split by the gap of the arc
// Room for what one round of AndArc can give from kCircleCapacity pieces, so that the rounds
// never need to drop anything before the result is cut to the caller's capacity.
constexpr int kWorkCapacity = 2 * kCircleCapacity;

}  // namespace

int CKivRect::ClipCircle(const CKivCircle& c, CKivArc* out) const {
    const CKivRect bound = c.GetBound();
    const CKivRect seen = bound & *this;
    if (seen == bound) return -1;
    if (seen.IsNull()) return 0;

    const double r = std::fabs(c.radius);
    // On a carrier of negative radius the point of angle a lies in the direction a + 180.
    const bool flipped = c.radius < 0.0;
    const auto direction = [flipped](double x, double y) {
        CKivAngle a(y, x);
        if (flipped) a += CKivAngle(180.0, 0);
        return a;
    };
    // Half the chord that a side's line cuts at distance d from the centre. Rounding can put a
    // side that the bound test let through just outside the circle; it then cuts nothing.
    const auto halfChord = [r](double d) { return std::sqrt(std::max(0.0, r * r - d * d)); };

    const double dx1 = p1.x - c.centre.x, dx2 = p2.x - c.centre.x;
    const double dy1 = p1.y - c.centre.y, dy2 = p2.y - c.centre.y;
    // For each side whose line cuts the circle, the arc on the box's side of that line; the
    // tests are strict, so a side that only touches the circle takes nothing away.
    CKivArc side[4];
    int mask = 0;
    if (dy2 < r) {  // top: below y2
        const double u = halfChord(dy2);
        side[0] = CKivArc(c, direction(-u, dy2), direction(u, dy2));
        mask |= 1;
    }
    if (dy1 > -r) {  // bottom: above y1
        const double u = halfChord(dy1);
        side[1] = CKivArc(c, direction(u, dy1), direction(-u, dy1));
        mask |= 2;
    }
    if (dx2 < r) {  // right: left of x2
        const double u = halfChord(dx2);
        side[2] = CKivArc(c, direction(dx2, u), direction(dx2, -u));
        mask |= 4;
    }
    if (dx1 > -r) {  // left: right of x1
        const double u = halfChord(dx1);
        side[3] = CKivArc(c, direction(dx1, -u), direction(dx1, u));
        mask |= 8;
    }
    if (mask == 0) return -1;  // the bound test said otherwise only by rounding

    // The common part of the side arcs, taken in cyclic order from the first side present.
    // Each round keeps the order of the pieces, so the result is ordered as the sides are.
    int first = 0;
    while (!(mask & (1 << first))) ++first;
    CKivArc pieces[kWorkCapacity];
    int count = 1;
    pieces[0] = side[first];
    for (int k = 1; k < 4; ++k) {
        const int s = (first + k) % 4;
        if (!(mask & (1 << s))) continue;
        CKivArc next[kWorkCapacity];
        int n = 0;
        for (int i = 0; i < count; ++i) {
            CKivArc a, b;
            const int m = AndArc(pieces[i], side[s], a, b);
            if (m >= 1 && n < kWorkCapacity) next[n++] = a;
            if (m == 2 && n < kWorkCapacity) next[n++] = b;
        }
        std::copy(next, next + n, pieces);
        count = n;
    }

    // A lone side arc never went through AndArc: a side that rounding made tangent gives an
    // empty one, which stands for nothing here (drawn as a polyline it would be a full circle).
    int written = 0;
    for (int i = 0; i < count && written < kCircleCapacity; ++i)
        if (!pieces[i].IsEmpty()) out[written++] = pieces[i];
    return written;
}

// The cases follow where b's ends lie on a. Ends are compared by their fractions along a rather
// than by testing a's start on b, so that arcs sharing a start (a box side through an arc's end)
// are not split into two overlapping pieces. A piece whose ends meet within the tolerance on
// the wrong side of each other would be nearly a full turn: it is nothing, and is left out, as
// is any empty piece and the common part of an empty arc.
int CKivRect::AndArc(const CKivArc& a, const CKivArc& b, CKivArc& out1, CKivArc& out2) const {
    if (a.IsEmpty() || b.IsEmpty()) return 0;
    int n = 0;
    const auto put = [&](const CKivAngle& from, const CKivAngle& to) {
        const CKivArc piece(a.circle, from, to);
        if (piece.IsEmpty()) return;
        (n == 0 ? out1 : out2) = piece;
        ++n;
    };
    const int startOn = a.IsOnline(b.start);
    const int endOn = a.IsOnline(b.end);
    const double fs = a.Online(b.start);
    const double fe = a.Online(b.end);
    if (startOn && endOn) {
        if (fs < fe) {  // b lies within a
            put(b.start, b.end);
            return n;
        }
        // b leaves a over its end and comes back in over its start.
        if (fs < 1.0) put(b.start, a.end);
        if (fe > 0.0) put(a.start, b.end);
        return n;
    }
    if (startOn) {
        if (fs < 1.0) put(b.start, a.end);
        return n;
    }
    if (endOn) {
        if (fe > 0.0) put(a.start, b.end);
        return n;
    }
    if (b.Online(a.start) < 1.0) put(a.start, a.end);  // a lies within b
    return n;
}

int CKivRect::ClipArc(const CKivArc& arc, CKivArc* out) const {
    const CKivRect bound = arc.GetBound();
    const CKivRect seen = bound & *this;
    if (seen == bound) return -1;
    if (seen.IsNull()) return 0;

    CKivArc visible[kCircleCapacity];
    const int m = ClipCircle(arc.circle, visible);
    if (m < 0) return -1;  // inside within the tolerance, which the arc's bound just missed
    int written = 0;
    for (int i = 0; i < m; ++i) {
        CKivArc a, b;
        const int k = AndArc(arc, visible[i], a, b);
        if (k >= 1 && written < kArcCapacity) out[written++] = a;
        if (k == 2 && written < kArcCapacity) out[written++] = b;
    }
    return written;
}
