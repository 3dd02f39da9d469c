#pragma once

// What the civil commands take for zero and for the same place: a coordinate difference,
// length, cross product or angle (radians) below kTolerance. Bar lines and balloon points are
// compared after exact constructions, so this is far finer than the geometry's own tolerance.

#include <cmath>

#include "base/CKivPoint.h"

namespace civil {

inline constexpr double kTolerance = 1e-10;

// Whether p and q are one point, coordinate by coordinate (drawing units).
inline bool Same(const CKivPoint& p, const CKivPoint& q) {
    return std::fabs(p.x - q.x) < kTolerance && std::fabs(p.y - q.y) < kTolerance;
}

}  // namespace civil
