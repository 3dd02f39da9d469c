/*
 * Builds angles from text, numbers, points or components and calculates with them. The numeric
 * constructors and the compound operators end in Normal, directly or through a delegated
 * constructor, and the binary operators copy and call the compound ones, so their results come out
 * in (-180, 180].
 */
#include "base/CKivAngle.h"

#include <cmath>

#include "base/CKivStream.h"
#include "base/KivTolerance.h"

CKivAngle::CKivAngle(const CKivStream& text) {
    CKivStream copy(text);
    copy >> *this;
}

CKivAngle::CKivAngle(double v, int radians) : degrees_(radians ? v * kDegreesPerRadian : v) {
    Normal();
}

CKivAngle::CKivAngle(const CKivPoint& from, const CKivPoint& to)
    : CKivAngle(to.y - from.y, to.x - from.x) {}

CKivAngle::CKivAngle(double dy, double dx) : degrees_(std::atan2(dy, dx) * kDegreesPerRadian) {
    Normal();
}

CKivAngle::CKivAngle(const CKivPoint& v) : CKivAngle(v.y, v.x) {}

// fmod removes whole turns exactly and in constant time, so no value (however large) can keep
// the normalisation looping; a value that is not a number or infinite has no direction and
// becomes 0.
void CKivAngle::Normal() {
    if (!std::isfinite(degrees_)) {
        degrees_ = 0.0;
        return;
    }
    double v = std::fmod(degrees_, 360.0);
    // The bounds differ so that half a turn has one form: -180 becomes 180, and 180 stays. 190
    // becomes -170.
    if (v <= -180.0)
        v += 360.0;
    else if (v > 180.0)
        v -= 360.0;
    degrees_ = v;
}

CKivPoint CKivAngle::Rotate() const {
    double a = GetRad();
    return {std::cos(a), std::sin(a)};
}

CKivPoint CKivAngle::_1ji(const CKivPoint& v) const {
    double a = GetRad();
    double c = std::cos(a);
    double s = std::sin(a);
    // (1, 0) at 90 degrees gives (0, 1), up to rounding.
    return {v.x * c - v.y * s, v.y * c + v.x * s};
}

void CKivAngle::operator+=(const CKivAngle& b) {
    // 170 + 20 = 190 is stored as -170.
    degrees_ += b.degrees_;
    Normal();
}

void CKivAngle::operator-=(const CKivAngle& b) {
    degrees_ -= b.degrees_;
    Normal();
}

void CKivAngle::operator*=(double f) {
    degrees_ *= f;
    Normal();
}

void CKivAngle::operator/=(double f) {
    // Dividing by 0 gives an infinite or undefined value, which Normal turns into 0.
    degrees_ /= f;
    Normal();
}

CKivAngle CKivAngle::operator+(const CKivAngle& b) const {
    CKivAngle r(*this);
    r += b;
    return r;
}

CKivAngle CKivAngle::operator-(const CKivAngle& b) const {
    CKivAngle r(*this);
    r -= b;
    return r;
}

CKivAngle CKivAngle::operator*(double f) const {
    CKivAngle r(*this);
    r *= f;
    return r;
}

CKivAngle CKivAngle::operator/(double f) const {
    CKivAngle r(*this);
    r /= f;
    return r;
}

CKivAngle CKivAngle::operator-() const { return CKivAngle(-degrees_, 0); }


