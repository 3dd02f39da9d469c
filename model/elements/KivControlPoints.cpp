/*
 * Moves a spline's control points to and from text lines or an archive. Both loaders gather the
 * points in a local vector and replace the spline's points only at the end, so a failed read
 * leaves them untouched. The count is not written here: the caller stores it ahead of the points
 * and passes it back on loading.
 */
#include "model/elements/KivControlPoints.h"

#include <vector>

#include "base/CKivFile.h"
#include "base/CKivList.h"
#include "base/CKivPoint.h"
#include "base/CKivSpline.h"
#include "base/CKivStream.h"
#include "base/KivTokenReader.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/KivXdf4Line.h"

namespace {

// The spline's points become copies of the points read (the spline clones them).
void Assign(CKivSpline& spline, std::vector<CKivPoint>& points) {
    // The list holds addresses inside the vector, so it is built only once the vector has stopped
    // growing; a later push_back could move the points.
    CKivList<CKivPoint*> refs;
    for (CKivPoint& p : points) refs.AddTail(&p);
    spline = CKivSpline(refs);
}

}  // namespace

int KivXdf4LoadPoints(CKivFile& file, int count, CKivSpline& spline) {
    std::vector<CKivPoint> points;
    for (int i = 0; i < count; ++i) {
        std::string_view line;
        // With a count of 3 and two lines left, the third pass returns 0; the two lines are used
        // up all the same.
        if (!file.GetLine(line)) return 0;
        CKivPoint p;
        KivTokenReader(line) >> p;
        points.push_back(p);
    }
    Assign(spline, points);
    return 1;
}

int KivXdf4SavePoints(CKivFile& file, const CKivSpline& spline) {
    const CKivList<CKivPoint*>& points = spline.GetList();
    for (CKivNode* pos = points.GetHeadPosition(); pos != nullptr;) {
        // Lines written before a failure stay in the file.
        if (!file.PutString(KivXdf4Line({CKivStream(*points.GetNext(pos))}))) return 0;
    }
    return 1;
}

std::int32_t KivPointCount(const CKivSpline& spline) { return spline.GetList().GetCount(); }

void KivStorePoints(CKivArchive& ar, const CKivSpline& spline) {
    const CKivList<CKivPoint*>& points = spline.GetList();
    for (CKivNode* pos = points.GetHeadPosition(); pos != nullptr;) ar << *points.GetNext(pos);
}

void KivLoadPoints(CKivArchive& ar, std::int32_t count, CKivSpline& spline) {
    std::vector<CKivPoint> points;
    for (std::int32_t i = 0; i < count; ++i) {
        CKivPoint p;
        ar >> p;
        points.push_back(p);
    }
    Assign(spline, points);
}
