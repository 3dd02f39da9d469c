/*
 * Holds a list of control points with a pattern and line ends, and lets a chain of curve segments
 * answer the geometric questions. MakeAtom builds that chain from the control points, and
 * distance, middle, nearest point, bound and drawing all work on it. CalcPoints derives the two
 * line-end shafts separately, from a temporary curve. Set copies the definition and then calls
 * SetObject, while the transforms change the control points before the base is called.
 */
#include "model/elements/CKivObSpline.h"

#include <memory>

#include "base/CKivFile.h"
#include "base/CKivLine.h"
#include "model/elements/KivControlPoints.h"
#include "model/elements/KivElementHelpers.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/KivXdf4Line.h"

CKivObSpline::CKivObSpline(CKivInst* inst, CKivConfig* config)
    : CKivObject(inst, config, OB_SPLINE) {}

CKivObSpline::~CKivObSpline() = default;

double CKivObSpline::Distance(const CKivPoint& p) const { return KivChainDistance(GetAtoms(), p); }

CKivPoint CKivObSpline::MiddlePoint() const {
    const CKivList<CKivPoint*>& points = spline_.GetList();
    // The second argument is the fallback for a curve without length; the count is tested first so
    // that an empty list gives a default point instead of reading a missing head.
    return KivChainMiddle(GetAtoms(), points.GetCount() > 0 ? *points.GetHead() : CKivPoint());
}

CKivPoint CKivObSpline::NearPoint(const CKivPoint& p) const { return KivChainNear(GetAtoms(), p); }

CKivRect CKivObSpline::MakeBound() const { return KivChainBound(GetAtoms()); }

void CKivObSpline::MakeAtom() {
    Clear();
    const CKivList<CKivPoint*>& points = spline_.GetList();
    for (CKivNode* pos = points.GetHeadPosition(); pos != nullptr;) {
        // Clones keep the terminal list separate from the spline's own list of control points.
        TerminalsToFill().AddTail(points.GetNext(pos)->Clone());
    }
    spline_.MakeSpline(AtomsToFill());
}

int CKivObSpline::Xdf4Load(CKivFile& file) {
    CKivStream line;
    if (!file.GetString(line)) return 0;
    int count = 0;
    // The count has to come first in the file, as it tells how many point lines follow. A failure
    // after this line leaves the new pattern and line ends in place.
    line >> count >> pattern_ >> arrow_;
    if (!KivXdf4LoadPoints(file, count, spline_)) return 0;
    return CKivObject::Xdf4Load(file);
}

int CKivObSpline::Xdf4Save(CKivFile& file) const {
    if (!file.PutString(KivXdf4Line(
            {CKivStream(KivPointCount(spline_)), CKivStream(pattern_), CKivStream(arrow_)})))
        return 0;
    if (!KivXdf4SavePoints(file, spline_)) return 0;
    return CKivObject::Xdf4Save(file);
}

// Moving points (5,0) and (8,0) by a reference to the first could otherwise shift the second by
// 10, once the first had become (10,0).
void CKivObSpline::Move(const CKivPoint& d) {
    const CKivPoint v(d);  // may be one of this spline's own points
    spline_ += v;
    CKivObject::Move(v);
}

void CKivObSpline::Magnify(const CKivPoint& base, const CKivPoint& factors) {
    const CKivPoint b(base), f(factors);
    spline_.Magnify(b, f);
    CKivObject::Magnify(b, f);
}

void CKivObSpline::Roll(const CKivPoint& centre, const CKivAngle& a) {
    const CKivPoint c(centre);
    spline_.Roll(c, a);
    CKivObject::Roll(c, a);
}

void CKivObSpline::Mirror(const CKivLine& axis) {
    const CKivLine l(axis);
    spline_.Mirror(l);
    CKivObject::Mirror(l);
}

void CKivObSpline::CloneObject(CKivConfig* target, const CKivPoint& offset,
                               CKivList<CKivObject*>& out) const {
    // The unique_ptr frees the copy if Set or PlaceCopy throws; after release only the raw pointer
    // in the list refers to it.
    auto copy = std::make_unique<CKivObSpline>(GetInst(), target);
    // Set reduces the pattern again, so a loaded value of 10 with 8 installed patterns is copied
    // as 2.
    copy->Set(spline_, pattern_, arrow_, GetLayer(), GetTag());
    PlaceCopy(*copy, offset);
    out.AddTail(copy.release());
}

void CKivObSpline::Serialize(CKivArchive& ar) {
    if (ar.IsStoring()) {
        ar << KivPointCount(spline_) << pattern_ << arrow_;
        KivStorePoints(ar, spline_);
    } else {
        std::int32_t count = 0;
        // Read in the order stored; the count must be known before the points can be loaded.
        ar >> count >> pattern_ >> arrow_;
        KivLoadPoints(ar, count, spline_);
    }
    CKivObject::Serialize(ar);
}

void CKivObSpline::CalcPoints() {
    // The atoms are made after this (SetObject) or are being transformed (the base transforms),
    // so the shafts come from a curve of their own, made as MakeAtom makes it.
    CKivList<CKivAtom*> chain;
    spline_.MakeSpline(chain);
    KivChainShafts(chain, arrow_, startShaft_, endShaft_);
    // The temporary atoms are freed here, so the shafts must not keep pointers into this chain.
    KivDeleteAtoms(chain);
}

void CKivObSpline::DrawAtoms(KivDrawAtoms& out) const {
    KivChainDraw(GetAtoms(), out);
    // The atoms and the shafts must stem from the same control points, or the line ends do not
    // meet the curve.
    KivShaftsDraw(GetAtoms(), arrow_, startShaft_, endShaft_, KivArrowSize(GetConfig()), out);
}

void CKivObSpline::Set(const CKivSpline& spline, int pattern, const CKivArrow& arrow, int layer,
                       const CKivStream& tag) {
    spline_ = spline;
    pattern_ = KivPatternModulo(GetInst(), pattern);
    arrow_ = arrow;
    SetLayer(layer);
    SetTag(tag);
    SetObject();
}
