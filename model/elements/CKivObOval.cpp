/*
 * Keeps a rotated ellipse as a definition, the oval and its pattern, and answers distance, nearest
 * point, bound and drawing from the chords that MakeAtom derives from it. Move, Roll, Mirror and
 * Magnify change the definition first and then hand the same arguments to the base class. Set and
 * Magnify finish with SetObject, so that the chords follow the definition.
 */
#include "model/elements/CKivObOval.h"

#include <memory>

#include "base/CKivFile.h"
#include "base/CKivLine.h"
#include "base/KivTokenReader.h"
#include "model/elements/KivElementHelpers.h"
#include "model/elements/KivLineChain.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/KivXdf4Line.h"

CKivObOval::CKivObOval(CKivInst* inst, CKivConfig* config) : CKivObject(inst, config, OB_OVAL) {}

CKivObOval::~CKivObOval() = default;

double CKivObOval::Distance(const CKivPoint& p) const { return KivChainDistance(GetAtoms(), p); }

CKivPoint CKivObOval::CenterPoint() const { return oval_.centre; }

CKivPoint CKivObOval::NearPoint(const CKivPoint& p) const { return KivChainNear(GetAtoms(), p); }

CKivRect CKivObOval::MakeBound() const { return KivChainBound(GetAtoms()); }

void CKivObOval::MakeAtom() {
    Clear();
    oval_.Make(KivCircleDivide(GetInst()), AtomsToFill());
}

int CKivObOval::Xdf4Load(CKivFile& file) {
    std::string_view line;
    if (!file.GetLine(line)) return 0;
    // Parsed before the base class reads on, because the view does not own the text it points to.
    KivTokenReader(line) >> oval_ >> pattern_;
    return CKivObject::Xdf4Load(file);
}

int CKivObOval::Xdf4Save(CKivFile& file) const {
    if (!file.PutString(KivXdf4Line({CKivStream(oval_), CKivStream(pattern_)}))) return 0;
    return CKivObject::Xdf4Save(file);
}

void CKivObOval::Move(const CKivPoint& d) {
    const CKivPoint v(d);  // may be this oval's own centre
    oval_.centre += v;
    // If d is the centre (10, 5), the centre is (20, 10) by now; the base class must still get
    // (10, 5).
    CKivObject::Move(v);
}

void CKivObOval::Magnify(const CKivPoint& base, const CKivPoint& factors) {
    const CKivPoint b(base), f(factors);
    oval_.Magnify(b, f);
    CKivObject::Magnify(b, f);
    // Unequal factors stretch a turned oval's chords into a shape its definition cannot hold
    // (the radii scale along the oval's own axes). Chords drawn and picked must be what a save
    // keeps, so they are made again from the definition.
    SetObject();
}

void CKivObOval::Roll(const CKivPoint& centre, const CKivAngle& a) {
    const CKivPoint c(centre);
    oval_.Roll(c, a);
    CKivObject::Roll(c, a);
}

void CKivObOval::Mirror(const CKivLine& axis) {
    const CKivLine l(axis);
    oval_.Mirror(l);
    CKivObject::Mirror(l);
}

void CKivObOval::CloneObject(CKivConfig* target, const CKivPoint& offset,
                             CKivList<CKivObject*>& out) const {
    auto copy = std::make_unique<CKivObOval>(GetInst(), target);
    // Set reduces the pattern again, so a loaded pattern that was kept as read may differ in the
    // copy.
    copy->Set(oval_, pattern_, GetLayer(), GetTag());
    PlaceCopy(*copy, offset);
    out.AddTail(copy.release());
}

void CKivObOval::Serialize(CKivArchive& ar) {
    if (ar.IsStoring())
        ar << oval_ << pattern_;
    else
        ar >> oval_ >> pattern_;
    // The common part comes last in both directions; reading must follow the order of writing.
    CKivObject::Serialize(ar);
}

void CKivObOval::DrawAtoms(KivDrawAtoms& out) const { KivChainDraw(GetAtoms(), out); }

void CKivObOval::Set(const CKivOval& oval, int pattern, int layer, const CKivStream& tag) {
    oval_ = oval;
    pattern_ = KivPatternModulo(GetInst(), pattern);
    SetLayer(layer);
    SetTag(tag);
    // Last, since the chords are made from the oval stored above.
    SetObject();
}
