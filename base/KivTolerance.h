#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>

// The one absolute tolerance of the geometry: coordinates, degrees, determinants and on-segment
// fractions are compared with it.
inline constexpr double KIV_EPSILON = 1e-8;

// Nearest-point and pick-distance searches start from this distance.
inline constexpr double KIV_FAR = 1.0e8;

// Whether two curves touch or cross is decided on distances, with a tolerance that grows with
// the numbers they are computed from: at paper coordinates in the thousands the rounding of a
// tangent construction alone exceeds any fixed tolerance fine enough for small drawings.
inline constexpr double KIV_RELATIVE = 1e-10;

// The touching tolerance for distances computed from coordinates and radii up to scale.
inline double KivTouchTolerance(double scale) {
    return std::max(KIV_EPSILON, KIV_RELATIVE * scale);
}

// The same for the coordinates and radii given: their largest size is the scale.
inline double KivTouchTolerance(std::initializer_list<double> values) {
    double scale = 0.0;
    for (double v : values) scale = std::max(scale, std::fabs(v));
    return KivTouchTolerance(scale);
}
