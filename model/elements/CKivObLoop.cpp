/*
 * Holds a closed curve by its control points and works with it as a chain of segments. MakeAtom
 * expands spline_ into the atoms, and distance, near point, bound and drawing are taken from those
 * atoms, not from spline_. So whatever changes spline_ must also bring the atoms up to date: Set
 * does it through SetObject, and the transforms pass the same change on to the base class.
 */
#include "model/elements/CKivObLoop.h"

#include <memory>

#include "base/CKivFile.h"
#include "base/CKivLine.h"
#include "model/elements/KivControlPoints.h"
#include "model/elements/KivElementHelpers.h"
#include "model/elements/KivLineChain.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/KivXdf4Line.h"

CKivObLoop::CKivObLoop(CKivInst* inst, CKivConfig* config) : CKivObject(inst, config, OB_LOOP) {}

CKivObLoop::~CKivObLoop() = default;

double CKivObLoop::Distance(const CKivPoint& p) const { return KivChainDistance(GetAtoms(), p); }

CKivPoint CKivObLoop::NearPoint(const CKivPoint& p) const { return KivChainNear(GetAtoms(), p); }

CKivRect CKivObLoop::MakeBound() const { return KivChainBound(GetAtoms()); }

void CKivObLoop::MakeAtom() {
    // Without this a second call would append to the old points and segments and double them.
    Clear();
    const CKivList<CKivPoint*>& points = spline_.GetList();
    for (CKivNode* pos = points.GetHeadPosition(); pos != nullptr;) {
        TerminalsToFill().AddTail(points.GetNext(pos)->Clone());
    }
    spline_.MakeLoop(AtomsToFill());
}

int CKivObLoop::Xdf4Load(CKivFile& file) {
    CKivStream line;
    if (!file.GetString(line)) return 0;
    int count = 0;
    line >> count >> pattern_;
    // pattern_ already holds the value read, so a 0 from here does not leave the loop as it was.
    if (!KivXdf4LoadPoints(file, count, spline_)) return 0;
    return CKivObject::Xdf4Load(file);
}

int CKivObLoop::Xdf4Save(CKivFile& file) const {
    if (!file.PutString(KivXdf4Line({CKivStream(KivPointCount(spline_)), CKivStream(pattern_)})))
        return 0;
    if (!KivXdf4SavePoints(file, spline_)) return 0;
    return CKivObject::Xdf4Save(file);
}

void CKivObLoop::Move(const CKivPoint& d) {
    const CKivPoint v(d);  // may be one of this loop's own points
    spline_ += v;
    CKivObject::Move(v);
}

void CKivObLoop::Magnify(const CKivPoint& base, const CKivPoint& factors) {
    const CKivPoint b(base), f(factors);
    spline_.Magnify(b, f);
    CKivObject::Magnify(b, f);
}

void CKivObLoop::Roll(const CKivPoint& centre, const CKivAngle& a) {
    const CKivPoint c(centre);
    // Only the centre needs a copy: rolling the points cannot change an angle.
    spline_.Roll(c, a);
    CKivObject::Roll(c, a);
}

void CKivObLoop::Mirror(const CKivLine& axis) {
    const CKivLine l(axis);
    spline_.Mirror(l);
    CKivObject::Mirror(l);
}

void CKivObLoop::CloneObject(CKivConfig* target, const CKivPoint& offset,
                             CKivList<CKivObject*>& out) const {
    // Owned here until release() passes it to out, so an exception in Set or PlaceCopy frees the
    // copy.
    auto copy = std::make_unique<CKivObLoop>(GetInst(), target);
    copy->Set(spline_, pattern_, GetLayer(), GetTag());
    PlaceCopy(*copy, offset);
    out.AddTail(copy.release());
}

void CKivObLoop::Serialize(CKivArchive& ar) {
    if (ar.IsStoring()) {
        // The count goes first because loading must know how many points to read.
        ar << KivPointCount(spline_) << pattern_;
        KivStorePoints(ar, spline_);
    } else {
        std::int32_t count = 0;
        ar >> count >> pattern_;
        KivLoadPoints(ar, count, spline_);
    }
    CKivObject::Serialize(ar);
}

void CKivObLoop::DrawAtoms(KivDrawAtoms& out) const { KivChainDraw(GetAtoms(), out); }

void CKivObLoop::Set(const CKivSpline& spline, int pattern, int layer, const CKivStream& tag) {
    spline_ = spline;
    pattern_ = KivPatternModulo(GetInst(), pattern);
    SetLayer(layer);
    SetTag(tag);
    // Comes last, or the queries would still answer for the atoms of the former spline.
    SetObject();
}
