/*
 * Implements the out-of-line point arithmetic; scaling and turning both act on the offset from a
 * fixed point, which therefore stays where it is.
 */
#include "base/CKivPoint.h"

#include <cmath>

#include "base/CKivAngle.h"
#include "base/CKivStream.h"
#include "base/KivTolerance.h"

CKivPoint::CKivPoint(const CKivStream& text) {
    CKivStream copy(text);
    copy >> *this;
}

CKivPoint CKivPoint::Abs() const { return {std::fabs(x), std::fabs(y)}; }

double CKivPoint::Distance(const CKivPoint& p) const { return std::hypot(x - p.x, y - p.y); }

void CKivPoint::Magnify(const CKivPoint& base, const CKivPoint& factors) {
    x = base.x + (x - base.x) * factors.x;
    y = base.y + (y - base.y) * factors.y;
}

void CKivPoint::Roll(const CKivPoint& centre, const CKivAngle& a) {
    *this = centre + a._1ji(*this - centre);
}

// Each coordinate is tested on its own, so the accepted region is a small square around the
// origin.
int CKivPoint::IsNull() const { return std::fabs(x) < KIV_EPSILON && std::fabs(y) < KIV_EPSILON; }

