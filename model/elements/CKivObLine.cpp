/*
 * Keeps a segment with its pattern and line-end kinds, and derives from them what is picked,
 * snapped to, drawn and stored. line_ is the definition: MakeAtom copies it into the atoms and
 * terminal points, while the distance, near-point and bound queries read it directly. A transform
 * changes line_ and then passes the same values to the base class, so that both stay in step.
 */
#include "model/elements/CKivObLine.h"

#include "base/CKivAngle.h"
#include "base/CKivFile.h"
#include "base/KivTokenReader.h"
#include "model/elements/CKivDrawAtom.h"
#include "model/elements/KivElementHelpers.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/KivXdf4Line.h"

CKivObLine::CKivObLine(CKivInst* inst, CKivConfig* config) : CKivObject(inst, config, OB_LINE) {
    MakeAtomsWhenAsked();
}

CKivObLine::~CKivObLine() = default;

void CKivObLine::Set(const CKivLine& line, int pattern, const CKivArrow& arrow, int layer,
                     const CKivStream& tag) {
    line_ = line;
    pattern_ = KivPatternModulo(GetInst(), pattern);
    arrow_ = arrow;
    SetLayer(layer);
    SetTag(tag);
    SetObject();
}

double CKivObLine::Distance(const CKivPoint& p) const { return line_.Distance(p); }

CKivPoint CKivObLine::MiddlePoint() const { return line_.Middle(); }

CKivPoint CKivObLine::NearPoint(const CKivPoint& p) const { return line_.Near(p); }

CKivRect CKivObLine::MakeBound() const { return line_.GetBound(); }

void CKivObLine::MakeAtom() {
    Clear();
    // Copies, not pointers to line_: the base class transforms the listed points and atoms too,
    // and line_ would be transformed twice.
    TerminalsToFill().AddTail(new CKivPoint(line_.p1));
    TerminalsToFill().AddTail(new CKivPoint(line_.p2));
    AtomsToFill().AddTail(new CKivLine(line_));
}

int CKivObLine::Xdf4Load(CKivFile& file) {
    std::string_view line;
    if (!file.GetLine(line)) return 0;
    KivTokenReader(line) >> line_ >> pattern_ >> arrow_;
    return CKivObject::Xdf4Load(file);
}

int CKivObLine::Xdf4Save(CKivFile& file) const {
    if (!file.PutString(KivXdf4Line({CKivStream(line_), CKivStream(pattern_), CKivStream(arrow_)})))
        return 0;
    return CKivObject::Xdf4Save(file);
}

// The transforms copy their arguments first: a caller may pass one of the element's own points.
void CKivObLine::Move(const CKivPoint& offset) {
    const CKivPoint d(offset);
    line_ += d;
    // If offset were line_.p1 at (3,4), the step above would turn it into (6,8); the copy still
    // hands (3,4) to the base class.
    CKivObject::Move(d);
}

void CKivObLine::Magnify(const CKivPoint& base, const CKivPoint& factors) {
    const CKivPoint b(base), f(factors);
    line_.Magnify(b, f);
    CKivObject::Magnify(b, f);
}

void CKivObLine::Roll(const CKivPoint& centre, const CKivAngle& a) {
    const CKivPoint c(centre);
    const CKivAngle turn(a);
    line_.Roll(c, turn);
    CKivObject::Roll(c, turn);
}

void CKivObLine::Mirror(const CKivLine& axis) {
    const CKivLine l(axis);
    line_.Mirror(l);
    CKivObject::Mirror(l);
}

void CKivObLine::CloneObject(CKivConfig* target, const CKivPoint& offset,
                             CKivList<CKivObject*>& out) const {
    auto* copy = new CKivObLine(GetInst(), target);
    copy->Set(line_, pattern_, arrow_, GetLayer(), GetTag());
    // Follows Set, which overwrites line_ and would wipe out a shift made earlier.
    PlaceCopy(*copy, offset);
    out.AddTail(copy);
}

void CKivObLine::Serialize(CKivArchive& ar) {
    if (ar.IsStoring()) {
        ar << line_ << pattern_ << arrow_;
    } else {
        ar >> line_ >> pattern_ >> arrow_;
    }
    // CKivObMagnify saves and restores elements through this method, so both branches must handle
    // the same fields in the same order.
    CKivObject::Serialize(ar);
}

void CKivObLine::DrawAtoms(KivDrawAtoms& out) const {
    out.emplace_back(&line_);
    // Both entries get addresses of the element's own fields, not copies.
    out.emplace_back(&line_, &arrow_, &KivArrowSize(GetConfig()));
}
