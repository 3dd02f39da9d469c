#include "base/CKivSpline.h"

#include "base/CKivAngle.h"
#include "base/CKivLine.h"

CKivSpline::CKivSpline() : points_(std::make_unique<CKivList<CKivPoint*>>()) {}

CKivSpline::CKivSpline(const CKivSpline& other) : CKivSpline(*other.points_) {}

CKivSpline::CKivSpline(const CKivList<CKivPoint*>& points) : CKivSpline() {
    for (CKivNode* pos = points.GetHeadPosition(); pos != nullptr;)
        points_->AddTail(points.GetNext(pos)->Clone());
}

CKivSpline::~CKivSpline() { Clear(); }

void CKivSpline::operator=(const CKivSpline& other) {
    if (&other == this) return;
    Clear();
    for (CKivNode* pos = other.points_->GetHeadPosition(); pos != nullptr;)
        points_->AddTail(other.points_->GetNext(pos)->Clone());
}

void CKivSpline::Clear() {
    while (points_->GetCount() > 0) delete points_->RemoveTail();
}

// The arguments are copied first: they may be one of this spline's own points, which the walk
// would change before it reaches the others.
void CKivSpline::Magnify(const CKivPoint& base, const CKivPoint& factors) {
    const CKivPoint b(base), f(factors);
    for (CKivNode* pos = points_->GetHeadPosition(); pos != nullptr;)
        points_->GetNext(pos)->Magnify(b, f);
}

void CKivSpline::Roll(const CKivPoint& centre, const CKivAngle& a) {
    const CKivPoint c(centre);
    for (CKivNode* pos = points_->GetHeadPosition(); pos != nullptr;)
        points_->GetNext(pos)->Roll(c, a);
}

void CKivSpline::Mirror(const CKivLine& line) {
    const CKivLine m(line);
    for (CKivNode* pos = points_->GetHeadPosition(); pos != nullptr;)
        points_->GetNext(pos)->Mirror(m);
}

void CKivSpline::operator+=(const CKivPoint& offset) {
    const CKivPoint v(offset);
    for (CKivNode* pos = points_->GetHeadPosition(); pos != nullptr;)
        *points_->GetNext(pos) += v;
}

void CKivSpline::operator-=(const CKivPoint& offset) {
    const CKivPoint v(offset);
    for (CKivNode* pos = points_->GetHeadPosition(); pos != nullptr;)
        *points_->GetNext(pos) -= v;
}

// The six points of each span are kept in a window that slides one point per span, so the
// list is walked once.
void CKivSpline::MakeSpline(CKivList<CKivAtom*>& list) const {
    const int n = points_->GetCount();
    if (n < 2) return;
    // Past the last point the last one stands in for the missing successors.
    CKivNode* pos = points_->GetHeadPosition();
    CKivPoint last;
    const auto next = [&]() {
        if (pos != nullptr) last = *points_->GetNext(pos);
        return last;
    };
    CKivPoint q[6];
    q[0] = q[1] = q[2] = next();  // the first point stands in for its predecessors
    for (int i = 3; i < 6; ++i) q[i] = next();
    for (int j = 0; j + 1 < n; ++j) {
        if (j > 0) {
            for (int i = 0; i < 5; ++i) q[i] = q[i + 1];
            q[5] = next();
        }
        MakeSpan(q, list);
    }
}

void CKivSpline::MakeLoop(CKivList<CKivAtom*>& list) const {
    const int n = points_->GetCount();
    if (n < 1) return;
    // Indices run round modulo n, so the walk wraps from the tail to the head.
    CKivNode* pos = points_->GetHeadPosition();
    const auto next = [&]() {
        if (pos == nullptr) pos = points_->GetHeadPosition();
        return *points_->GetNext(pos);
    };
    CKivPoint q[6];
    CKivNode* tail = points_->GetTailPosition();
    q[1] = *points_->GetAt(tail);
    q[0] = n >= 2 ? *points_->GetAt(points_->GetPrevPosition(tail)) : q[1];
    for (int i = 2; i < 6; ++i) q[i] = next();
    for (int j = 0; j < n; ++j) {
        if (j > 0) {
            for (int i = 0; i < 5; ++i) q[i] = q[i + 1];
            q[5] = next();
        }
        MakeSpan(q, list);
    }
}

CKivPoint CKivSpline::Calc(const CKivPoint& a, const CKivPoint& b, const CKivPoint& c,
                           const CKivPoint& d) const {
    return ((b + c) * 9.0 - (a + d)) / 16.0;
}

void CKivSpline::MakeSpan(const CKivPoint* q, CKivList<CKivAtom*>& list) const {
    if (q[2].IsNear(q[3])) return;
    // One pass inserts the rule's point after each of in[from..to] and keeps in[from..to + 1];
    // the points outside that range only serve as neighbours and are dropped.
    const auto pass = [this](const CKivPoint* in, int from, int to, CKivPoint* out) {
        int i = 0;
        for (int k = from; k <= to; ++k) {
            out[i++] = in[k];
            out[i++] = Calc(in[k - 1], in[k], in[k + 1], in[k + 2]);
        }
        out[i] = in[to + 1];
    };
    CKivPoint a[7], b[9], c[13], d[17];
    pass(q, 1, 3, a);  // q[1] .. q[4]
    pass(a, 1, 4, b);  // a[1] .. a[5]
    pass(b, 1, 6, c);  // b[1] .. b[7]
    pass(c, 2, 9, d);  // c[2] .. c[10]: exactly the span, from q[2] to q[3]
    for (int k = 0; k < 16; ++k)
        if (!d[k].IsNear(d[k + 1])) list.AddTail(new CKivLine(d[k], d[k + 1]));
}
