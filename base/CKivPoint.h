#pragma once

#include <cmath>
#include <cstddef>

#include "base/KivBaseApi.h"
#include "base/KivSmallPool.h"
#include "base/KivTolerance.h"

class CKivAngle;
class CKivLine;
class CKivStream;

// A position, displacement, pair of per-axis factors or width-and-height pair. The unit is the
// caller's: paper millimetres in the model, real drawing units in the plug-in interface.
class KIV_BASE_API CKivPoint {
public:
    double x = 0.0;
    double y = 0.0;

    CKivPoint() = default;
    CKivPoint(double x, double y) : x(x), y(y) {}
    // Reads x then y from a copy of the text; a missing or unreadable field is 0.
    explicit CKivPoint(const CKivStream& text);

    void operator+=(const CKivPoint& p) { x += p.x; y += p.y; }
    void operator-=(const CKivPoint& p) { x -= p.x; y -= p.y; }
    void operator*=(const CKivPoint& p) { x *= p.x; y *= p.y; }
    void operator/=(const CKivPoint& p) { x /= p.x; y /= p.y; }
    void operator+=(double d) { x += d; y += d; }
    void operator-=(double d) { x -= d; y -= d; }
    void operator*=(double d) { x *= d; y *= d; }
    void operator/=(double d) { x /= d; y /= d; }

    CKivPoint operator+(const CKivPoint& p) const { return {x + p.x, y + p.y}; }
    CKivPoint operator-(const CKivPoint& p) const { return {x - p.x, y - p.y}; }
    CKivPoint operator*(const CKivPoint& p) const { return {x * p.x, y * p.y}; }
    CKivPoint operator/(const CKivPoint& p) const { return {x / p.x, y / p.y}; }
    CKivPoint operator+(double d) const { return {x + d, y + d}; }
    CKivPoint operator-(double d) const { return {x - d, y - d}; }
    CKivPoint operator*(double d) const { return {x * d, y * d}; }
    CKivPoint operator/(double d) const { return {x / d, y / d}; }
    CKivPoint operator-() const { return {-x, -y}; }

    CKivPoint Abs() const;
    double Distance(const CKivPoint& p) const;
    // x = base.x + (x - base.x) * factors.x, likewise y.
    void Magnify(const CKivPoint& base, const CKivPoint& factors);
    // Turns the point counter-clockwise by a about centre.
    void Roll(const CKivPoint& centre, const CKivAngle& a);
    // Reflects the point in the (endless) line through the segment.
    void Mirror(const CKivLine& line);
    CKivPoint* Clone() const { return new CKivPoint(*this); }

    // Elements keep their terminal points on the heap, several each: from the small-object pool.
    static void* operator new(std::size_t size) { return kiv::PoolNew(size); }
    static void operator delete(void* p, std::size_t size) noexcept { kiv::PoolDelete(p, size); }

    int IsNull() const;
    // Inline: every element drawn and every rectangle compared asks it.
    int IsNear(const CKivPoint& p) const {
        return std::fabs(x - p.x) < KIV_EPSILON && std::fabs(y - p.y) < KIV_EPSILON;
    }
    int operator==(const CKivPoint& p) const { return IsNear(p); }
    int operator!=(const CKivPoint& p) const { return !IsNear(p); }
};
