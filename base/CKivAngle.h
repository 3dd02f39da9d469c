#pragma once

#include <cmath>

#include "base/CKivPoint.h"
#include "base/KivBaseApi.h"
#include "base/KivTolerance.h"

class CKivStream;

// A direction or a turn in degrees, counter-clockwise from +x, always kept in (-180, 180].
class KIV_BASE_API CKivAngle {
public:
    static constexpr double kDegreesPerRadian = 57.29577951308232;
    static constexpr double kRadiansPerDegree = 0.017453292519943295;

    CKivAngle() = default;
    // Reads the degrees from a copy of the text; missing or unreadable gives 0.
    explicit CKivAngle(const CKivStream& text);
    // v in radians when radians is non-zero, else in degrees.
    CKivAngle(double v, int radians);
    // The direction from `from` to `to`; coinciding points give 0.
    CKivAngle(const CKivPoint& from, const CKivPoint& to);
    // atan2(dy, dx): the y component comes first.
    CKivAngle(double dy, double dx);
    explicit CKivAngle(const CKivPoint& v);

    // The unit vector of the direction.
    CKivPoint Rotate() const;
    // v turned counter-clockwise by the angle about the origin.
    CKivPoint _1ji(const CKivPoint& v) const;

    void operator+=(const CKivAngle& b);
    void operator-=(const CKivAngle& b);
    void operator*=(double f);
    void operator/=(double f);
    CKivAngle operator+(const CKivAngle& b) const;
    CKivAngle operator-(const CKivAngle& b) const;
    CKivAngle operator*(double f) const;
    CKivAngle operator/(double f) const;
    CKivAngle operator-() const;

    // Compares the normalised degrees only: 179.999999999 and -179.999999999 differ. In line,
    // as GetDeg: every arc drawn asks them.
    int operator==(const CKivAngle& b) const { return std::fabs(degrees_ - b.degrees_) < KIV_EPSILON; }
    int operator!=(const CKivAngle& b) const { return !(*this == b); }

    // full = 0: (-180, 180]; full != 0: [0, 360).
    double GetDeg(int full) const {
        if (!full || degrees_ >= 0.0) return degrees_;
        // A hair below 0 rounds up to 360 when a turn is added; it is 0 in [0, 360).
        const double d = degrees_ + 360.0;
        return d < 360.0 ? d : 0.0;
    }
    double GetRad() const { return degrees_ * kRadiansPerDegree; }

private:
    void Normal();

    double degrees_ = 0.0;
};
