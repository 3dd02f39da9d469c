#include "model/elements/CKivObEllipse.h"

#include <memory>

#include "base/CKivFile.h"
#include "base/CKivLine.h"
#include "base/KivTokenReader.h"
#include "model/elements/KivElementHelpers.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/KivXdf4Line.h"

CKivObEllipse::CKivObEllipse(CKivInst* inst, CKivConfig* config)
    : CKivObject(inst, config, OB_ELLIPSE) {}

CKivObEllipse::~CKivObEllipse() = default;

double CKivObEllipse::Distance(const CKivPoint& p) const { return KivChainDistance(GetAtoms(), p); }

CKivPoint CKivObEllipse::MiddlePoint() const { return KivChainMiddle(GetAtoms(), ellipse_.SP()); }

CKivPoint CKivObEllipse::CenterPoint() const { return ellipse_.oval.centre; }

CKivPoint CKivObEllipse::NearPoint(const CKivPoint& p) const { return KivChainNear(GetAtoms(), p); }

CKivRect CKivObEllipse::MakeBound() const { return KivChainBound(GetAtoms()); }

void CKivObEllipse::MakeAtom() {
    Clear();
    ellipse_.Make(KivCircleDivide(GetInst()), AtomsToFill());
    if (AtomsToFill().GetCount() == 0) return;
    TerminalsToFill().AddTail(new CKivPoint(static_cast<const CKivLine*>(AtomsToFill().GetHead())->p1));
    TerminalsToFill().AddTail(new CKivPoint(static_cast<const CKivLine*>(AtomsToFill().GetTail())->p2));
}

int CKivObEllipse::Xdf4Load(CKivFile& file) {
    std::string_view line;
    if (!file.GetLine(line)) return 0;
    KivTokenReader(line) >> ellipse_ >> pattern_ >> arrow_;
    return CKivObject::Xdf4Load(file);
}

int CKivObEllipse::Xdf4Save(CKivFile& file) const {
    if (!file.PutString(
            KivXdf4Line({CKivStream(ellipse_), CKivStream(pattern_), CKivStream(arrow_)})))
        return 0;
    return CKivObject::Xdf4Save(file);
}

void CKivObEllipse::Move(const CKivPoint& d) {
    const CKivPoint v(d);  // may be a terminal point of this very arc
    ellipse_.oval.centre += v;
    CKivObject::Move(v);
}

void CKivObEllipse::Magnify(const CKivPoint& base, const CKivPoint& factors) {
    const CKivPoint b(base), f(factors);
    ellipse_.Magnify(b, f);
    CKivObject::Magnify(b, f);
    // Unequal factors move the stretched ends off the arc the definition keeps (its end angles
    // are polar directions, which stretching does not preserve). Chords drawn and picked must be
    // what a save keeps, so they are made again from the definition.
    SetObject();
}

void CKivObEllipse::Roll(const CKivPoint& centre, const CKivAngle& a) {
    const CKivPoint c(centre);
    ellipse_.Roll(c, a);
    CKivObject::Roll(c, a);
}

void CKivObEllipse::Mirror(const CKivLine& axis) {
    const CKivLine l(axis);
    ellipse_.Mirror(l);
    CKivObject::Mirror(l);
}

void CKivObEllipse::CloneObject(CKivConfig* target, const CKivPoint& offset,
                                CKivList<CKivObject*>& out) const {
    auto copy = std::make_unique<CKivObEllipse>(GetInst(), target);
    copy->Set(ellipse_, pattern_, arrow_, GetLayer(), GetTag());
    PlaceCopy(*copy, offset);
    out.AddTail(copy.release());
}

void CKivObEllipse::Serialize(CKivArchive& ar) {
    if (ar.IsStoring())
        ar << ellipse_ << pattern_;
    else
        ar >> ellipse_ >> pattern_;
    CKivObject::Serialize(ar);
}

void CKivObEllipse::CalcPoints() {
    // The atoms are made after this (SetObject) or are being transformed (the base transforms),
    // so the shafts come from a polyline of their own, made as MakeAtom makes it.
    CKivList<CKivAtom*> chain;
    ellipse_.Make(KivCircleDivide(GetInst()), chain);
    KivChainShafts(chain, arrow_, startShaft_, endShaft_);
    KivDeleteAtoms(chain);
}

void CKivObEllipse::DrawAtoms(KivDrawAtoms& out) const {
    KivChainDraw(GetAtoms(), out);
    KivShaftsDraw(GetAtoms(), arrow_, startShaft_, endShaft_, KivArrowSize(GetConfig()), out);
}

void CKivObEllipse::Set(const CKivEllipse& ellipse, int pattern, const CKivArrow& arrow,
                        int layer, const CKivStream& tag) {
    ellipse_ = ellipse;
    pattern_ = KivPatternModulo(GetInst(), pattern);
    arrow_ = arrow;
    SetLayer(layer);
    SetTag(tag);
    SetObject();
}
