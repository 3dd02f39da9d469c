/*
 * Keeps what is derived from an element's definition, its atoms, terminal points and bound, in
 * step with that definition. Loading and serializing end in SetObject; the transforms renew the
 * points, pass the atoms through CarryAtoms and take a new bound. Both paths finish in
 * BoundChanged, which hands the old bound to the drawings concerned. Atoms, terminal points and
 * members sit in a side block made on first write, so readers must allow for its absence.
 */
#include "model/elements/CKivObject.h"

#include "base/CKivAngle.h"
#include "base/CKivAtom.h"
#include "base/CKivFile.h"
#include "base/CKivLine.h"
#include "base/CKivNarrow.h"
#include "base/KivArea.h"
#include "base/KivSmallPool.h"
#include "base/KivTokenReader.h"
#include "base/KivTolerance.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/CKivConfig.h"

// A repaint of a plain element reads the line after the part every element has for its shape.
static_assert(sizeof(CKivObject) % 64 == 0, "an element's own shape starts a cache line");

CKivObject::CKivObject(CKivInst* inst, CKivConfig* config, std::uint32_t id)
    : id_(id), inst_(inst), config_(config) {}

CKivObject::~CKivObject() {
    Clear();
    delete extras_;
}

// The destructor is virtual, so a delete through a base pointer passes the size of the real class,
// the same size this operator was given.
void* CKivObject::operator new(std::size_t size) { return kiv::PoolNew(size); }

void CKivObject::operator delete(void* p, std::size_t size) noexcept { kiv::PoolDelete(p, size); }

void* CKivObject::Extras::operator new(std::size_t size) { return kiv::PoolNew(size); }

void CKivObject::Extras::operator delete(void* p, std::size_t size) noexcept {
    kiv::PoolDelete(p, size);
}

CKivObject::Extras& CKivObject::GetExtras() {
    if (extras_ == nullptr) extras_ = new Extras;
    return *extras_;
}

namespace {

// One empty list per type, never deleted, so a reference to it stays valid even while static
// objects are being destroyed.
template <typename T>
const CKivList<T>& NoneOf() {
    static const auto* none = new CKivList<T>;
    return *none;
}

}  // namespace

const CKivList<CKivObject*>& CKivObject::GetMember() const {
    return extras_ != nullptr ? extras_->members : NoneOf<CKivObject*>();
}

const CKivList<CKivAtom*>& CKivObject::GetAtoms() const {
    // Must come before the test of extras_, because making the atoms may create that block.
    MakeAtomsIfAsked();
    return extras_ != nullptr ? extras_->atoms : NoneOf<CKivAtom*>();
}

const CKivList<CKivPoint*>& CKivObject::GetTerminals() const {
    MakeAtomsIfAsked();
    return extras_ != nullptr ? extras_->terminals : NoneOf<CKivPoint*>();
}

void CKivObject::MakeAtomsIfAsked() const {
    if (!atomsAwaited_) return;
    // Lowered before the call: a MakeAtom that reads GetAtoms or GetTerminals would otherwise come
    // back here without end.
    atomsAwaited_ = false;
    // Made once on the first read; the element is one the drawing changes, never a const one.
    const_cast<CKivObject*>(this)->MakeAtom();
}

// The block also holds the members, so it is freed only when there are none. References taken
// earlier from GetAtoms or GetTerminals may dangle afterwards.
void CKivObject::DropAtoms() {
    Clear();
    atomsAwaited_ = true;
    if (extras_ != nullptr && extras_->members.GetCount() == 0) {
        delete extras_;
        extras_ = nullptr;
    }
}

double CKivObject::Distance(const CKivPoint&) const { return -1.0; }

CKivPoint CKivObject::MiddlePoint() const { return {}; }

CKivPoint CKivObject::BasePoint() const { return {}; }

CKivPoint CKivObject::CenterPoint() const { return {}; }

CKivPoint CKivObject::NearPoint(const CKivPoint& p) const { return p; }

CKivRect CKivObject::MakeBound() const { return {}; }

void CKivObject::SetDelete(CKivObject* record) { delete_ = record; }

void CKivObject::MakeAtom() {}

int CKivObject::Xdf4Load(CKivFile& file) {
    std::string_view line;
    if (!file.GetLine(line)) return 0;
    KivTokenReader values(line);
    // Read into a local so that SetNumber can still compare with the old number and tell the
    // holder.
    std::int32_t number = number_;
    values >> number >> layer_;
    SetNumber(number);
    // The tag is the rest of the line, so it may hold blanks between its words.
    tag_.Set(values.Rest());
    // Derives everything from the definition, so an element class must have read its own fields
    // before it calls this function.
    SetObject();
    return 1;
}

int CKivObject::Xdf4Save(CKivFile& file) const {
    CKivStream line;
    line.Format("\t%d %d ", number_, layer_);
    return file.PutString(line + tag_.Get());
}

const char* CKivObject::GetName() const { return Name(); }

int CKivObject::IsInside(const CKivRect& r) const {
    const CKivRect common = bound_ & r;
    if (common == bound_) return AREA_INSIDE;
    if (common.IsNull()) return AREA_OUTSIDE;
    const CKivList<CKivAtom*>& atoms = GetAtoms();
    for (CKivNode* pos = atoms.GetHeadPosition(); pos != nullptr;) {
        // An atom wholly within the box also counts as crossing, since the first test has shown
        // that the object as a whole is not inside.
        if (atoms.GetNext(pos)->Clip(r) != AREA_OUTSIDE) return AREA_CROSS;
    }
    // The boxes overlap but no atom does: a line from (0,0) to (10,10) misses a box from (6,0) to
    // (10,4), though its bound covers that box.
    return AREA_OUTSIDE;
}

int CKivObject::GetPattern() const { return 0; }

template <typename AtomStep, typename PointStep>
void CKivObject::CarryAtoms(AtomStep atomStep, PointStep pointStep) {
    // Kinds that make atoms when asked drop them here, and the next read builds them from the
    // changed definition.
    if (atomsWhenAsked_) {
        DropAtoms();
        return;
    }
    if (extras_ == nullptr) return;
    for (CKivNode* pos = extras_->atoms.GetHeadPosition(); pos != nullptr;) {
        atomStep(*extras_->atoms.GetNext(pos));
    }
    for (CKivNode* pos = extras_->terminals.GetHeadPosition(); pos != nullptr;) {
        pointStep(*extras_->terminals.GetNext(pos));
    }
}

void CKivObject::Move(const CKivPoint& displacement) {
    const CKivPoint d(displacement);  // may be a terminal point of this very object
    // The element class has already changed its definition, so the derived points are renewed
    // before MakeBound is asked for the box.
    CalcPoints();
    CarryAtoms([&](CKivAtom& atom) { atom += d; }, [&](CKivPoint& point) { point += d; });
    const CKivRect before = bound_;
    bound_ = MakeBound();
    BoundChanged(before);
}

void CKivObject::Magnify(const CKivPoint& base, const CKivPoint& factors) {
    // Copied as in Move: CarryAtoms changes or deletes the terminal points, so a base that is one
    // of them would not last through the steps.
    const CKivPoint b(base), f(factors);
    CalcPoints();
    CarryAtoms([&](CKivAtom& atom) { atom.Magnify(b, f); },
               [&](CKivPoint& point) { point.Magnify(b, f); });
    // The scaled box is the bound only of shapes that scale as their corners do; a text turns
    // under unequal factors and a circle keeps its roundness.
    const CKivRect before = bound_;
    bound_ = MakeBound();
    BoundChanged(before);
}

void CKivObject::Roll(const CKivPoint& centre, const CKivAngle& a) {
    const CKivPoint c(centre);
    CalcPoints();
    CarryAtoms([&](CKivAtom& atom) { atom.Roll(c, a); }, [&](CKivPoint& point) { point.Roll(c, a); });
    // A turned box is no box: bound the turned definition afresh.
    const CKivRect before = bound_;
    bound_ = MakeBound();
    BoundChanged(before);
}

void CKivObject::Mirror(const CKivLine& axis) {
    const CKivLine l(axis);
    CalcPoints();
    CarryAtoms([&](CKivAtom& atom) { atom.Mirror(l); }, [&](CKivPoint& point) { point.Mirror(l); });
    const CKivRect before = bound_;
    bound_ = MakeBound();
    BoundChanged(before);
}

void CKivObject::CloneObject(CKivConfig*, const CKivPoint&, CKivList<CKivObject*>&) const {}

void CKivObject::Serialize(CKivArchive& ar) {
    if (ar.IsStoring()) {
        ar << number_ << static_cast<std::int32_t>(layer_) << tag_.Get();
    } else {
        // All three values are read before a member changes, so an error thrown by a read leaves
        // number, layer and tag as they were.
        std::int32_t number = number_;
        std::int32_t layer = layer_;
        CKivStream tag;
        ar >> number >> layer >> tag;
        tag_.Set(tag);
        SetNumber(number);
        layer_ = layer;
    }
    SetObject();
}

void CKivObject::CalcPoints() {}

void CKivObject::DrawAtomList(CKivList<CKivDrawAtom*>& out) const {
    KivDrawAtoms atoms;
    DrawAtoms(atoms);
    for (const CKivDrawAtom& atom : atoms) out.AddTail(new CKivDrawAtom(atom));
}

void CKivObject::DrawAtoms(KivDrawAtoms&) const {}

void CKivObject::UndoBeforeRemove(CKivList<CKivObject*>& changed) {
    if (config_ != nullptr) config_->DisplayRemove(this, changed);
}

void CKivObject::UndoObject() {}

void CKivObject::UndoAfterAppend(CKivList<CKivObject*>&) {}

void CKivObject::RedoBeforeRemove(CKivList<CKivObject*>&) {}

void CKivObject::RedoObject() {}

void CKivObject::RedoAfterAppend(CKivList<CKivObject*>& changed) {
    if (config_ != nullptr) config_->DisplayAppend(this, changed);
}

// CalcPoints goes first because atoms and bound may rest on the points it derives. The steps are
// virtual, so a call from this base's constructor would reach only the empty base versions; call
// it once the element is built and its definition is set.
void CKivObject::SetObject() {
    CalcPoints();
    if (atomsWhenAsked_)
        DropAtoms();
    else
        MakeAtom();
    const CKivRect before = bound_;
    bound_ = MakeBound();
    BoundChanged(before);
}

// Keeps the block and its members, and leaves atomsAwaited_ alone so that MakeAtom can start with
// this call; DropAtoms raises the flag itself.
void CKivObject::Clear() {
    if (extras_ == nullptr) return;
    while (extras_->atoms.GetCount() > 0) delete extras_->atoms.RemoveTail();
    while (extras_->terminals.GetCount() > 0) delete extras_->terminals.RemoveTail();
}

void CKivObject::SetNumber(std::int32_t number) {
    if (number == number_) return;
    number_ = number;
    // An object on the redo list is not part of the holder's history, so its new number is not
    // reported.
    if (holder_ != nullptr && !undone_) holder_->NumberChanged();
}

double CKivObject::TerminalDistance(const CKivPoint& p, CKivPoint& q) const {
    double best = KIV_FAR;
    const CKivList<CKivPoint*>& terminals = GetTerminals();
    for (CKivNode* pos = terminals.GetHeadPosition(); pos != nullptr;) {
        const CKivPoint* t = terminals.GetNext(pos);
        const double d = p.Distance(*t);
        // With distances 5, 3 and 3 the third point ends up in q; a point exactly KIV_FAR away
        // still sets q.
        if (d <= best) {
            best = d;
            q = *t;
        }
    }
    return best;
}

void CKivObject::InsideAtoms(const CKivRect& r, CKivList<CKivAtom*>& out) const {
    const CKivList<CKivAtom*>& atoms = GetAtoms();
    for (CKivNode* pos = atoms.GetHeadPosition(); pos != nullptr;) {
        CKivAtom* atom = atoms.GetNext(pos);
        // Boxes are compared, not shapes, so an atom that itself misses r can be listed. The
        // pointers last only until the atoms are dropped or rebuilt.
        if (!(atom->GetBound() & r).IsNull()) out.AddTail(atom);
    }
}

int CKivObject::Check(const CKivNarrow& filter) const {
    switch (filter.mode) {
        case NARROW_ALL:
            return 1;
        case NARROW_TAG:
            return tag_.Get() == filter.name;
        default:
            // A grouped object is picked as its group, so the group's bit decides for it.
            if (owner_ != nullptr) return (filter.mask & OB_COMPOSE) != 0;
            // With mask 0x6 (lines and circles) a free line, id 0x2, passes; the same line in a
            // group fails above, as 0x6 lacks the 0x80000 bit.
            return (filter.mask & id_) != 0;
    }
}

// With offset (10,0), target origin (5,5) and own origin (2,1) the shift is (13,4), so a point at
// (4,2) moves to (17,6). With ratios 0.5 and 1, k is 0.5 and scaling about (10,0) puts it at
// (13.5,3). The move must come first, because the scaling also has to act on the origin
// difference.
void CKivObject::PlaceCopy(CKivObject& copy, const CKivPoint& offset) const {
    const CKivConfig* target = copy.GetConfig();
    CKivPoint shift = offset;
    if (target != nullptr) shift += target->GetOrigin();
    if (config_ != nullptr) shift -= config_->GetOrigin();
    copy.Move(shift);
    const double k = (target != nullptr ? target->GetRatio() : 1.0) /
                     (config_ != nullptr ? config_->GetRatio() : 1.0);
    copy.Magnify(offset, CKivPoint(k, k));
}

void CKivObject::BoundChanged(const CKivRect& before) {
    if (config_ != nullptr) config_->BoundChanged(*this, before);
    // The holder may be the same drawing as config_; the second test keeps it from being told
    // twice.
    if (holder_ != nullptr && holder_ != config_) holder_->BoundChanged(*this, before);
}
