/*
 * Keeps one position and the number of a figure in the mark list. position_ answers the distance
 * and bound queries directly, and MakeAtom copies it as the snap point and leaves the atom list
 * empty. Set reduces the type, while loading by either route takes it unchanged. Each transform
 * changes position_ and then calls the base class with the same values; saving and loading
 * likewise handle the mark's own fields first.
 */
#include "model/elements/CKivObMark.h"

#include "base/CKivAngle.h"
#include "base/CKivFile.h"
#include "base/CKivLine.h"
#include "base/KivTokenReader.h"
#include "model/elements/CKivDrawAtom.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/CKivInst.h"
#include "model/settings/KivXdf4Line.h"

CKivObMark::CKivObMark(CKivInst* inst, CKivConfig* config) : CKivObject(inst, config, OB_MARK) {
    MakeAtomsWhenAsked();
}

CKivObMark::~CKivObMark() = default;

void CKivObMark::Set(const CKivPoint& position, int type, int layer, const CKivStream& tag) {
    position_ = position;
    // A remainder of a truncating division, as for line patterns; an empty list leaves nothing
    // to divide by.
    const int count = GetInst() != nullptr ? GetInst()->Mark.GetCount() : 0;
    // With 5 marks installed 7 becomes 2 and -7 becomes -2, as the remainder takes the sign of the
    // dividend.
    type_ = count > 0 ? type % count : type;
    SetLayer(layer);
    SetTag(tag);
    SetObject();
}

double CKivObMark::Distance(const CKivPoint& p) const { return p.Distance(position_); }

CKivRect CKivObMark::MakeBound() const { return CKivRect(position_, position_); }

void CKivObMark::MakeAtom() {
    Clear();
    // A copy, since the base class transforms its listed points itself and position_ would
    // otherwise be changed twice.
    TerminalsToFill().AddTail(new CKivPoint(position_));
}

int CKivObMark::Xdf4Load(CKivFile& file) {
    std::string_view line;
    if (!file.GetLine(line)) return 0;
    KivTokenReader(line) >> position_ >> type_;
    return CKivObject::Xdf4Load(file);
}

int CKivObMark::Xdf4Save(CKivFile& file) const {
    if (!file.PutString(KivXdf4Line({CKivStream(position_), CKivStream(type_)}))) return 0;
    return CKivObject::Xdf4Save(file);
}

// The transforms copy their arguments first: a caller may pass the mark's own position.
void CKivObMark::Move(const CKivPoint& offset) {
    const CKivPoint d(offset);
    position_ += d;
    CKivObject::Move(d);
}

void CKivObMark::Magnify(const CKivPoint& base, const CKivPoint& factors) {
    const CKivPoint b(base), f(factors);
    position_.Magnify(b, f);
    CKivObject::Magnify(b, f);
}

void CKivObMark::Roll(const CKivPoint& centre, const CKivAngle& a) {
    const CKivPoint c(centre);
    position_.Roll(c, a);
    CKivObject::Roll(c, a);
}

void CKivObMark::Mirror(const CKivLine& axis) {
    const CKivLine l(axis);
    position_.Mirror(l);
    CKivObject::Mirror(l);
}

void CKivObMark::CloneObject(CKivConfig* target, const CKivPoint& offset,
                             CKivList<CKivObject*>& out) const {
    auto* copy = new CKivObMark(GetInst(), target);
    // Goes through the reduction in Set again: with 5 marks installed, a loaded type 7 is 2 in the
    // copy.
    copy->Set(position_, type_, GetLayer(), GetTag());
    PlaceCopy(*copy, offset);
    out.AddTail(copy);
}

void CKivObMark::Serialize(CKivArchive& ar) {
    if (ar.IsStoring()) {
        ar << position_ << type_;
    } else {
        ar >> position_ >> type_;
    }
    CKivObject::Serialize(ar);
}

void CKivObMark::DrawAtoms(KivDrawAtoms& out) const {
    // Gets the addresses of both fields rather than copies.
    out.emplace_back(&position_, &type_);
}
