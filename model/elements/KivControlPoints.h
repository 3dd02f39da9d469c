#pragma once

#include <cstdint>

class CKivArchive;
class CKivFile;
class CKivSpline;

// The control points of the loop and spline records, which both keep them alike: in the drawing
// file one line per point after the line that counts them, in the archive one point after
// another after the count. Internal to tavObj.

// Reads count point lines. When one cannot be read the spline keeps its points and the result is
// 0; else the spline's points become the points read and the result is 1. A count of 0 or less
// reads nothing and empties the spline.
int KivXdf4LoadPoints(CKivFile& file, int count, CKivSpline& spline);
// One line per point, each a tab and the point; 0 at the first line that cannot be written.
int KivXdf4SavePoints(CKivFile& file, const CKivSpline& spline);

// The count as the records store it.
std::int32_t KivPointCount(const CKivSpline& spline);
// Each point in order.
void KivStorePoints(CKivArchive& ar, const CKivSpline& spline);
// Loads count points into the spline. The count comes from the archive: the points are taken one
// by one, so a count beyond what the archive holds ends in its end-of-file error before anything
// is allocated for it, and the spline keeps its points. A count of 0 or less loads nothing and
// empties the spline.
void KivLoadPoints(CKivArchive& ar, std::int32_t count, CKivSpline& spline);
