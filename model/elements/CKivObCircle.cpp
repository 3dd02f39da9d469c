/*
 * Implements the circle element by passing distance, nearest point, bound and transforms to its
 * circle value and leaving layer, tag and the trailing record to the base class. Each transform
 * changes the circle first and then calls the base version with the same copied arguments. Nothing
 * derived is cached here, so the circle and its pattern are the whole state to save, load and
 * copy.
 */
#include "model/elements/CKivObCircle.h"

#include "base/CKivAngle.h"
#include "base/CKivFile.h"
#include "base/CKivLine.h"
#include "base/KivTokenReader.h"
#include "model/elements/CKivDrawAtom.h"
#include "model/elements/KivElementHelpers.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/KivXdf4Line.h"

CKivObCircle::CKivObCircle(CKivInst* inst, CKivConfig* config)
    : CKivObject(inst, config, OB_CIRCLE) {
    MakeAtomsWhenAsked();
}

CKivObCircle::~CKivObCircle() = default;

void CKivObCircle::Set(const CKivCircle& circle, int pattern, int layer, const CKivStream& tag) {
    circle_ = circle;
    pattern_ = KivPatternModulo(GetInst(), pattern);
    SetLayer(layer);
    SetTag(tag);
    SetObject();
}

double CKivObCircle::Distance(const CKivPoint& p) const { return circle_.Distance(p); }

CKivPoint CKivObCircle::NearPoint(const CKivPoint& p) const { return circle_.Near(p); }

CKivRect CKivObCircle::MakeBound() const { return circle_.GetBound(); }

void CKivObCircle::MakeAtom() {
    // Clearing first keeps a repeated call from adding a second circle beside an outdated one.
    Clear();
    AtomsToFill().AddTail(new CKivCircle(circle_));
}

int CKivObCircle::Xdf4Load(CKivFile& file) {
    std::string_view line;
    if (!file.GetLine(line)) return 0;
    KivTokenReader(line) >> circle_ >> pattern_;
    return CKivObject::Xdf4Load(file);
}

int CKivObCircle::Xdf4Save(CKivFile& file) const {
    // Load extracts the circle and then the pattern, so this order is part of the file format. A
    // failed write returns before the trailing line is attempted.
    if (!file.PutString(KivXdf4Line({CKivStream(circle_), CKivStream(pattern_)}))) return 0;
    return CKivObject::Xdf4Save(file);
}

// The transforms copy their arguments first: a caller may pass the element's own centre.
void CKivObCircle::Move(const CKivPoint& offset) {
    const CKivPoint d(offset);
    circle_ += d;
    CKivObject::Move(d);
}

void CKivObCircle::Magnify(const CKivPoint& base, const CKivPoint& factors) {
    const CKivPoint b(base), f(factors);
    circle_.Magnify(b, f);
    CKivObject::Magnify(b, f);
}

void CKivObCircle::Roll(const CKivPoint& centre, const CKivAngle& a) {
    const CKivPoint c(centre);
    const CKivAngle turn(a);
    circle_.Roll(c, turn);
    CKivObject::Roll(c, turn);
}

void CKivObCircle::Mirror(const CKivLine& axis) {
    const CKivLine l(axis);
    circle_.Mirror(l);
    CKivObject::Mirror(l);
}

void CKivObCircle::CloneObject(CKivConfig* target, const CKivPoint& offset,
                               CKivList<CKivObject*>& out) const {
    auto* copy = new CKivObCircle(GetInst(), target);
    // Going through Set reduces the pattern again, so a copy may carry a smaller number than a
    // source that was loaded from a file.
    copy->Set(circle_, pattern_, GetLayer(), GetTag());
    PlaceCopy(*copy, offset);
    out.AddTail(copy);
}

void CKivObCircle::Serialize(CKivArchive& ar) {
    if (ar.IsStoring()) {
        ar << circle_ << pattern_;
    } else {
        ar >> circle_ >> pattern_;
    }
    // Runs in both directions and after the circle's own fields; calling it earlier on one side
    // only would misalign every later value.
    CKivObject::Serialize(ar);
}

void CKivObCircle::DrawAtoms(KivDrawAtoms& out) const {
    // Appends without clearing, since the buffer may already hold atoms of other elements. The
    // atom points at the live member, not at the copy made for hit tests.
    out.emplace_back(&circle_);
}
