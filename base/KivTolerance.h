#pragma once

// The one absolute tolerance of the geometry: coordinates, degrees, determinants, discriminants
// and on-segment fractions are compared with it.
inline constexpr double KIV_EPSILON = 1e-8;

// Nearest-point and pick-distance searches start from this distance.
inline constexpr double KIV_FAR = 1.0e8;
