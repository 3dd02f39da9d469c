#pragma once

// Where a shape or element lies against a box: the results of the shapes' Clip and the
// elements' IsInside. They are single bits so that a selection area mask can combine them.
inline constexpr int AREA_INSIDE = 1;   // wholly inside the box
inline constexpr int AREA_CROSS = 2;    // partly inside
inline constexpr int AREA_OUTSIDE = 4;  // nothing inside
